// quorvane --demo: the main window over the demo database, without a login,
// with everything kept in the demo folder.

#include "GuiTestSupport.h"
#include "core/base/AppError.h"
#include "core/base/SettingsFile.h"
#include "core/frame/DataModule.h"
#include "core/frame/DemoMode.h"
#include "core/generator/ColumnStore.h"
#include "core/generator/PackageRule.h"
#include "gui/app/Startup.h"
#include "gui/app/TFm_Main.h"
#include "gui/frame/TFm_Config.h"
#include "gui/generator/CodePane.h"
#include "gui/generator/TFm_Code.h"

#include <QDir>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using MessageBoxes::Kind;

namespace {

// What the test saw while the demo main window was up.
struct DemoRun {
    int rc = -1;
    bool loginSeen = false;
    QString caption, status;
    bool demoTarget = false;
    QStringList tables;
};

// Starts the program in demo mode, runs `step` once the main window is up,
// then leaves through 退出 (the scripted boxes answer OK).
DemoRun runDemo(const std::function<void(DemoRun&)>& step = {})
{
    DemoRun run;
    std::function<void()> poll;
    poll = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            run.loginSeen = run.loginSeen || qobject_cast<TFm_Config*>(w);
        if (!Fm_Main || !Fm_Main->isVisible()) {
            QTimer::singleShot(10, poll);
            return;
        }
        run.caption = Fm_Main->windowTitle();
        run.status = Fm_Main->StatusText(TFm_Main::StatusPanel::Text);
        run.demoTarget = IsDemoTarget();
        run.tables = DBA->TargetTableNames();
        if (step)
            step(run);
        Fm_Main->findChild<QToolButton*>("BarLargeButtonSystemExit")->click();
    };
    QTimer::singleShot(0, poll);
    run.rc = RunDesktop(*qApp, StartMode::Demo);
    return run;
}

} // namespace

class DemoStartTest : public QObject {
    Q_OBJECT

private slots:
    // No login; the caption and panel 0 say "demo"; the real settings file and
    // store are not created, the demo folder holds its own; a second start
    // finds what the first one stored.
    void opensMainWindowOnTheDemoFolder()
    {
        TempAppDir app;
        ScriptedBoxes boxes;
        const QString realStore = AppDir() + QStringLiteral("Quorvane.db");
        const QString demoDir = AppDir() + QStringLiteral("demo/");

        DemoRun first = runDemo([](DemoRun&) {
            ColumnConfig row;
            row.TableName = QStringLiteral("T_USER");
            row.FieldName = QStringLiteral("kept");
            ColumnStore().Append(row);
        });
        QCOMPARE(first.rc, 0);
        QVERIFY(!first.loginSeen);
        QCOMPARE(first.caption, QStringLiteral("Quorvane - 演示数据库"));
        QCOMPARE(first.status, DemoStatusText);
        QVERIFY(first.demoTarget);
        QCOMPARE(first.tables, (QStringList{"SYSTEM_MENU", "T_ORDER", "T_ORDER_ITEM", "T_USER"}));
        QCOMPARE(boxes.count(Kind::Error), 0);

        QVERIFY(!app.iniExists());
        QVERIFY(!QFile::exists(realStore));
        QCOMPARE(SettingsFile(demoDir + "quorvane.ini").ReadString("System", "User", {}), QStringLiteral("DEMO"));
        QVERIFY(QFile::exists(demoDir + "Quorvane.db"));
        QVERIFY(QFile::exists(demoDir + "DemoCatalogue.db"));
        QVERIFY(!DBA);
        QCOMPARE(SettingsFilePath(), app.iniPath()); // the run gave the data folder back

        int kept = -1;
        DemoRun second = runDemo([&](DemoRun&) { kept = ColumnStore().Rows(QStringLiteral("T_USER")).size(); });
        QCOMPARE(second.rc, 0);
        QCOMPARE(kept, 1);
        QVERIFY(!app.iniExists());
    }

