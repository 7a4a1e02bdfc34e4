// TDBA's target connection: ConnectTarget, StartConnection and the table list.
#include "CatalogueFixture.h"
#include "OracleHelperCheck.h"
#include "core/base/AppError.h"
#include "core/base/AppPaths.h"
#include "core/base/SettingsFile.h"
#include "core/frame/DataModule.h"
#include "core/frame/PasswordCipher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Option string that points the helper at the fake script in the test fixtures; the line below
// points it at the real bridge script in the source tree.
const QString kFakeHelper = QStringLiteral("QORACLEBRIDGE_SCRIPT=" QUORVANE_FIXTURES_DIR "/db/fake-bridge.js");
const QString kRealHelper = QStringLiteral("QORACLEBRIDGE_SCRIPT=" QUORVANE_SOURCE_DIR "/oracle-bridge/bridge.js");

// A data module whose window-layer hooks record what they were asked to show.
class TargetConnectionTest : public ::testing::Test {
protected:
    // App paths point at the temporary directory, so the settings and stores of each test are
    // their own. Each error box is recorded as "caption|text" and each busy change as one bool.
    void SetUp() override
    {
        SetAppPaths(dir.path(), QStringLiteral("quorvane"));
        dba.OnConnectError = [this](const QString& text, const QString& caption) { boxes << caption + u'|' + text; };
        dba.OnBusy = [this](bool busy) { cursor << busy; };
    }

    // Login sends "select login" through the open target connection and reads five columns: host,
    // port, SID, user and password, as the tests below expect. It returns an empty list if the
    // query fails.
    QStringList Login()
    {
        QSqlQuery q(dba.UniConnection());
        if (!q.exec(QStringLiteral("select login")) || !q.next())
            return {};
        QStringList out;
        for (int i = 0; i < 5; ++i)
            out << q.value(i).toString();
        return out;
    }

    QTemporaryDir dir;
    TDBA dba;
    QStringList boxes;
    QList<bool> cursor;
};

} // namespace

// Nothing listens on port 1, so each connect must fail within 20 seconds, show one box with the
// driver's reason and turn the busy state on and back off.
TEST_F(TargetConnectionTest, NothingListeningFailsQuicklyWithTheDriverMessage)
{
    if (const QString missing = MissingOracleHelper(QStringLiteral(QUORVANE_SOURCE_DIR "/oracle-bridge"));
        !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    dba.TargetConnectOptions = kRealHelper;
    const struct {
        const char* sid;
        const char* server;
    } cases[] = {{"ORCL", "127.0.0.1:1:ORCL"}, {"", "127.0.0.1:1:"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sid);
        boxes.clear();
        cursor.clear();
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(dba.ConnectTarget("127.0.0.1", "1", "scott", "tiger", c.sid));
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_EQ(dba.TargetServer(), QString::fromUtf8(c.server));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(QStringLiteral(
            "连接失败...|连接失败.   原因: NJS-503: connection to host 127.0.0.1 port 1 could not be established.")))
            << boxes[0].toStdString();
        // Busy is cleared after the failure as well, not only after success.
        EXPECT_EQ(cursor, (QList<bool>{true, false}));
        EXPECT_FALSE(dba.UniConnection().isOpen());
    }
}

