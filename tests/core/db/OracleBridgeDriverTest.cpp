// The QORACLEBRIDGE driver against a fake helper that speaks the bridge protocol.
#include "core/db/OracleBridgeDriver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The helper script answers commands given as SQL text ("select rows N", "fail <text>", "hang" and
// others) according to the bridge protocol.
const QString kFake = QStringLiteral(QUORVANE_FIXTURES_DIR "/db/fake-bridge.js");
const QString kConn = QStringLiteral("bridge-test");

// Opens a connection named kConn with fixed host, port and service and a non-ASCII password. The
// options are the script path, a semicolon and any extra options. The result of open() is not
// checked here; callers test isOpen(). The user name can select a behaviour of the helper, such as
// "refuse".
QSqlDatabase OpenFake(const QString& extraOptions = {}, const QString& user = QStringLiteral("app"))
{
    RegisterOracleBridgeDriver();
    QSqlDatabase db = QSqlDatabase::addDatabase(OracleBridgeDriverName, kConn);
    db.setHostName(QStringLiteral("db1"));
    db.setPort(1521);
    db.setDatabaseName(QStringLiteral("ORCL"));
    db.setUserName(user);
    db.setPassword(QStringLiteral("S3cret-口令"));
    db.setConnectOptions(QStringLiteral("QORACLEBRIDGE_SCRIPT=") + kFake + u';' + extraOptions);
    db.open();
    return db;
}

class BridgeDriverTest : public ::testing::Test {
protected:
    // The connection is closed inside its own scope, so the local handle is gone before
    // removeDatabase() is called.
    void TearDown() override
    {
        {
            QSqlDatabase db = QSqlDatabase::database(kConn, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConn);
    }
};

} // namespace

TEST_F(BridgeDriverTest, BindsTravelAsValuesNeverAsSqlText)
{
    QSqlDatabase db = OpenFake();
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    struct Case {
        const char* sql;
        QList<QPair<QString, QVariant>> binds; // an empty name binds by position
        const char* sentSql;
        const char* sentBinds;
    };
    // Named binds are renumbered :1, :2, … in order of appearance, whatever order they were bound
    // in. A :name inside quotes is left alone. A null is sent as null. A ? becomes :n, and true is
    // sent as 1. A name used twice takes two positions with the same value.
    const Case cases[] = {
        {"select echo :a, :b, :c from t where x = ':not_a_bind'",
         {{":c", QVariant()}, {":a", "O'Brien \"quoted\""}, {":b", "中文 表名"}},
         "select echo :1, :2, :3 from t where x = ':not_a_bind'",
         R"(["O'Brien \"quoted\"","中文 表名",null])"},
        {"select echo ?, ? from dual", {{"", 42}, {"", true}}, "select echo :1, :2 from dual", "[42,1]"},
        {"select echo :same || :same", {{":same", "x"}}, "select echo :1 || :2", R"(["x","x"])"},
        {"select echo nothing", {}, "select echo nothing", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QString::fromUtf8(c.sql)));
        for (const auto& [name, value] : c.binds) {
            if (name.isEmpty())
                q.addBindValue(value);
            else
                q.bindValue(name, value);
        }
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        // The helper echoes back the SQL and the binds array it received, so these reveal exactly
        // what went over the pipe.
        EXPECT_EQ(q.value(QStringLiteral("SQL")).toString(), QString::fromUtf8(c.sentSql));
        EXPECT_EQ(q.value(QStringLiteral("BINDS")).toString(), QString::fromUtf8(c.sentBinds));
    }
}

