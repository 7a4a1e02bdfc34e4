// quorvane --demo: the main window over the demo database, without a login,
// with everything kept in the demo folder.

#include "GuiTestSupport.h"
#include "core/frame/AppError.h"
#include "core/frame/DataModule.h"
#include "core/frame/DemoMode.h"
#include "core/frame/SettingsFile.h"
#include "core/generator/ColumnStore.h"
#include "gui/app/Startup.h"
#include "gui/app/TFm_Main.h"
#include "gui/frame/TFm_Config.h"

#include <QDir>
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
