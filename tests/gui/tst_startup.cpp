// Start-up and shutdown: login, main window only over a connection, exit.

#include "GuiTestSupport.h"
#include "core/base/SettingsFile.h"
#include "core/frame/DataModule.h"
#include "gui/app/Startup.h"
#include "gui/app/TFm_Main.h"
#include "gui/frame/TFm_Config.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

using MessageBoxes::Kind;

namespace {

// Runs `step` once the login dialog is up (it is modal, so from the event loop).
void atLogin(std::function<void(TFm_Config*)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dlg = qobject_cast<TFm_Config*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        step(dlg);
    });
}

// Runs `step` once the main window is up.
void whenMainWindow(std::function<void()> step)
{
    QTimer::singleShot(10, [step] {
        if (Fm_Main && Fm_Main->isVisible() && !QApplication::activeModalWidget())
            step();
        else
            whenMainWindow(step);
    });
}

class CountingChild : public QWidget {
public:
    int* closes;
    explicit CountingChild(int* c) : closes(c) { }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        ++*closes;
        QWidget::closeEvent(e);
    }
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's own texts (file and folder dialogs, standard buttons) in Chinese.
    void qtTextsInChinese()
    {
        QVERIFY2(LoadQtTranslations(*qApp), "qtbase_zh_CN.qm not found: install qt6-translations-l10n");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        for (const char* english : {"Look in:", "Files of type:"})
            QVERIFY2(QCoreApplication::translate("QFileDialog", english) != QLatin1String(english), english);
        for (QTranslator* t : qApp->findChildren<QTranslator*>())
            QCoreApplication::removeTranslator(t);
    }

    void cancelOrCloseBoxAtLoginEndsWithoutSettings_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }

    void cancelOrCloseBoxAtLoginEndsWithoutSettings()
    {
        QFETCH(bool, closeBox);
        TempAppDir app;
        ScriptedConnection conn;
        QString caption, header, ip;
        int port = 0;
        atLogin([&](TFm_Config* dlg) {
            caption = dlg->windowTitle();
            header = dlg->LabelCaption->text();
            ip = dlg->EditIP->text();
            port = dlg->EditPort->value();
            QVERIFY(DBA);
            if (closeBox)
                dlg->close();
            else
                dlg->ButtonCancel->click();
        });
        QCOMPARE(RunDesktop(*qApp), 0);
        QCOMPARE(caption, QStringLiteral("登录"));
        QCOMPARE(header, QStringLiteral("欢迎使用 Quorvane 代码生成器"));
        QCOMPARE(ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(port, 1521);
        QVERIFY(!app.iniExists());
        QCOMPARE(conn.attempts, 0);
        QVERIFY(!Fm_Main);
        QVERIFY(!DBA);
    }

    // A failed OK keeps the login open; after a successful one the main
    // window runs until the user confirms the exit; children are destroyed
    // without their close handlers.
    void loginThenMainWindowThenExit()
    {
        TempAppDir app;
        ScriptedBoxes boxes;
        ScriptedConnection conn;
        int closes = 0;
        QPointer<QWidget> child;
        QPointer<QWidget> login;
        bool mainBeforeSuccess = true;

        atLogin([&](TFm_Config* dlg) {
            login = dlg;
            dlg->EditUser->setText(QStringLiteral("scott"));
            dlg->ButtonEnter->click(); // conn.result is false: stays open
            QVERIFY(dlg->isVisible());
            mainBeforeSuccess = Fm_Main != nullptr;
            conn.result = true;
            dlg->ButtonEnter->click();
        });
        whenMainWindow([&] {
            QVERIFY(login.isNull()); // the dialog was freed
            Fm_Main->RegisterChildFactory(
                "TFm_Menu", [&](ChildHost*) { return new CountingChild(&closes); },
                Fm_Main->ContextOf(QStringLiteral("TFm_Menu")));
            child = Fm_Main->OpenChild("TFm_Menu");
            boxes.answers = {false, true};
            Fm_Main->findChild<QToolButton*>("BarLargeButtonSystemExit")->click(); // Cancel
            QVERIFY(Fm_Main->isVisible());
            QVERIFY(child);
            Fm_Main->findChild<QToolButton*>("BarLargeButtonSystemExit")->click(); // OK
        });
        QCOMPARE(RunDesktop(*qApp), 0);

        QVERIFY(!mainBeforeSuccess);
        QCOMPARE(conn.attempts, 2);
        QCOMPARE(boxes.count(Kind::Question), 2);
        QVERIFY(child.isNull());
        QCOMPARE(closes, 0);
        QVERIFY(!Fm_Main);
        QVERIFY(!DBA);
        QCOMPARE(SettingsFile().ReadString("System", "User", QString()), QStringLiteral("scott"));
    }

    // A local store that cannot be opened is reported; the login still comes.
    void unopenableLocalStoreStillReachesLogin()
    {
        TempAppDir app;
        QVERIFY(QDir().mkpath(LocalStorePath())); // a folder where the database should be
        ScriptedBoxes boxes;
        ScriptedConnection conn;
        bool loginShown = false;
        atLogin([&](TFm_Config* dlg) {
            loginShown = true;
            dlg->ButtonCancel->click();
        });
        QCOMPARE(RunDesktop(*qApp), 0);
        QVERIFY(loginShown);
        QCOMPARE(boxes.count(Kind::Error), 1);
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Quorvane "));
        // The class part of the windows' WM_CLASS: the name without the title's blank.
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Quorvane"));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