TEST_F(BridgeDriverTest, LargeResultKeepsOrderTextAndNulls)
{
    QSqlDatabase db = OpenFake();
    QSqlQuery q(db);
    // Forward-only mode lets the 10000 rows be read without the query keeping earlier rows for
    // going back.
    q.setForwardOnly(true);
    ASSERT_TRUE(q.exec(QStringLiteral("select rows 10000"))) << q.lastError().text().toStdString();
    EXPECT_TRUE(q.isSelect());
    const QSqlRecord rec = q.record();
    ASSERT_EQ(rec.count(), 3);
    EXPECT_EQ(rec.fieldName(0), QStringLiteral("N"));
    EXPECT_EQ(rec.indexOf(QStringLiteral("text")), 1) << "field lookup ignores case";
    int n = 0;
    bool allNull = true;
    while (q.next()) {
        ++n;
        // Row n must hold n and "行 n" in that order. The first mismatch ends the test, instead of
        // reporting 10000 failures.
        if (q.value(0).toString() != QString::number(n) || q.value(1).toString() != QStringLiteral("行 %1").arg(n))
            FAIL() << "row " << n;
        // The third column must be null both through isNull() and through the returned value.
        allNull = allNull && q.isNull(2) && q.value(2).isNull();
    }
    EXPECT_EQ(n, 10000);
    EXPECT_TRUE(allNull);
}

TEST_F(BridgeDriverTest, StatementErrorsArePassedOnVerbatimAndConnectionStays)
{
    QSqlDatabase db = OpenFake();
    QSqlQuery q(db);
    const QString ora = QStringLiteral(
        "ORA-00942: table or view does not exist\nHelp: https://docs.oracle.com/error-help/db/ora-00942/");
    // "fail <text>" makes the helper report the text as the statement's error; its newline and
    // help line must reach lastError() unchanged.
    EXPECT_FALSE(q.exec(QStringLiteral("fail ") + ora));
    EXPECT_EQ(q.lastError().text(), ora);
    EXPECT_TRUE(db.isOpen());
    ASSERT_TRUE(q.exec(QStringLiteral("update t set a = 1")));
    EXPECT_FALSE(q.isSelect());
    // After a failed statement the same connection still runs an update, for which the helper
    // reports two affected rows.
    EXPECT_EQ(q.numRowsAffected(), 2);
}

TEST_F(BridgeDriverTest, RefusedLoginCarriesTheServerText)
{
    // The user "refuse" makes the helper reject the login with the server's own message.
    QSqlDatabase db = OpenFake({}, QStringLiteral("refuse"));
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.lastError().text(), QStringLiteral("ORA-01017: invalid credential or not authorized; logon denied"));
}

TEST_F(BridgeDriverTest, BrokenHelperFailsTheCallClosesTheConnectionAndNeverHangs)
{
    struct Case {
        const char* sql;
        const char* expected; // part of the error text
    };
    // Each command breaks the helper in a different way: exiting, being killed, sending non-JSON,
    // answering with a wrong id, never answering, or sending more than the answer limit. The
    // expected text is matched as a part of the error.
    const Case cases[] = {
        {"die", "Oracle 连接助手意外退出 (退出码 7), 连接已断开."},
        {"crash", "Oracle 连接助手意外终止, 连接已断开."},
        {"garbage", "Oracle 连接助手的应答无法识别, 连接已断开: this is not json"},
        {"wrong id", "Oracle 连接助手的应答无法识别, 连接已断开"},
        {"hang", "Oracle 连接助手 1 秒内没有应答, 连接已断开."},
        {"flood", "Oracle 连接助手的应答超过 1 MB, 连接已断开."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // An 800 ms timeout and a 1 MB answer limit keep the "hang" and "flood" cases short.
        QSqlDatabase db =
            OpenFake(QStringLiteral("QORACLEBRIDGE_TIMEOUT_MS=800;QORACLEBRIDGE_MAX_ANSWER_BYTES=1048576"));
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        QElapsedTimer clock;
        clock.start();
        {
            QSqlQuery q(db);
            EXPECT_FALSE(q.exec(QString::fromUtf8(c.sql)));
            EXPECT_TRUE(q.lastError().text().contains(QString::fromUtf8(c.expected)))
                << q.lastError().text().toStdString();
            EXPECT_LT(clock.elapsed(), 8000) << "the failure must not wait on the helper";
            // After any of these failures the connection is closed, and a further statement fails
            // instead of waiting.
            EXPECT_FALSE(db.isOpen());
            EXPECT_FALSE(q.exec(QStringLiteral("select rows 1")));
        }
        // The handle is released and TearDown removes kConn, so the next case can add a connection
        // under the same name.
        db = QSqlDatabase();
        TearDown();
    }
}

TEST_F(BridgeDriverTest, MissingNodeOrScriptSaysWhatToInstall)
{
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    // With PATH emptied, node cannot be found when the connection opens. PATH is restored right
    // after, so later tests are unaffected.
    qputenv("PATH", empty.path().toUtf8());
    QSqlDatabase db = OpenFake();
    qputenv("PATH", path);
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.lastError().text().startsWith(
        QStringLiteral("找不到 Node.js (node): 连接 Oracle 需要 Node.js 18 或更高版本.")))
        << db.lastError().text().toStdString();
    db = QSqlDatabase();
    TearDown();

    // An explicit node path to a missing file gives the "cannot start" message, not the "not
    // found" one.
    db = OpenFake(QStringLiteral("QORACLEBRIDGE_NODE=") + empty.filePath(QStringLiteral("node")));
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.lastError().text().startsWith(QStringLiteral("无法启动 Node.js")))
        << db.lastError().text().toStdString();
    db = QSqlDatabase();
    TearDown();

    RegisterOracleBridgeDriver();
    db = QSqlDatabase::addDatabase(OracleBridgeDriverName, kConn);
    // A script path to a missing file fails open() with its own message, even without a host or
    // user set.
    db.setConnectOptions(QStringLiteral("QORACLEBRIDGE_SCRIPT=") + empty.filePath(QStringLiteral("bridge.js")));
    EXPECT_FALSE(db.open());
    EXPECT_TRUE(db.lastError().text().contains(QStringLiteral("找不到 Oracle 连接助手")))
        << db.lastError().text().toStdString();
}

