// Against a real Oracle, only when QUORVANE_TEST_ORACLE=user/password@host:port:SID is set.
#include "core/base/AppPaths.h"
#include "core/frame/DataModule.h"
#include "core/generator/TableReader.h"
#include "core/loadtest/SessionMonitor.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(LiveOracle, ConnectReadColumnsAndCountSessions)
{
    const QString spec = qEnvironmentVariable("QUORVANE_TEST_ORACLE");
    // Without the variable the test is skipped rather than failed, so ordinary runs need no
    // database.
    if (spec.isEmpty())
        GTEST_SKIP() << "QUORVANE_TEST_ORACLE (user/password@host:port:SID) is not set: live Oracle test skipped";
    // The user ends at the first slash and the password at the last @, so a password may itself
    // contain / or @. For example, "scott/ti@ger@db1:1521:ORCL" gives user scott, password ti@ger
    // and server db1, 1521, ORCL.
    const qsizetype slash = spec.indexOf(u'/');
    const qsizetype at = spec.lastIndexOf(u'@');
    const QStringList server = spec.mid(at + 1).split(u':');
    // The server part must split into exactly host, port and SID.
    ASSERT_TRUE(slash > 0 && at > slash && server.size() == 3) << "expected user/password@host:port:SID";
    const QString user = spec.left(slash);
    const QString password = spec.mid(slash + 1, at - slash - 1);

    QTemporaryDir dir;
    // Application paths point into a temporary directory, so the run writes nothing into the
    // user's own settings.
    SetAppPaths(dir.path(), QStringLiteral("quorvane"));
    TDBA dba;
    // The helper script is taken from the source tree, so the test does not depend on an installed
    // copy.
    dba.TargetConnectOptions = QStringLiteral("QORACLEBRIDGE_SCRIPT=" QUORVANE_SOURCE_DIR "/oracle-bridge/bridge.js");
    QString box;
    // The connect error text is kept, so a failed connect shows the server's reason in the
    // assertion message.
    dba.OnConnectError = [&](const QString& text, const QString&) { box = text; };
    ASSERT_TRUE(dba.ConnectTarget(server[0], server[1], user, password, server[2])) << box.toStdString();

    QSqlQuery q(dba.UniConnection());
    // A single row covers the conversions the program relies on: a decimal, a number too large for
    // 64 bits read as text, a null, the current date, a timestamp with six fraction digits, a year
    // below 1000, and both interval kinds.
    ASSERT_TRUE(q.exec("select 1.5 as n, to_char(12345678901234567890) as big, null as z, sysdate as d,"
                       " cast(timestamp '2024-01-02 10:00:00.125' as timestamp(6)) as ts, date '0999-12-31' as old,"
                       " interval '1 12:00:00.5' day to second as ds, interval '-1-2' year to month as ym from dual"))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("N").toString(), "1.5");
    EXPECT_EQ(q.value("BIG").toString(), "12345678901234567890");
    EXPECT_TRUE(q.isNull(2));
    const QString now = q.value("D").toString();
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(now).hasMatch())
        << "YYYY-MM-DD HH:MM:SS: " << now.toStdString();
    // Timestamps keep six fraction digits, so .125 becomes .125000.
    EXPECT_EQ(q.value("TS").toString(), "2024-01-02 10:00:00.125000");
    // The year is zero-padded to four digits, and a date carries a midnight time.
    EXPECT_EQ(q.value("OLD").toString(), "0999-12-31 00:00:00");
    EXPECT_EQ(q.value("DS").toString(), "+01 12:00:00.500000");
    EXPECT_EQ(q.value("YM").toString(), "-01-02");

    const QStringList tables = dba.TargetTableNames();
    // The column check runs only when the user owns at least one table; it reads the first one
    // under the user's own name as owner.
    if (!tables.isEmpty()) {
        ASSERT_TRUE(q.prepare(kCatalogueColumnsStatement));
        q.bindValue(":owner", user);
        q.bindValue(":tname", tables.first());
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        int columns = 0;
        while (q.next()) {
            ++columns;
            EXPECT_FALSE(q.value("COLUMN_NAME").toString().isEmpty());
            // NULLABLE must come back as Y or N, which is what the column reader expects.
            EXPECT_TRUE(q.value("NULLABLE").toString() == "Y" || q.value("NULLABLE").toString() == "N");
        }
        EXPECT_GT(columns, 0) << tables.first().toStdString();
    }

    ASSERT_TRUE(q.exec(kSessionCountStatement)) << q.lastError().text().toStdString();
    int statuses = 0;
    while (q.next()) {
        ++statuses;
        // Each status group that is returned must count at least one session.
        EXPECT_GT(q.value("NUM").toInt(), 0);
    }
    EXPECT_GT(statuses, 0);
    ASSERT_TRUE(q.exec(kProcessLimitStatement)) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_GT(q.value("value").toInt(), 0);
}
