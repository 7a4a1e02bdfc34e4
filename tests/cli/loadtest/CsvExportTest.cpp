// quorvane-cli loadtest --csv: one row per request, outcomes as counted.
#include "CliRunner.h"
#include "LocalServers.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The header row ReadCsv expects right after the byte-order mark; its six names match the six
// fields that every row is checked for below.
const QString kHeader = QStringLiteral("线程序号,开始时间,耗时(ms),HTTP状态,结果,错误信息");

// The rows of a CSV file written by the command (BOM and header checked).
QList<QStringList> ReadCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no CSV file " << path.toStdString();
        return {};
    }
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 byte-order mark";
    // The first three bytes are dropped whether or not they were the mark, and rows are split only
    // on CR LF, so a row ending in a bare LF would stay joined to the next one.
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // A file ending in CR LF splits into a trailing empty string; taking it off leaves only the
    // header and the rows.
    EXPECT_EQ(lines.takeLast(), QString()) << "the last row ends with CR LF";
    EXPECT_EQ(lines.takeFirst(), kHeader);
    QList<QStringList> rows;
    for (const QString& line : lines)
        rows << line.split(QLatin1Char(','));
    return rows;
}

} // namespace

TEST(CliLoadtestCsv, ThousandRequestsGiveThousandRowsThatMatchTheCounts)
{
    TestHttpServer server;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("run.csv"));
    const CliRun r = RunCli({"loadtest", "--url", server.url("/mixed"), "--param", "n=", "--auto", "n", "--threads",
                             "1000", "--success", "ok", "--csv", csv},
                            300000);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Workers 0, 3, 6 ... succeed, 1, 4, 7 ... get no success text, 2, 5, 8 ... a 500.
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("线程数:1000 (成功:334/失败:666/异常:333)\n"))) << r.out.toStdString();

    const QList<QStringList> rows = ReadCsv(csv);
    // One row per request: 1000 requests with --threads 1000.
    ASSERT_EQ(rows.size(), 1000);
    // A start time as a four-digit year, month and day, then the time of day down to seconds and
    // three digits of milliseconds.
    const QRegularExpression started(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    // Elapsed milliseconds with exactly three decimals, for example 12.345.
    const QRegularExpression elapsed(QStringLiteral("^\\d+\\.\\d{3}$"));
    QMap<QString, int> outcomes;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& row = rows[i];
        ASSERT_EQ(row.size(), 6) << rows[i].join(',').toStdString();
        EXPECT_EQ(row[0], QString::number(i)) << "rows by worker number";
        EXPECT_TRUE(started.match(row[1]).hasMatch()) << row[1].toStdString();
        EXPECT_TRUE(elapsed.match(row[2]).hasMatch()) << row[2].toStdString();
        // Row i's expected status, outcome and message come from i % 3: for i = 7, 7 % 3 = 1 gives
        // 200, 失败 and an empty message.
        const QString expected[][3] = {
            {"200", "成功", ""}, {"200", "失败", ""}, {"500", "异常", "HTTP/1.1 500 Internal Server Error"}};
        EXPECT_EQ(row[3], expected[i % 3][0]) << i;
        EXPECT_EQ(row[4], expected[i % 3][1]) << i;
        EXPECT_EQ(row[5], expected[i % 3][2]) << i;
        ++outcomes[row[4]];
    }
    // Among 0..999 there are 334 multiples of three and 333 numbers for each of the other two
    // remainders, hence 334 and 333.
    EXPECT_EQ(outcomes.value(QStringLiteral("成功")), 334);
    EXPECT_EQ(outcomes.value(QStringLiteral("异常")), 333) << "the 异常 count";
    // The summary line reports 666 failures, which equals 333 失败 rows plus 333 异常 rows.
    EXPECT_EQ(outcomes.value(QStringLiteral("失败")) + outcomes.value(QStringLiteral("异常")), 666)
        << "every 异常 row here was counted as a failure";
}

TEST(CliLoadtestCsv, RequestsThatGotNoAnswerHaveNoStatusAndAnUnwritableFileIsRefusedBeforeTheRun)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("closed.csv"));
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort());
    // Nothing listens on the closed port, so neither request gets an answer, yet the run still
    // ends with code 0.
    const CliRun r = RunCli({"loadtest", "--url", url, "--threads", "2", "--csv", csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QList<QStringList> rows = ReadCsv(csv);
    ASSERT_EQ(rows.size(), 2);
    for (const QStringList& row : rows) {
        EXPECT_EQ(row[3], QString()) << "no answer, no status";
        EXPECT_EQ(row[4], QStringLiteral("异常"));
        // ReadCsv splits on any comma inside the client's message, so fields from the sixth on are
        // joined back together before the emptiness check.
        EXPECT_FALSE(row.mid(5).join(',').isEmpty()) << "the client's error message";
    }

    TestHttpServer server;
    const CliRun refused =
        RunCli({"loadtest", "--url", server.url("/ok"), "--threads", "2", "--csv", dir.filePath("no/such/dir/x.csv")});
    EXPECT_EQ(refused.code, 2);
    EXPECT_TRUE(refused.err.startsWith(QStringLiteral("quorvane-cli: cannot write the CSV file ")))
        << refused.err.toStdString();
    // The server records every request it gets; an empty record shows the refusal came before any
    // request was sent.
    EXPECT_TRUE(server.seen().empty()) << "refused before any request";
}