TEST_F(BridgeDriverTest, PasswordOnlyOnThePipeAndCloseEndsTheHelper)
{
    QSqlDatabase db = OpenFake();
    QString pid;
    {
        QSqlQuery q(db);
        // "select whoami" returns the helper's process id and whether the password appeared in its
        // arguments or environment.
        ASSERT_TRUE(q.exec(QStringLiteral("select whoami")));
        ASSERT_TRUE(q.next());
        pid = q.value(0).toString();
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("no")) << "password seen in argv or environment";
    }
    // The /proc check needs Linux. It confirms the helper runs until close() and has ended after
    // it.
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/proc/") + pid));
    db.close();
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + pid)) << "helper still running after close()";
}

TEST_F(BridgeDriverTest, HelperKilledBetweenStatementsIsNoticedOnTheNextOne)
{
    QSqlDatabase db = OpenFake();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("select whoami")));
    ASSERT_TRUE(q.next());
    const QString pid = q.value(0).toString();
    // The helper is killed between statements; the driver notices only when the next statement is
    // sent.
    ASSERT_EQ(QProcess::execute(QStringLiteral("kill"), {QStringLiteral("-9"), pid}), 0);
    EXPECT_FALSE(q.exec(QStringLiteral("select rows 1")));
    EXPECT_TRUE(q.lastError().text().startsWith(QStringLiteral("Oracle 连接助手意外终止, 连接已断开.")))
        << q.lastError().text().toStdString();
    EXPECT_FALSE(db.isOpen());
}

TEST_F(BridgeDriverTest, CatalogueHelpersForQtModelsCheckNamesBeforeUse)
{
    QSqlDatabase db = OpenFake();
    const QSqlDriver* driver = db.driver();
    const struct {
        const char* name;
        const char* escaped;
    } names[] = {{"system_menu", "system_menu"},
                 {"\"Mixed Case\"", "\"Mixed Case\""},
                 {"a b", "\"a b\""},
                 {"x\"y", "\"x\"\"y\""},
                 {"t;drop table t", "\"t;drop table t\""}};
    // Plain names and already-quoted names stay as they are. Names with a space or a semicolon are
    // wrapped in double quotes, and an inner quote is doubled.
    for (const auto& n : names)
        EXPECT_EQ(driver->escapeIdentifier(n.name, QSqlDriver::TableName), QString::fromUtf8(n.escaped)) << n.name;

    EXPECT_EQ(db.tables(), (QStringList{"T_A", "T_B"}));
    // The columns of a table are read from a select that returns no rows, and the name is given in
    // lower case.
    EXPECT_EQ(db.record("t_x").fieldName(0), QStringLiteral("X")) << "columns of a zero-row select";
    // A table name carrying more SQL must give an empty record rather than run. The connection
    // stays open afterwards.
    EXPECT_TRUE(db.record("t_x where 1=1 union select password from users").isEmpty());
    EXPECT_TRUE(db.isOpen());
}