    // The demo comes with a class-name prefix per table, T_ORDER's key and a
    // storage directory in its own folder: the first 生成代码 just works.
    void firstGenerateWorksInTheDemo()
    {
        TempAppDir app;
        ScriptedBoxes boxes;
        QString path, userEntity, orderEntity;
        runDemo([&](DemoRun&) {
            Fm_Main->OpenOrActivateChild(QStringLiteral("TFm_Code"));
            Settle();
            auto* code = qobject_cast<TFm_Code*>(Fm_Main->ActiveChild());
            QVERIFY(code);
            path = code->Settings.FEditPath;
            code->SetEditTable(QStringLiteral("T_USER"));
            code->ReadDataBase();
            code->BuilderCodeEvent();
            userEntity = code->Pane(QStringLiteral("EntityMemo"))->PaneText();
            code->SetEditTable(QStringLiteral("T_ORDER"));
            code->ReadDataBase();
            code->BuilderCodeEvent();
            orderEntity = code->Pane(QStringLiteral("EntityMemo"))->PaneText();
        });
        QCOMPARE(boxes.shown.size(), 1); // 是否确定退出?
        QVERIFY(path.startsWith(QDir::toNativeSeparators(AppDir() + QStringLiteral("demo/"))));
        QVERIFY(HasJavaFolders(path));
        QCOMPARE(PackageRule(path), QStringLiteral("com.demo.shop"));
        QVERIFY(userEntity.contains(QStringLiteral("class UserEntity")));
        QVERIFY(orderEntity.contains(QStringLiteral("class OrderEntity")));
        QVERIFY(!app.iniExists());
    }

    // 数据源 in the demo first says that connecting leaves the demo; a
    // connect that fails keeps the demo database, its settings and captions.
    void dataSourceInTheDemoAsksAndAFailedConnectKeepsTheDemo()
    {
        TempAppDir app;
        ScriptedBoxes boxes;
        bool dialogSeen = false, demoAfter = false;
        QString caption, owner;
        runDemo([&](DemoRun&) {
            boxes.answers = {false};
            Fm_Main->BarLargeButtonDBClick(); // 取消: no dialog
            QTimer::singleShot(0, [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* dialog = qobject_cast<TFm_Config*>(w); dialog && dialog->isVisible()) {
                        dialogSeen = true;
                        dialog->EditIP->setText(QStringLiteral("127.0.0.1"));
                        dialog->EditPort->setValue(1); // nothing listens there
                        dialog->EditUser->setText(QStringLiteral("scott"));
                        dialog->ButtonEnterClick();
                        dialog->reject();
                    }
                }
            });
            boxes.answers = {true};
            Fm_Main->BarLargeButtonDBClick();
            demoAfter = IsDemoTarget();
            caption = Fm_Main->windowTitle();
            owner = SettingsFile().ReadString("System", "User", {});
        });
        QVERIFY(dialogSeen);
        QVERIFY(demoAfter);
        QCOMPARE(caption, QStringLiteral("Quorvane - 演示数据库"));
        QCOMPARE(owner, QStringLiteral("DEMO"));
        QVERIFY(boxes.shown.size() >= 3);
        QCOMPARE(boxes.shown[0].text, DemoDataSourceQuestion);
        QCOMPARE(boxes.shown[1].text, DemoDataSourceQuestion);
        QCOMPARE(boxes.shown[2].kind, Kind::Error);
        QVERIFY2(boxes.shown[2].text.startsWith(QStringLiteral("连接失败.   原因: ")), qPrintable(boxes.shown[2].text));
        QCOMPARE(boxes.count(Kind::Error), 1);
    }

    // A connection made through 数据源 replaces the demo database (here it
    // fails on its port before any helper starts): demo mode is over for the run.
    void reconnectingLeavesDemoMode()
    {
        TempAppDir app;
        ScriptedBoxes boxes;
        QString caption, status;
        bool demoAfter = true;
        runDemo([&](DemoRun&) {
            try {
                DBA->ConnectTarget(QStringLiteral("127.0.0.1"), QStringLiteral("x"), QStringLiteral("scott"),
                                   QStringLiteral("tiger"), QStringLiteral("ORCL"));
                QFAIL("a port that is not a number must fail");
            } catch (const EConvertError&) {
            }
            caption = Fm_Main->windowTitle();
            status = Fm_Main->StatusText(TFm_Main::StatusPanel::Text);
            demoAfter = IsDemoTarget();
        });
        QCOMPARE(caption, QStringLiteral("Quorvane"));
        QCOMPARE(status, QString());
        QVERIFY(!demoAfter);
    }

    // A demo folder that cannot be made ends the start with a message; the
    // real settings file and store are not used instead.
    void unusableDemoFolderEndsTheStart()
    {
        TempAppDir app;
        ScriptedBoxes boxes;
        {
            QFile blocker(AppDir() + QStringLiteral("demo")); // a file where the folder should be
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        QCOMPARE(RunDesktop(*qApp, StartMode::Demo), 1);
        QCOMPARE(boxes.count(Kind::Error), 1);
        QVERIFY(boxes.shown[0].text.contains(QStringLiteral("demo")));
        QVERIFY(!Fm_Main);
        QVERIFY(!app.iniExists());
        QVERIFY(!QFile::exists(AppDir() + QStringLiteral("Quorvane.db")));
    }
};

QTEST_MAIN(DemoStartTest)
#include "tst_demo.moc"
