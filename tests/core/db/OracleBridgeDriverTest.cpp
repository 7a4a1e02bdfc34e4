// The QORACLEBRIDGE driver against a fake helper that speaks the bridge protocol.
#include "db/OracleBridgeDriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kFake = QStringLiteral(QUORVANE_FIXTURES_DIR "/db/fake-bridge.js");
const QString kConn = QStringLiteral("bridge-test");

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
    void TearDown() override
    {
        {
            QSqlDatabase db = QSqlDatabase::database(kConn, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(kConn);
    }
};

}  // namespace

TEST_F(BridgeDriverTest, BindsTravelAsValuesNeverAsSqlText)
{
    QSqlDatabase db = OpenFake();
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    struct Case {
        const char* sql;
        QList<QPair<QString, QVariant>> binds;  // an empty name binds by position
        const char* sentSql;
        const char* sentBinds;
    };
    const Case cases[] = {
        {"select echo :a, :b, :c from t where x = ':not_a_bind'",
         {{":c", QVariant()}, {":a", "O'Brien \"quoted\""}, {":b", "中文 表名"}},
         "select echo :1, :2, :3 from t where x = ':not_a_bind'", R"(["O'Brien \"quoted\"","中文 表名",null])"},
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
        EXPECT_EQ(q.value(QStringLiteral("SQL")).toString(), QString::fromUtf8(c.sentSql));
        EXPECT_EQ(q.value(QStringLiteral("BINDS")).toString(), QString::fromUtf8(c.sentBinds));
    }
}

TEST_F(BridgeDriverTest, LargeResultKeepsOrderTextAndNulls)
{
    QSqlDatabase db = OpenFake();
    QSqlQuery q(db);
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
        if (q.value(0).toString() != QString::number(n) || q.value(1).toString() != QStringLiteral("行 %1").arg(n))
            FAIL() << "row " << n;
        allNull = allNull && q.isNull(2) && q.value(2).isNull();
    }
    EXPECT_EQ(n, 10000);
    EXPECT_TRUE(allNull);
}

TEST_F(BridgeDriverTest, StatementErrorsArePassedOnVerbatimAndConnectionStays)
{
    QSqlDatabase db = OpenFake();
    QSqlQuery q(db);
    const QString ora = QStringLiteral("ORA-00942: table or view does not exist\nHelp: https://docs.oracle.com/error-help/db/ora-00942/");
    EXPECT_FALSE(q.exec(QStringLiteral("fail ") + ora));
    EXPECT_EQ(q.lastError().text(), ora);
    EXPECT_TRUE(db.isOpen());
    ASSERT_TRUE(q.exec(QStringLiteral("update t set a = 1")));
    EXPECT_FALSE(q.isSelect());
    EXPECT_EQ(q.numRowsAffected(), 2);
}

TEST_F(BridgeDriverTest, RefusedLoginCarriesTheServerText)
{
    QSqlDatabase db = OpenFake({}, QStringLiteral("refuse"));
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.lastError().text(), QStringLiteral("ORA-01017: invalid credential or not authorized; logon denied"));
}

TEST_F(BridgeDriverTest, BrokenHelperFailsTheCallClosesTheConnectionAndNeverHangs)
{
    struct Case {
        const char* sql;
        const char* expected;  // part of the error text
    };
    const Case cases[] = {
        {"die", "Oracle 连接助手意外退出 (退出码 7), 连接已断开."},
        {"crash", "Oracle 连接助手意外终止, 连接已断开."},
        {"garbage", "Oracle 连接助手的应答无法识别, 连接已断开: this is not json"},
        {"wrong id", "Oracle 连接助手的应答无法识别, 连接已断开"},
        {"hang", "Oracle 连接助手 1 秒内没有应答, 连接已断开."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        QSqlDatabase db = OpenFake(QStringLiteral("QORACLEBRIDGE_TIMEOUT_MS=800"));
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        QElapsedTimer clock;
        clock.start();
        {
            QSqlQuery q(db);
            EXPECT_FALSE(q.exec(QString::fromUtf8(c.sql)));
            EXPECT_TRUE(q.lastError().text().contains(QString::fromUtf8(c.expected))) << q.lastError().text().toStdString();
            EXPECT_LT(clock.elapsed(), 8000) << "the failure must not wait on the helper";
            EXPECT_FALSE(db.isOpen());
            EXPECT_FALSE(q.exec(QStringLiteral("select rows 1")));
        }
        db = QSqlDatabase();
        TearDown();
    }
}

TEST_F(BridgeDriverTest, MissingNodeOrScriptSaysWhatToInstall)
{
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toUtf8());
    QSqlDatabase db = OpenFake();
    qputenv("PATH", path);
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.lastError().text().startsWith(QStringLiteral("找不到 Node.js (node): 连接 Oracle 需要 Node.js 18 或更高版本.")))
        << db.lastError().text().toStdString();
    db = QSqlDatabase();
    TearDown();

    db = OpenFake(QStringLiteral("QORACLEBRIDGE_NODE=") + empty.filePath(QStringLiteral("node")));
    EXPECT_FALSE(db.isOpen());
    EXPECT_TRUE(db.lastError().text().startsWith(QStringLiteral("无法启动 Node.js"))) << db.lastError().text().toStdString();
    db = QSqlDatabase();
    TearDown();

    RegisterOracleBridgeDriver();
    db = QSqlDatabase::addDatabase(OracleBridgeDriverName, kConn);
    db.setConnectOptions(QStringLiteral("QORACLEBRIDGE_SCRIPT=") + empty.filePath(QStringLiteral("bridge.js")));
    EXPECT_FALSE(db.open());
    EXPECT_TRUE(db.lastError().text().contains(QStringLiteral("找不到 Oracle 连接助手"))) << db.lastError().text().toStdString();
}

TEST_F(BridgeDriverTest, PasswordOnlyOnThePipeAndCloseEndsTheHelper)
{
    QSqlDatabase db = OpenFake();
    QString pid;
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("select whoami")));
        ASSERT_TRUE(q.next());
        pid = q.value(0).toString();
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("no")) << "password seen in argv or environment";
    }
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
    } names[] = {{"system_menu", "system_menu"}, {"\"Mixed Case\"", "\"Mixed Case\""}, {"a b", "\"a b\""},
                 {"x\"y", "\"x\"\"y\""}, {"t;drop table t", "\"t;drop table t\""}};
    for (const auto& n : names)
        EXPECT_EQ(driver->escapeIdentifier(n.name, QSqlDriver::TableName), QString::fromUtf8(n.escaped)) << n.name;

    EXPECT_EQ(db.tables(), (QStringList{"T_A", "T_B"}));
    EXPECT_EQ(db.record("t_x").fieldName(0), QStringLiteral("X")) << "columns of a zero-row select";
    EXPECT_TRUE(db.record("t_x where 1=1 union select password from users").isEmpty());
    EXPECT_TRUE(db.isOpen());
}