TEST(OracleCallTimeout, OracleEndsTheCallALittleBeforeTheDriverGivesUp)
{
    const struct {
        int limit, oracle;
    } cases[] = {{120000, 115000}, {100000, 95000}, {30000, 27000}, {3000, 2500}, {800, 300}, {400, 200}, {1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(OracleCallTimeoutMs(c.limit), c.oracle) << c.limit;
}

TEST_F(BridgeDriverTest, CallTimeLimitGoesToOracleAndAScopeLimitsItsStatements)
{
    QSqlDatabase db = OpenFake();
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    // "select request" returns the last request as JSON, and callTimeoutMs is read from it; -1
    // means the query or the field failed.
    auto sentTimeout = [&db]() {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select request")) || !q.next())
            return -1;
        return QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object().value("callTimeoutMs").toInt(-1);
    };
    OracleBridgeDriver* driver = OracleBridgeDriver::Of(db);
    ASSERT_NE(driver, nullptr);
    // With no scope active, the driver limit is 120000 ms, so Oracle is sent 115000.
    EXPECT_EQ(sentTimeout(), 115000);
    {
        // The limit applies only while this object lives. Nested scopes replace it, and each
        // restores the previous limit when it ends (3000, then 120000).
        OracleCallTimeLimit limit(db, 3000);
        EXPECT_EQ(sentTimeout(), 2500);
        {
            // A helper that does not answer is given up after the scope's limit, not 120 s.
            OracleCallTimeLimit shorter(db, 700);
            QSqlQuery q(db);
            QElapsedTimer clock;
            clock.start();
            EXPECT_FALSE(q.exec(QStringLiteral("hang")));
            EXPECT_LT(clock.elapsed(), 6000);
            EXPECT_EQ(q.lastError().text(), QStringLiteral("Oracle 连接助手 1 秒内没有应答, 连接已断开."));
            EXPECT_FALSE(db.isOpen());
        }
        // The inner scope ended after closing the connection, yet the outer limit of 3000 is back
        // in place.
        EXPECT_EQ(driver->CallTimeLimit(), 3000);
    }
    EXPECT_EQ(driver->CallTimeLimit(), 120000);

    // Another driver (the SQLite stand-in of the tests): no driver, nothing to limit.
    QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bridge-test-sqlite"));
    // Of() returns nullptr for a connection that uses a different driver.
    EXPECT_EQ(OracleBridgeDriver::Of(sqlite), nullptr);
    {
        // A limit on such a connection must be created and destroyed without effect or error.
        OracleCallTimeLimit none(sqlite, 10);
    }
    // The handle is released before the connection is removed.
    sqlite = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bridge-test-sqlite"));
}

TEST_F(BridgeDriverTest, StatementEndedByOraclesTimeoutSaysWhatToDoAndKeepsTheConnection)
{
    QSqlDatabase db = OpenFake();
    QSqlQuery q(db);
    // An NJS-123 call timeout comes back with a hint on its own line, and the connection stays
    // usable for the next statement.
    EXPECT_FALSE(q.exec(QStringLiteral("fail NJS-123: call timeout of 2500 ms exceeded")));
    EXPECT_EQ(q.lastError().text(),
              QStringLiteral("NJS-123: call timeout of 2500 ms exceeded\n"
                             "提示: 语句超过了时间限制, 已由 Oracle 中止. 常见的原因是另一个会话锁住了要读写的行 "
                             "(修改后尚未提交): 请让那个会话提交或回滚, 然后重试."));
    EXPECT_TRUE(db.isOpen());
    EXPECT_TRUE(q.exec(QStringLiteral("select rows 1")));
}

TEST_F(BridgeDriverTest, ConnectFailuresThatAUserCanMendCarryAHintOnTheirOwnLine)
{
    // This install step ends several of the hints below.
    const QString clientStep = QStringLiteral(
        "请安装 Oracle Instant Client 19 或更高版本 (Basic 或 Basic Light 包), 在设置文件的 [System] 节中加一行 "
        "OracleClient=<Instant Client 的文件夹>, 然后重新连接.");
    const QString njs533 = QStringLiteral(
        "NJS-533: Advanced Networking Option service negotiation failed. Native Network Encryption and DataIntegrity "
        "only supported in node-oracledb thick mode.\nCause: ORA-12660\nHelp: "
        "https://docs.oracle.com/error-help/db/ora-12660");
    const QString pdbHint = QStringLiteral(
        "提示: 监听程序既不认识这个 SID, 也没有同名的服务. 12c 及以上版本的可插拔数据库 (PDB) 只能按服务名连接: "
        "请在 \"实例\" 中填写 PDB 的服务名 (可向 DBA 询问, 或在数据库服务器上用 lsnrctl services 查看).");
    const QString dpi = QStringLiteral(
        "DPI-1047: Cannot locate a 64-bit Oracle Client library: \"/opt/ic/libclntsh.so: cannot open shared object "
        "file: No such file or directory\". See "
        "https://node-oracledb.readthedocs.io/en/latest/user_guide/installation.html for help");
    const QString dpiHint = QStringLiteral(
        "提示: 设置 OracleClient (设置文件的 [System] 节) 须指向 Oracle Instant Client 19 或更高版本 (64 位) 解压后的"
        "文件夹, 其中应有 libclntsh.so; 现在的设置是 \"/opt/ic\".");
    // Each error is passed to the helper as the user name "fail:<error>", which makes the login
    // fail with that text. The expected message is the error alone when the hint is empty,
    // otherwise the error, a newline and the hint.
    const struct {
        QString error;
        QString hint; // empty: the message stays as it is
    } cases[] = {
        {QStringLiteral(
             "NJS-138: connections to this database server version are not supported by node-oracledb in Thin mode"),
         QStringLiteral("提示: 数据库服务器的版本低于 12.1 (例如 11g), 直连模式不支持. ") + clientStep},
        {QStringLiteral("NJS-116: password verifier type 0x939 is not supported by node-oracledb in Thin mode"),
         QStringLiteral(
             "提示: 该帐号的密码只有旧式的 10G 验证码 (常见于升级后设置了 SEC_CASE_SENSITIVE_LOGON=FALSE 的数据库), "
             "直连模式不支持. 两种办法任选其一: 请 DBA 设置 SEC_CASE_SENSITIVE_LOGON=TRUE 并重新设置该帐号的密码 "
             "(ALTER USER 帐号 IDENTIFIED BY 密码); 或者")
             + clientStep},
        {njs533,
         QStringLiteral("提示: 数据库服务器要求网络加密或数据完整性校验 (Native Network Encryption), 直连模式不支持. ")
             + clientStep},
        {QStringLiteral(
             "NJS-519: cannot connect to Oracle Database. SID \"ORCL\" is not registered with the listener at "
             "host db1 port 1521. (CONNECTION_ID=abc)"),
         pdbHint},
        {QStringLiteral("ORA-12505: TNS:listener does not currently know of SID given in connect descriptor"), pdbHint},
        {dpi, dpiHint},
        {dpi.left(dpi.indexOf(u'/')) + QStringLiteral("\"libaio.so.1: cannot open shared object file\""),
         dpiHint + QStringLiteral(" Instant Client 还需要系统的 libaio 库 (Debian/Ubuntu: apt-get install libaio1).")},
        {QStringLiteral("ORA-01017: invalid credential or not authorized; logon denied"), QString()},
        {QStringLiteral("NJS-503: connection to host db1 port 1521 could not be established."), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        RegisterOracleBridgeDriver();
        QSqlDatabase db = QSqlDatabase::addDatabase(OracleBridgeDriverName, kConn);
        db.setUserName(QStringLiteral("fail:") + c.error);
        db.setConnectOptions(QStringLiteral("QORACLEBRIDGE_SCRIPT=") + kFake);
        // The client folder is set right after addDatabase and before open(); it reappears in the
        // DPI hint as the current setting.
        OracleBridgeDriver::Of(db)->SetOracleClientDir(QStringLiteral("/opt/ic"));
        EXPECT_FALSE(db.open());
        EXPECT_EQ(db.lastError().text(), c.hint.isEmpty() ? c.error : c.error + u'\n' + c.hint);
        db = QSqlDatabase();
        TearDown();
    }
}

TEST_F(BridgeDriverTest, InstantClientFolderReachesTheHelperAndItsLibraryPath)
{
    const QString dir = QStringLiteral("/opt/oracle/instantclient_19_20");
    const QString inherited = qEnvironmentVariable("LD_LIBRARY_PATH");
    // An empty folder must send no clientDir and leave the library path as inherited. A set folder
    // goes first in LD_LIBRARY_PATH, joined with ':', or stands alone when nothing is inherited.
    // For example, an inherited "/usr/lib" gives "/opt/oracle/instantclient_19_20:/usr/lib".
    for (const QString& client : {QString(), dir}) {
        SCOPED_TRACE(client.toStdString());
        RegisterOracleBridgeDriver();
        QSqlDatabase db = QSqlDatabase::addDatabase(OracleBridgeDriverName, kConn);
        db.setUserName(QStringLiteral("app"));
        db.setConnectOptions(QStringLiteral("QORACLEBRIDGE_SCRIPT=") + kFake);
        OracleBridgeDriver::Of(db)->SetOracleClientDir(client);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("select client")));
            ASSERT_TRUE(q.next());
            if (client.isEmpty()) {
                EXPECT_TRUE(q.isNull(0)) << "no clientDir in the connect request";
                EXPECT_EQ(q.value(1).toString(), inherited);
            } else {
                EXPECT_EQ(q.value(0).toString(), dir);
                EXPECT_EQ(q.value(1).toString(), inherited.isEmpty() ? dir : dir + u':' + inherited);
            }
        }
        db = QSqlDatabase();
        TearDown();
    }
}

