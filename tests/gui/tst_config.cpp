// The login / data-source dialog: fields from the settings, keys, OK and Cancel.

#include "GuiTestSupport.h"
#include "core/base/AppError.h"
#include "core/base/SettingsFile.h"
#include "core/frame/DataModule.h"
#include "core/frame/PasswordCipher.h"
#include "gui/frame/ScreenCursor.h"
#include "gui/frame/TFm_Config.h"
#include "gui/frame/TFm_Wait.h"
#include "gui/frame/TargetConnection.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

using MessageBoxes::Kind;

class ConfigTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function and each data row; Settle lets queued events finish before the
    // cursor is forced back to the arrow, so a test that failed midway does not leave the wait
    // cursor for the next one.
    void cleanup()
    {
        Settle();
        ScreenCursor::Set(Qt::ArrowCursor);
    }

    void firstStartShowsDefaultsAndLayout()
    {
        TempAppDir app;
        // ScriptedBoxes records each message box instead of showing it, so an empty record proves
        // the defaults path raises no error.
        ScriptedBoxes boxes;
        TFm_Config dlg;
        QCOMPARE(dlg.EditIP->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(dlg.EditPort->value(), 1521);
        QCOMPARE(dlg.EditUser->text(), QString());
        QCOMPARE(dlg.EditPassword->text(), QString());
        QCOMPARE(dlg.EditSID->text(), QString());
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(!app.iniExists());

        QCOMPARE(dlg.windowTitle(), QStringLiteral("数据源配置"));
        QCOMPARE(dlg.LabelCaption->text(), QStringLiteral("数据源配置"));
        QCOMPARE(dlg.findChild<QPushButton*>("ButtonEnter")->text(), QStringLiteral("确 定 (&E)"));
        QCOMPARE(dlg.findChild<QPushButton*>("ButtonCancel")->text(), QStringLiteral("取 消 (&C)"));
        // The fixed button size and OK placed left of Cancel are checked here, so a layout change
        // that resizes or reorders the buttons fails this test.
        QCOMPARE(dlg.ButtonEnter->size(), QSize(77, 27));
        QVERIFY(dlg.ButtonEnter->x() < dlg.ButtonCancel->x());
        QCOMPARE(dlg.EditPassword->echoMode(), QLineEdit::Password);
        // Image1 must exist and be hidden, while OracleImage and Image2 only need to exist.
        QVERIFY(dlg.findChild<QLabel*>("Image1")->isHidden());
        QVERIFY(dlg.findChild<QLabel*>("OracleImage"));
        QVERIFY(dlg.findChild<QLabel*>("Image2"));
        QCOMPARE(dlg.TopPanel->height(), 64);
        // Each caption is matched by exact text, trailing colon included, against every QLabel
        // child; QVERIFY2 prints the caption that was not found.
        for (const char* label : {"服务器地址:", "端口:", "帐号:", "密码:", "实例:"}) {
            bool found = false;
            for (const QLabel* l : dlg.findChildren<QLabel*>())
                found |= l->text() == QString::fromUtf8(label);
            QVERIFY2(found, label);
        }
    }

    // A failed connect says first which field to check, with the values the
    // attempt used; the driver's message follows whole.
    void connectFailuresSayWhatToCheckFirst_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("lead");
        QTest::newRow("refused") << "NJS-503: connection to host 10.1.2.3 port 1522 could not be established. "
                                    "(CONNECTION_ID=x)\nconnect ECONNREFUSED 10.1.2.3:1522"
                                 << "服务器 10.1.2.3 的端口 1522 上没有 Oracle 监听程序应答: 请检查 \"服务器地址\" 和 "
                                    "\"端口\", 以及数据库是否已启动.";
        QTest::newRow("unknown host") << "NJS-503: connection to host nohost port 1522 could not be established. "
                                         "getaddrinfo ENOTFOUND nohost"
                                      << "找不到服务器 \"10.1.2.3\": 请检查 \"服务器地址\".";
        // The user "scott" in the lead is the User key from the settings file.
        QTest::newRow("password") << "ORA-01017: invalid username/password; logon denied"
                                  << "帐号 \"scott\" 或密码不正确: 请检查 \"帐号\" 和 \"密码\".";
        QTest::newRow("service") << "ORA-12514: Cannot connect to database. Service ORCL is not registered"
                                 << "服务器上没有名为 \"ORCL\" 的服务或实例: 请检查 \"实例\" (服务名).";
        // The lead points to a hint further down; the full driver text still follows it.
        QTest::newRow("client") << "DPI-1047: Cannot locate a 64-bit Oracle Client library"
                                << "这台数据库服务器需要 Oracle Instant Client 才能连接 (做法见下面的提示).";
        // A driver code that matches none of the other rows gets a lead listing all five fields.
        QTest::newRow("other") << "NJS-500: connection to the Oracle Database was broken"
                               << "请检查 \"服务器地址\"、\"端口\"、\"实例\" (服务名)、\"帐号\" 和 \"密码\"; "
                                  "数据库驱动给出的原因如下.";
    }
    void connectFailuresSayWhatToCheckFirst()
    {
        QFETCH(QString, driver);
        QFETCH(QString, lead);
        TempAppDir app;
        // No Password key is written, because none of the lead sentences uses the password.
        app.writeIni("[System]\nIP=10.1.2.3\nPort=1522\nUser=scott\nSID=ORCL\n");
        // The prefix is kept, then the lead, a newline and the driver text unchanged; for the
        // password row: prefix + "帐号 \"scott\" 或密码不正确..." + "\n" + "ORA-01017: ...".
        QCOMPARE(ConnectErrorText(QStringLiteral("连接失败.   原因: ") + driver),
                 QStringLiteral("连接失败.   原因: ") + lead + QLatin1Char('\n') + driver);
        // Text without the connection-failure prefix is returned unchanged.
        QCOMPARE(ConnectErrorText(QStringLiteral("other text")), QStringLiteral("other text"));
    }

    void fillsFieldsFromTheSettingsFile()
    {
        TempAppDir app;
        // The dialog can show "tiger" only if its reader inverts EncryptText with DefaultCipherKey
        // and the third argument 0.
        const QString stored = EncryptText(QStringLiteral("tiger"), DefaultCipherKey, 0);
        // The stored form is spliced in as Latin-1 bytes, so the round trip holds only while
        // EncryptText yields Latin-1 characters.
        app.writeIni("[System]\nIP=10.1.2.3\nPort=1522\nUser=scott\nPassword=" + stored.toLatin1() + "\nSID=ORCL\n");
        ScriptedBoxes boxes;
        TFm_Config dlg;
        QCOMPARE(dlg.EditIP->text(), QStringLiteral("10.1.2.3"));
        QCOMPARE(dlg.EditPort->value(), 1522);
        QCOMPARE(dlg.EditUser->text(), QStringLiteral("scott"));
        QCOMPARE(dlg.EditPassword->text(), QStringLiteral("tiger"));
        QCOMPARE(dlg.EditSID->text(), QStringLiteral("ORCL"));
        QVERIFY(boxes.shown.isEmpty());
    }

    // A stored password that cannot be decrypted: the error is shown, the
    // dialog opens with server, port and user; password and instance empty.
    void damagedPasswordIsReportedAndLeftEmpty()
    {
        TempAppDir app;
        // Password=5155 does not decrypt; the other keys hold ordinary values.
        app.writeIni("[System]\nIP=db.example\nPort=1600\nUser=scott\nPassword=5155\nSID=ORCL\n");
        ScriptedBoxes boxes;
        TFm_Config dlg;
        // Exactly one box: the decryption error is reported once, during construction.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].kind, Kind::Error);
        // The caption is compared exactly, trailing space included.
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("Quorvane "));
        QCOMPARE(boxes.shown[0].text, QStringLiteral("密文流与加密时的流,大小不对"));
        QCOMPARE(dlg.EditIP->text(), QStringLiteral("db.example"));
        QCOMPARE(dlg.EditPort->value(), 1600);
        QCOMPARE(dlg.EditUser->text(), QStringLiteral("scott"));
        // Server, port and user keep their file values, but the instance stays empty even though
        // the file has SID=ORCL.
        QCOMPARE(dlg.EditPassword->text(), QString());
        QCOMPARE(dlg.EditSID->text(), QString());
    }

    void keysMoveTheFocus_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        // The fields, then OK, then Cancel form a ring: Up, Down and Return move along it and wrap
        // at both ends.
        QTest::newRow("Up on the first field goes to Cancel") << "EditIP" << int(Qt::Key_Up) << "ButtonCancel";
        QTest::newRow("Down on the last field goes to OK") << "EditSID" << int(Qt::Key_Down) << "ButtonEnter";
        QTest::newRow("Enter goes to the next field") << "EditIP" << int(Qt::Key_Return) << "EditPort";
        QTest::newRow("Down goes to the next field") << "EditUser" << int(Qt::Key_Down) << "EditPassword";
        QTest::newRow("Up goes to the previous field") << "EditSID" << int(Qt::Key_Up) << "EditPassword";
        QTest::newRow("Down in the port box") << "EditPort" << int(Qt::Key_Down) << "EditUser";
        QTest::newRow("Up in the port box") << "EditPort" << int(Qt::Key_Up) << "EditIP";
        // Return on OK moves the focus to Cancel instead of pressing OK.
        QTest::newRow("Enter on OK goes to Cancel") << "ButtonEnter" << int(Qt::Key_Return) << "ButtonCancel";
        QTest::newRow("Down on Cancel goes to the first field") << "ButtonCancel" << int(Qt::Key_Down) << "EditIP";
    }

    void keysMoveTheFocus()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        TempAppDir app;
        ScriptedConnection conn;
        TFm_Config dlg;
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        // The key clicks only move the focus inside the active window, so the test aborts here if
        // activation times out.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QWidget* start = dlg.findChild<QWidget*>(from);
        start->setFocus();
        // Checks that the focus really starts on the row's widget; otherwise the expected target
        // would prove nothing.
        QCOMPARE(QApplication::focusWidget(), start);

        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), to);
        // Enter never presses OK, and moving through the port box keeps the port.
        QCOMPARE(conn.attempts, 0);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.EditPort->value(), 1521);
    }

    // The key still reaches the control that had the focus.
    void keyIsNotConsumed()
    {
        TempAppDir app;
        TFm_Config dlg;
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.EditUser->setFocus();
        // The spy shows that the dialog moves the focus without swallowing the key: the line edit
        // still emits returnPressed once.
        QSignalSpy returned(dlg.EditUser, &QLineEdit::returnPressed);
        QTest::keyClick(dlg.EditUser, Qt::Key_Return);
        QCOMPARE(returned.count(), 1);
        QCOMPARE(QApplication::focusWidget(), dlg.EditPassword);
    }

    // OK at login with a server that cannot be reached.
    void loginOkWithUnreachableServer()
    {
        TempAppDir app;
        ScriptedBoxes boxes;
        ScriptedConnection conn;
        TFm_Config dlg;
        dlg.setWindowTitle(QStringLiteral("登录"));
        dlg.EditIP->setText(QStringLiteral("192.0.2.1"));
        dlg.EditPort->setValue(1599);
        dlg.EditUser->setText(QStringLiteral("scott"));
        dlg.EditPassword->setText(QStringLiteral("tiger"));
        dlg.EditSID->setText(QStringLiteral("ORCL"));
        dlg.show();

        QString iniDuring;
        bool enterEnabledDuring = true;
        QString waitText;
        Qt::CursorShape cursorDuring = Qt::ArrowCursor;
        // Runs inside the connect attempt, so it records what the user sees while connecting: the
        // settings already written, OK disabled, the wait text and the wait cursor. It then shows
        // the failure box the dialog must survive.
        conn.during = [&] {
            iniDuring = app.iniText();
            enterEnabledDuring = dlg.ButtonEnter->isEnabled();
            if (!TFm_Wait::OpenWindows().isEmpty())
                waitText = TFm_Wait::OpenWindows().last()->LabelInfo->text();
            cursorDuring = ScreenCursor::Get();
            MessageBoxes::ShowError(QStringLiteral("连接失败.   原因: ORA-12170"), QStringLiteral("连接失败..."));
        };
        QTest::mouseClick(dlg.ButtonEnter, Qt::LeftButton);

        QCOMPARE(conn.attempts, 1);
        // The five keys, in order, before the attempt; the password in stored form.
        const QString stored = EncryptText(QStringLiteral("tiger"), DefaultCipherKey, 0);
        // All five keys are written in this order before the attempt, with the password encrypted,
        // so the settings are saved even when the connect fails.
        QCOMPARE(iniDuring,
                 QStringLiteral("[System]\nIP=192.0.2.1\nPort=1599\nUser=scott\nPassword=%1\nSID=ORCL\n").arg(stored));
        QVERIFY(!enterEnabledDuring);
        QCOMPARE(waitText, QStringLiteral("正在验证身份,请稍后......."));
        QCOMPARE(cursorDuring, Qt::WaitCursor);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("连接失败..."));
        // The dialog stays, OK usable again, the wait window and hourglass gone.
        QVERIFY(dlg.isVisible());
        // A failed connect does not accept the dialog; it stays open and Rejected so the user can
        // correct the fields.
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(dlg.ButtonEnter->isEnabled());
        // Closing the wait window and restoring the cursor may be queued; Settle runs them before
        // the checks.
        Settle();
        QVERIFY(TFm_Wait::OpenWindows().isEmpty());
        QCOMPARE(ScreenCursor::Get(), Qt::ArrowCursor);

        // A later successful OK overwrites the keys and closes the dialog.
        conn.during = nullptr;
        conn.result = true;
        dlg.EditPassword->setText(QString());
        QTest::mouseClick(dlg.ButtonEnter, Qt::LeftButton);
        QCOMPARE(conn.attempts, 2);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(SettingsFile().ReadString("System", "Password", "?"), QString());
    }

    void dataSourceOkShowsNoWaitWindow()
    {
        TempAppDir app;
        ScriptedConnection conn;
        conn.result = true;
        // A value of -1 means the callback never ran; 0 proves it ran while no wait window was
        // open.
        int waits = -1;
        conn.during = [&] { waits = TFm_Wait::OpenWindows().size(); };
        TFm_Config dlg;
        dlg.show();
        QTest::mouseClick(dlg.ButtonEnter, Qt::LeftButton);
        QCOMPARE(waits, 0);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // Errors before or during the attempt: shown, OK enabled again.
    void failuresLeaveOkUsable_data()
    {
        QTest::addColumn<bool>("unwritable");
        QTest::newRow("settings file cannot be written") << true;
        QTest::newRow("connection attempt raises") << false;
    }

    void failuresLeaveOkUsable()
    {
        QFETCH(bool, unwritable);
        TempAppDir app;
        // A folder at the file's path makes both the read in the constructor and the write on OK
        // fail. That gives two error boxes, and no attempt, because the write comes before the
        // connect.
        if (unwritable)
            QVERIFY(QDir().mkpath(app.iniPath())); // a folder where the file should be
        ScriptedBoxes boxes;
        ScriptedConnection conn;
        // In the writable case the attempt throws AppError, whose message must reach the box word
        // for word; in the other case this callback is never reached.
        conn.during = [] { throw AppError(QStringLiteral("端口不是整数")); };
        TFm_Config dlg;
        dlg.setWindowTitle(QStringLiteral("登录"));
        dlg.show();
        QTest::mouseClick(dlg.ButtonEnter, Qt::LeftButton);

        // A folder in the file's place can be neither read (when the dialog
        // fills its fields) nor written (on OK): each says so, naming it.
        QCOMPARE(boxes.count(Kind::Error), unwritable ? 2 : 1);
        if (unwritable) {
            QCOMPARE(conn.attempts, 0);
            QVERIFY(boxes.shown[0].text.contains(app.iniPath()));
            QVERIFY(boxes.shown[1].text.contains(app.iniPath()));
        } else {
            QCOMPARE(conn.attempts, 1);
            QCOMPARE(boxes.shown[0].text, QStringLiteral("端口不是整数"));
        }
        // In both cases OK is enabled again, the dialog stays open, and after Settle the cursor is
        // back to the arrow.
        QVERIFY(dlg.ButtonEnter->isEnabled());
        QVERIFY(dlg.isVisible());
        Settle();
        QCOMPARE(ScreenCursor::Get(), Qt::ArrowCursor);
    }

    // The real data module behind OK: a server where nothing listens gives
    // one connection-failure box, and the dialog is usable again.
    void realConnectionFailureIsShown()
    {
        const QString script = QStringLiteral(QUORVANE_SOURCE_DIR "/oracle-bridge/bridge.js");
        // The test is skipped rather than failed when node or the bridge's modules are absent.
        if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
            || !QFile::exists(QStringLiteral(QUORVANE_SOURCE_DIR "/oracle-bridge/node_modules")))
            QSKIP("node or the oracle-bridge modules are not installed");
        TempAppDir app;
        ScriptedBoxes boxes;
        {
            TDBA dba;
            dba.DataModuleCreate();
            // The bridge is given the script path and a 30000 ms connect timeout; a refused port
            // should fail well before that.
            dba.TargetConnectOptions = QStringLiteral("QORACLEBRIDGE_SCRIPT=") + script
                + QStringLiteral(";QORACLEBRIDGE_CONNECT_TIMEOUT_MS=30000");
            WireDataModuleFeedback();
            TFm_Config dlg;
            dlg.setWindowTitle(QStringLiteral("登录"));
            dlg.EditPort->setValue(1); // nothing listens there
            dlg.EditUser->setText(QStringLiteral("scott"));
            dlg.EditPassword->setText(QStringLiteral("tiger"));
            dlg.EditSID->setText(QStringLiteral("ORCL"));
            dlg.show();
            QTest::mouseClick(dlg.ButtonEnter, Qt::LeftButton);

            QCOMPARE(boxes.shown.size(), 1);
            QCOMPARE(boxes.shown[0].kind, Kind::Error);
            QCOMPARE(boxes.shown[0].caption, QStringLiteral("连接失败..."));
            QVERIFY2(boxes.shown[0].text.startsWith(QStringLiteral("连接失败.   原因: 服务器 127.0.0.1 的端口 1 上没有 "
                                                                   "Oracle 监听程序应答")),
                     qPrintable(boxes.shown[0].text));
            QVERIFY(dlg.isVisible());
            QVERIFY(dlg.ButtonEnter->isEnabled());
            QVERIFY(!IsTargetConnected());
            Settle();
            QCOMPARE(ScreenCursor::Get(), Qt::ArrowCursor);
            // The port is saved as "1" even though the connect failed, because settings are
            // written before the attempt.
            QCOMPARE(SettingsFile().ReadString("System", "Port", QString()), QStringLiteral("1"));
        }
    }

    // Each dialog lives in its own block, so it is destroyed before the next is built; neither
    // Cancel nor closing the window writes settings or tries to connect.
    void cancelAndCloseBoxWriteNothing()
    {
        TempAppDir app;
        ScriptedConnection conn;
        {
            TFm_Config dlg;
            dlg.show();
            QTest::mouseClick(dlg.ButtonCancel, Qt::LeftButton);
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QVERIFY(!dlg.isVisible());
        }
        {
            TFm_Config dlg;
            dlg.show();
            dlg.close();
            QVERIFY(!dlg.isVisible());
        }
        QVERIFY(!app.iniExists());
        QCOMPARE(conn.attempts, 0);
    }
};

// QTEST_MAIN creates the application object and runs every private slot in order; the moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ConfigTest)
#include "tst_config.moc"
