/*
 * Checks the CSV export of per-request records. RunCsv turns a list of TRequestRecord into bytes:
 * a UTF-8 byte order mark, a header row, then one CRLF-ended row per record. WriteRunCsv writes
 * those same bytes to a file, or throws AppError naming the path when it cannot. The last test
 * starts a live run against TestHttpServer to show that the engine fills one record per request.
 * The Record helper builds records from raw facts, so the CSV rules can be checked on hand-picked
 * inputs.
 */
#include "LocalServers.h"
#include "core/base/AppError.h"
#include "core/loadtest/LoadTestRun.h"
#include "core/loadtest/RunCsv.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Error is set from whether an error text is given. A record can then be unsuccessful without an
// error (the failure outcome) or with one (the error outcome), and the outcome column tells the
// two apart.
TRequestRecord Record(int number, qint64 started, std::int64_t micros, int status, bool success, QString error = {})
{
    TRequestRecord r;
    r.Facts = TRequestFacts{number, started, micros, status};
    r.Success = success;
    r.Error = !error.isEmpty();
    r.ErrorMessage = std::move(error);
    return r;
}

} // namespace

TEST(RunCsv, RowsByWorkerNumberWithBomCrLfAndQuotedFields)
{
    const qint64 t = QDateTime(QDate(2026, 12, 13), QTime(1, 2, 3, 456)).toMSecsSinceEpoch();
    // The records are given out of order, but the expected rows are sorted by worker number as a
    // number, so 10 comes after 3. Elapsed microseconds become milliseconds with three decimals:
    // 12345 gives 12.345, 7 gives 0.007 and 2000000 gives 2000.000. Status 0 prints as an empty
    // cell. A start of 0 with an elapsed time of -1 leaves the time, elapsed and status cells
    // empty.
    const std::vector<TRequestRecord> records = {
        Record(2, t + 1000, 1500, 500, false, QStringLiteral("HTTP/1.1 500 Internal Server Error")),
        Record(0, t, 12345, 200, true),
        Record(10, t, 7, 200, false),
        Record(1, t, 2000000, 0, false, QStringLiteral("Failed to connect, \"port\" 1\r\nrefused")),
        Record(3, 0, -1, 0, false), // failed before its request was sent
    };
    // The error text holding a comma, quotes and CRLF is wrapped in quotes, and each inner quote
    // is doubled. The plain status line is written bare. The outcome column reads success, then
    // error when an error text exists, else failure.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF")
        + QStringLiteral("线程序号,开始时间,耗时(ms),HTTP状态,结果,错误信息\r\n"
                         "0,2026-12-13 01:02:03.456,12.345,200,成功,\r\n"
                         "1,2026-12-13 01:02:03.456,2000.000,,异常,"
                         "\"Failed to connect, \"\"port\"\" 1\r\nrefused\"\r\n"
                         "2,2026-12-13 01:02:04.456,1.500,500,异常,"
                         "HTTP/1.1 500 Internal Server Error\r\n"
                         "3,,,,失败,\r\n"
                         "10,2026-12-13 01:02:03.456,0.007,200,失败,\r\n")
              .toUtf8();
    EXPECT_EQ(RunCsv(records), expected);
    // An empty record list still yields the byte order mark and the header row.
    EXPECT_EQ(RunCsv({}),
              QByteArray("\xEF\xBB\xBF")
                  + QStringLiteral("线程序号,开始时间,耗时(ms),HTTP状态,结果,错误信息\r\n").toUtf8());
}

TEST(RunCsv, WritesTheFileWholeOrReportsWhereItFailed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    // The file's bytes are read back and must equal RunCsv's output for the same records exactly.
    WriteRunCsv(path, {Record(0, 0, 1000, 200, true)});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), RunCsv({Record(0, 0, 1000, 200, true)}));

    // The parent folder does not exist, so opening fails, and the error message must contain the
    // full path given.
    const QString bad = dir.filePath(QStringLiteral("missing/run.csv"));
    try {
        WriteRunCsv(bad, {});
        FAIL() << "no error for a folder that does not exist";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(bad)) << e.what();
    }
}

// The engine keeps one record per counted request: worker number, send time,
// elapsed time and HTTP status, with the outcome the counts got.
TEST(RunCsv, EngineRecordsEveryRequestAsItWasCounted)
{
    TestHttpServer server;
    const QString closed = QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort());
    // Each case names the URL, the HTTP status every record must carry and the outcome text
    // OutcomeText must give. A port with no listener yields status 0.
    const struct {
        const char* what;
        QString url;
        int status;
        QString outcome;
    } cases[] = {
        {"success", server.url("/ok"), 200, QStringLiteral("成功")},
        {"no success text", server.url("/plain"), 200, QStringLiteral("失败")},
        {"error status", server.url("/err500"), 500, QStringLiteral("异常")},
        {"redirect: the final answer's status", server.url("/redirect"), 200, QStringLiteral("成功")},
        {"nothing listens", closed, 0, QStringLiteral("异常")},
    };
    for (const auto& c : cases) {
        TLoadTestRun run;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // Four workers, no parameters and the success text "ok". Each record's start time must
        // fall between the two clock readings around the run.
        run.Start(TLoadTestPlan{c.url, {}, {}, {}, QStringLiteral("ok")}, 4);
        ASSERT_TRUE(run.WaitIdle(60s)) << c.what;
        const qint64 after = QDateTime::currentMSecsSinceEpoch();

        // Records() is read after WaitIdle, so all four workers have finished and been counted.
        std::vector<TRequestRecord> records = run.Stats()->Records();
        ASSERT_EQ(records.size(), 4u) << c.what;
        std::set<int> numbers;
        for (const TRequestRecord& r : records) {
            numbers.insert(r.Facts.Number);
            EXPECT_EQ(r.Facts.HttpStatus, c.status) << c.what;
            EXPECT_EQ(OutcomeText(r), c.outcome) << c.what;
            EXPECT_GE(r.Facts.StartedMsecs, before) << c.what;
            EXPECT_LE(r.Facts.StartedMsecs, after) << c.what;
            EXPECT_GE(r.Facts.ElapsedMicros, 0) << c.what;
        }
        // Each worker number from 0 to 3 appears once, and LatenciesMicros holds one value per
        // request.
        EXPECT_EQ(numbers, (std::set<int>{0, 1, 2, 3})) << c.what;
        EXPECT_EQ(run.LatenciesMicros().size(), 4u) << c.what;

        // After Reset the stats object keeps no records, so a later export cannot mix two runs.
        run.Reset();
        EXPECT_TRUE(run.Stats()->Records().empty()) << "a start forgets the records of the run before";
    }
}