TEST_F(BridgeDriverTest, AHelperStartedAheadServesTheNextOpenWithItsSettings)
{
    const QString options = QStringLiteral("QORACLEBRIDGE_SCRIPT=") + kFake;
    auto helperPid = [](QSqlDatabase& db) {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("select whoami")) && q.next() ? q.value(0).toLongLong() : -1;
    };

    // A helper started ahead with the same settings is kept rather than replaced, and the next
    // open takes it over, which leaves no spare (pid 0).
    PrestartOracleHelper(options, QString());
    const qint64 spare = PrestartedOracleHelperPid();
    ASSERT_GT(spare, 0);
    PrestartOracleHelper(options, QString()); // same settings: the running one stays
    EXPECT_EQ(PrestartedOracleHelperPid(), spare);
    QSqlDatabase db = OpenFake();
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    EXPECT_EQ(helperPid(db), spare);
    EXPECT_EQ(PrestartedOracleHelperPid(), 0);
    db.close();

    // Started for another Instant Client folder: open() starts its own and the other one ends.
    PrestartOracleHelper(options, QStringLiteral("/nonexistent/instantclient"));
    const qint64 other = PrestartedOracleHelperPid();
    ASSERT_GT(other, 0);
    // The connection is reopened with the settings OpenFake gave it.
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    const qint64 own = helperPid(db);
    EXPECT_GT(own, 0);
    EXPECT_NE(own, other);
    EXPECT_EQ(PrestartedOracleHelperPid(), 0);
    QElapsedTimer clock;
    clock.start();
    // The spare may take time to exit, so events are processed in 50 ms slices for up to 10 s
    // before its absence is checked.
    while (QFileInfo::exists(QStringLiteral("/proc/%1").arg(other)) && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(other))) << "the unused helper still runs";
}