TEST_F(TargetConnectionTest, HelperCopiedBesideTheExecutablesFindsItsDriverModule)
{
    if (const QString missing = MissingOracleHelper(QStringLiteral(QUORVANE_BINARY_DIR "/oracle-bridge"));
        !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    // No options: the program's own layout, AppDir/oracle-bridge/bridge.js.
    SetAppPaths(QStringLiteral(QUORVANE_BINARY_DIR), QStringLiteral("quorvane"));
    // Without TargetConnectOptions the helper is looked up under the application directory set
    // just above.
    EXPECT_FALSE(dba.ConnectTarget("127.0.0.1", "1", "scott", "tiger", "ORCL"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("连接失败...|连接失败.   原因: NJS-503:")))
        << boxes[0].toStdString();
}

// The first connect succeeds, so closing the old connection can be seen. The bad port then throws
// EConvertError after the old connection is closed and the server text is updated, but before the
// busy hook or any error box.
TEST_F(TargetConnectionTest, NonIntegerPortFailsBeforeAnyAttemptAndLeavesTargetClosed)
{
    dba.TargetConnectOptions = kFakeHelper;
    ASSERT_TRUE(dba.ConnectTarget("db1", "1521", "app", "pw", "ORCL"));
    cursor.clear();
    EXPECT_THROW(dba.ConnectTarget("db1", "15a", "app", "pw", "ORCL"), EConvertError);
    EXPECT_FALSE(dba.UniConnection().isOpen()) << "the old connection is closed first";
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(cursor.isEmpty()) << "no attempt was made";
    EXPECT_EQ(dba.TargetServer(), QStringLiteral("db1:15a:ORCL"));
}

TEST_F(TargetConnectionTest, RefusedLoginShowsOneBoxAndReconnectWorks)
{
    dba.TargetConnectOptions = kFakeHelper;
    // The fake helper refuses the user "refuse", giving one box and a busy on/off pair.
    EXPECT_FALSE(dba.ConnectTarget("db1", "1521", "refuse", "bad", "ORCL"));
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral(
                  "连接失败...|连接失败.   原因: ORA-01017: invalid credential or not authorized; logon denied")});
    EXPECT_EQ(cursor, (QList<bool>{true, false}));
    EXPECT_TRUE(dba.ConnectTarget("db1", "1521", "app", "good", "ORCL"));
    // The fake echoes the login values it was given, so this checks what was sent.
    EXPECT_EQ(Login(), (QStringList{"db1", "1521", "ORCL", "app", "good"}));
    EXPECT_EQ(dba.TargetTableNames(), (QStringList{"T_A", "T_B"}));
    // The successful reconnect added no box.
    EXPECT_EQ(boxes.size(), 1);
}

// The password is stored encrypted under "OtherKey", so StartConnection must take the key from the
// settings to read it. The client path comes back trimmed of its surrounding blanks.
TEST_F(TargetConnectionTest, StartConnectionUsesTheStoredSettingsAndCipherKey)
{
    dba.TargetConnectOptions = kFakeHelper;
    const SettingsFile settings;
    settings.WriteString("System", "IP", "10.1.2.3");
    settings.WriteString("System", "Port", "1522");
    settings.WriteString("System", "User", "scott");
    settings.WriteString("System", "SID", "XE");
    settings.WriteString("System", "CipherKey", "OtherKey");
    settings.WriteString("System", "Password", EncryptText("tiger 口令", "OtherKey", 0));
    settings.WriteString("System", "OracleClient", " /opt/oracle/instantclient_19_20 ");
    ASSERT_TRUE(dba.StartConnection());
    EXPECT_EQ(dba.TargetServer(), QStringLiteral("10.1.2.3:1522:XE"));
    EXPECT_EQ(Login(), (QStringList{"10.1.2.3", "1522", "XE", "scott", "tiger 口令"}));
    {
        QSqlQuery q(dba.UniConnection());
        ASSERT_TRUE(q.exec(QStringLiteral("select client")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("/opt/oracle/instantclient_19_20"));
    }

    // A stored password the cipher rejects fails before the open connection is touched.
    settings.WriteString("System", "Password", "ZZ");
    // "ZZ" cannot be decrypted, and the error comes before the connection opened above is closed.
    EXPECT_THROW(dba.StartConnection(), EConvertError);
    EXPECT_TRUE(dba.UniConnection().isOpen());
}

TEST_F(TargetConnectionTest, StartConnectionDefaults)
{
    dba.TargetConnectOptions = kFakeHelper;
    ASSERT_TRUE(dba.StartConnection());
    EXPECT_EQ(dba.TargetServer(), QStringLiteral("127.0.0.1:1521:"));
    EXPECT_EQ(Login(), (QStringList{"127.0.0.1", "1521", "", "", ""}));
}

TEST(TargetTableNames, UserTablesInNameOrderOnTheCatalogueFixture)
{
    TDBA dba;
    {
        // The handle is dropped at the end of this block, before the fixture is closed further
        // down.
        QSqlDatabase db = OpenCatalogueFixture();
        for (const char* t : {"T_ORDER", "A_LOG", "SYSTEM_MENU"})
            AddUserTable(db, t);
    }
    // Tables are added out of order and listed sorted by name.
    EXPECT_EQ(dba.TargetTableNames(), (QStringList{"A_LOG", "SYSTEM_MENU", "T_ORDER"}));
    CloseCatalogueFixture();
    EXPECT_THROW(dba.TargetTableNames(), AppError) << "no connection is an error, not an empty list";
}
