// 4000 workers at once, each posting once: every worker must be counted once
// and log exactly one worker line, whatever the server does.

#include "LocalServers.h"
#include "core/loadtest/LoadTestRun.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

// Number of workers per run, and the size of the per-worker line count table.
constexpr int kThreads = 4000;

// The result log is switched off, so only worker lines reach the sink, and each of those carries
// its worker number.
void CheckFullRun(const QString& url, bool expectErrors)
{
    TLoadTestRun run;
    auto sink = std::make_shared<TQueuedLogSink>();
    sink->SetResultLogEnabled(false);
    run.SetLogSink(sink);
    // A plan with two parameters, "id" being the auto one, and the success text "ok".
    run.Start(TLoadTestPlan{url, {"id", "v"}, {"A", "x y"}, "id", "ok"}, kThreads);
    // The run has up to 300 s to finish. On timeout the message shows how many threads are still
    // pending.
    ASSERT_TRUE(run.WaitIdle(300s)) << "still running: " << run.PendingThreads();

    const TRunStatsSnapshot s = run.Statistics();
    // Every worker is counted once, as either a success or a failure. Against a closed port or a
    // resetting server every request is both an error and a failure.
    EXPECT_EQ(s.RequestCount, kThreads);
    EXPECT_EQ(s.SuccessCount + s.FailureCount, kThreads);
    if (expectErrors) {
        EXPECT_EQ(s.ErrorCount, kThreads);
        EXPECT_EQ(s.FailureCount, kThreads);
    }
    EXPECT_FALSE(s.MaxElapsed.isEmpty());
    // The extremes are fixed-width texts, so a text comparison is a time comparison.
    EXPECT_LE(s.MinElapsed, s.MaxElapsed);

    // The capture group is the worker number. perWorker counts how many lines name each number.
    static const QRegularExpression number(QStringLiteral(" - 第 (\\d+) 线程已执行 耗时:"));
    const QStringList lines = sink->Take().worker;
    EXPECT_EQ(lines.size(), kThreads);
    std::vector<int> perWorker(kThreads, 0);
    for (const QString& line : lines) {
        const auto m = number.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        const int n = m.captured(1).toInt();
        ASSERT_TRUE(n >= 0 && n < kThreads);
        ++perWorker[n];
    }
    // 4000 slots equal to one, with 4000 lines in all, means no worker logged twice and none was
    // skipped.
    EXPECT_EQ(std::count(perWorker.begin(), perWorker.end(), 1), kThreads) << "one line per worker";
}

} // namespace

TEST(LoadTestStress, FourThousandWorkersAgainstALocalServer)
{
    TestHttpServer server;
    CheckFullRun(server.url("/ok"), false);
    // The server saw exactly one request per worker, so no worker sent a second request.
    EXPECT_EQ(server.seen().size(), size_t(kThreads));
}

TEST(LoadTestStress, FourThousandWorkersAgainstAClosedPort)
{
    CheckFullRun(QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort()), true);
}

TEST(LoadTestStress, FourThousandWorkersAgainstAServerThatResets)
{
    ResettingServer server;
    CheckFullRun(server.url(), true);
}
