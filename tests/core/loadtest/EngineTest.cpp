/*
 * Runs the load-test engine against local test servers or stub clients and checks its statistics,
 * its log lines and what the server received. Each test configures a TLoadTestRun first (log sink,
 * client factory, thread starter, HTTP limits), then calls Start or Reset and StartWorker. It
 * waits with WaitIdle before reading Statistics, the sink's lines or the server's record. The
 * statistics and the sink are shared pointers, so tests can drop their own copies while requests
 * are still running. That shows which object the worker threads keep alive and which one they let
 * go.
 */
#include "LocalServers.h"
#include "core/loadtest/ErrorBreakdown.h"
#include "core/loadtest/HttpClient.h"
#include "core/loadtest/LoadTestRun.h"
#include "core/loadtest/TestThread.h"

#include <QRegularExpression>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <set>

using namespace std::chrono_literals;

namespace {

TLoadTestPlan Plan(const QString& url, const QString& success, QStringList names = {}, QStringList values = {},
                   QString autoName = {})
{
    return TLoadTestPlan{url, std::move(names), std::move(values), std::move(autoName), success};
}

// Starts `count` workers and waits (bounded) until all of them and their log
// writers are done.
void RunAndWait(TLoadTestRun& run, const TLoadTestPlan& plan, int count)
{
    run.Start(plan, count);
    // A failed ASSERT here returns only from this helper; the calling test goes on to check
    // whatever the run left.
    ASSERT_TRUE(run.WaitIdle(60s)) << "run did not finish";
}

// The text after the "  结果:" marker, which is 5 characters long (two spaces, two characters and a
// colon). Gives an empty string when the marker is absent.
QString ResultTextOf(const QString& resultLine)
{
    const qsizetype at = resultLine.indexOf(QStringLiteral("  结果:"));
    return at < 0 ? QString() : resultLine.mid(at + 5);
}

} // namespace

TEST(LoadTestEngine, ClassifiesAnswersOfRealRequests)
{
    TestHttpServer server;
    const QString closed = QStringLiteral("http://127.0.0.1:%1/").arg(ClosedPort());
    // Each case runs 3 workers with one request each. An empty success text never counts as
    // success. A 500 counts as both a failure and an error even when the body holds "ok", and a
    // transport error counts as both too.
    const struct {
        const char* what;
        QString url;
        QString success;
        int successes, failures, errors;
        QString resultText; // empty: not checked
    } cases[] = {
        {"success text found", server.url("/ok"), "ok", 3, 0, 0, "{\"ok\":true}"},
        {"success text not found", server.url("/plain"), "ok", 0, 3, 0, "nothing here"},
        {"empty success text", server.url("/ok"), "", 0, 3, 0, "{\"ok\":true}"},
        {"500 whose body holds the success text", server.url("/err500"), "ok", 0, 3, 3,
         "HTTP/1.1 500 Internal Server Error"},
        {"redirect followed", server.url("/redirect"), "ok", 3, 0, 0, "{\"ok\":true}"},
        {"nothing listens", closed, "ok", 0, 3, 3, {}},
        // The refusal names 127.0.0.1: an error is never a success.
        {"error message holding the success text", closed, "127.0.0.1", 0, 3, 3, {}},
    };
    for (const auto& c : cases) {
        TLoadTestRun run;
        // A fresh sink for each case, so result lines from different cases do not mix.
        auto sink = std::make_shared<TQueuedLogSink>();
        run.SetLogSink(sink);
        RunAndWait(run, Plan(c.url, c.success), 3);
        const TRunStatsSnapshot s = run.Statistics();
        EXPECT_EQ(s.RequestCount, 3) << c.what;
        EXPECT_EQ(s.SuccessCount, c.successes) << c.what;
        EXPECT_EQ(s.FailureCount, c.failures) << c.what;
        EXPECT_EQ(s.ErrorCount, c.errors) << c.what;
        EXPECT_FALSE(s.MaxElapsed.isEmpty()) << c.what;
        const TQueuedLogSink::Lines lines = sink->Take();
        ASSERT_EQ(lines.result.size(), 3) << c.what;
        for (const QString& line : lines.result) {
            // A null resultText marks a refused connection: its message holds a port that changes
            // between runs, so only the prefix is compared.
            if (!c.resultText.isNull())
                EXPECT_EQ(ResultTextOf(line), c.resultText) << c.what;
            else
                EXPECT_TRUE(ResultTextOf(line).startsWith(
                    QStringLiteral("无法连接到服务器 (Failed to connect to 127.0.0.1 port")))
                    << line.toStdString();
        }
    }
}

// Refusals, 404 and 500 answers: Chinese texts for the transport failure,
// status lines for the statuses, in the records and in the breakdown,
// largest count first and the varying time left out.
TEST(LoadTestEngine, ErrorTextsAndTheirBreakdown)
{
    TestHttpServer server;
    const int closed = ClosedPort();
    // The breakdown adds up the records of all three runs. Nine requests to /mixed give three
    // 500s, and the lines are ordered by count: 5, then 4, then 3.
    TErrorBreakdown breakdown;
    const struct {
        QString url;
        int threads;
    } runs[] = {
        {server.url("/mixed"), 9},   // every third answer is a 500
        {server.url("/missing"), 4}, // 404
        {QStringLiteral("http://127.0.0.1:%1/").arg(closed), 5},
    };
    for (const auto& r : runs) {
        TLoadTestRun run;
        // A single empty parameter n is auto-named, so each body is n plus the worker's number.
        RunAndWait(run, Plan(r.url, "ok", {"n"}, {""}, "n"), r.threads);
        breakdown.Add(run.Stats()->Records());
    }
    EXPECT_EQ(
        breakdown.Lines(),
        (QStringList{
            QStringLiteral("错误分布:"),
            QStringLiteral("  5  无法连接到服务器 (Failed to connect to 127.0.0.1 port %1: Couldn't connect to server)")
                .arg(closed),
            QStringLiteral("  4  HTTP/1.1 404 Not Found"), QStringLiteral("  3  HTTP/1.1 500 Internal Server Error")}));
}

TEST(LoadTestEngine, SendsTheFormAsOneHttp10PostWithItsHeaders)
{
    TestHttpServer server;
    TLoadTestRun run;
    RunAndWait(
        run, Plan(server.url("/ok"), "ok", {"a", "b", "id", "c"}, {"x y", "1&2", "A", QStringLiteral("中")}, "id"), 3);
    const std::vector<SeenRequest> seen = server.seen();
    ASSERT_EQ(seen.size(), 3u);
    std::set<std::string> bodies;
    for (const SeenRequest& r : seen) {
        bodies.insert(r.body);
        EXPECT_EQ(r.version, "HTTP/1.0");
        EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(r.acceptCharset, "UTF-8");
        EXPECT_EQ(r.acceptEncoding, "UTF-8");
        EXPECT_EQ(r.acceptLanguage, "UTF-8");
    }
    EXPECT_EQ(bodies,
              (std::set<std::string>{"a=x%20y&b=1%262&id=A0&c=%E4%B8%AD", "a=x%20y&b=1%262&id=A1&c=%E4%B8%AD",
                                     "a=x%20y&b=1%262&id=A2&c=%E4%B8%AD"}));
}

TEST(LoadTestEngine, IgnoresProxySettingsOfTheEnvironment)
{
    TestHttpServer server;
    // Every proxy variable points at a closed port, so a request that went through the proxy would
    // end as an error.
    const QString proxy = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
    const char* const names[] = {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"};
    for (const char* name : names)
        qputenv(name, proxy.toLatin1());
    TLoadTestRun run;
    run.Start(Plan(server.url("/ok"), "ok"), 2);
    const bool idle = run.WaitIdle(60s);
    // The variables are removed before the ASSERT, which would otherwise return early and leave
    // them set for later tests.
    for (const char* name : names)
        qunsetenv(name);
    ASSERT_TRUE(idle);
    EXPECT_EQ(run.Statistics().SuccessCount, 2);
    EXPECT_EQ(run.Statistics().ErrorCount, 0);
    EXPECT_EQ(server.seen().size(), 2u);
}

TEST(LoadTestEngine, NoParametersPostAnEmptyBody)
{
    TestHttpServer server;
    TLoadTestRun run;
    RunAndWait(run, Plan(server.url("/ok"), "ok"), 1);
    const std::vector<SeenRequest> seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "");
}

TEST(LoadTestEngine, LogLinesAndTheResultLogSwitch)
{
    TestHttpServer server;
    // Compiled once for both runs. The pattern requires the date, the elapsed time to the
    // millisecond and the exact body {"ok":true}.
    static const QRegularExpression resultLine(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d - 耗时:\\d\\d:\\d\\d:\\d\\d\\.\\d{3}  结果:\\{\"ok\":true\\}$"));
    static const QRegularExpression workerLine(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d - 第 (\\d+) 线程已执行 耗时:\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    // Worker lines appear with the switch on or off; only result lines depend on it. Each of the
    // four workers reports its own number, from 0 to 3.
    for (const bool resultLog : {true, false}) {
        TLoadTestRun run;
        auto sink = std::make_shared<TQueuedLogSink>();
        sink->SetResultLogEnabled(resultLog);
        run.SetLogSink(sink);
        RunAndWait(run, Plan(server.url("/ok"), "ok"), 4);
        const TQueuedLogSink::Lines lines = sink->Take();
        EXPECT_EQ(lines.result.size(), resultLog ? 4 : 0);
        for (const QString& l : lines.result)
            EXPECT_TRUE(resultLine.match(l).hasMatch()) << l.toStdString();
        std::set<int> numbers;
        for (const QString& l : lines.worker) {
            const auto m = workerLine.match(l);
            ASSERT_TRUE(m.hasMatch()) << l.toStdString();
            numbers.insert(m.captured(1).toInt());
        }
        EXPECT_EQ(numbers, (std::set<int>{0, 1, 2, 3}));
        EXPECT_EQ(run.Statistics().SuccessCount, 4);
    }
}

TEST(LoadTestEngine, StopWhileCreatingSparesTheLaterWorkers)
{
    TestHttpServer server;
    TLoadTestRun run;
    auto sink = std::make_shared<TQueuedLogSink>();
    run.SetLogSink(sink);
    const TLoadTestPlan plan = Plan(server.url("/ok"), "ok");
    // The callback passed to Start counts its own calls in n and requests a stop on the fifth. So
    // at most 5 requests are made, and every count must equal the number of workers that passed
    // the stop check.
    run.Start(plan, 10, [&, n = 0]() mutable {
        if (++n == 5)
            run.RequestStop();
    });
    ASSERT_TRUE(run.WaitIdle(60s));
    const TRunStatsSnapshot s = run.Statistics();
    EXPECT_LE(s.RequestCount, 5);
    EXPECT_EQ(s.RequestCount, run.WorkersPassedStopCheck());
    EXPECT_EQ(std::int64_t(server.seen().size()), s.RequestCount);
    EXPECT_EQ(std::int64_t(sink->Take().worker.size()), s.RequestCount);

    // The next start clears the stop request.
    RunAndWait(run, plan, 2);
    EXPECT_EQ(run.Statistics().RequestCount, 2);
}

namespace {

// A sink whose result log fails on the first line handed to it.
class FailingSink : public TQueuedLogSink {
public:
    void AddResultLine(const QString& line) override
    {
        // exchange returns the old value, so only the first call throws, even when several calls
        // arrive at once. Every later line is passed on to the base sink.
        if (!failed_.exchange(true))
            throw std::runtime_error("view gone");
        TQueuedLogSink::AddResultLine(line);
    }

private:
    std::atomic<bool> failed_{false};
};

// Throws from the first setter, so the worker fails before it ever calls Post.
class ThrowingClient : public THttpClient {
public:
    void SetHandleRedirects(bool) override { throw std::runtime_error("client broke"); }
    void SetContentType(const QByteArray&) override { }
    void SetAcceptCharset(const QByteArray&) override { }
    void SetAcceptEncoding(const QByteArray&) override { }
    void SetAcceptLanguage(const QByteArray&) override { }
    QByteArray Post(const QString&, const QByteArray&) override { return {}; }
};

// A client whose answer does not fit into memory.
class OutOfMemoryClient : public THttpClient {
public:
    void SetHandleRedirects(bool) override { }
    void SetContentType(const QByteArray&) override { }
    void SetAcceptCharset(const QByteArray&) override { }
    void SetAcceptEncoding(const QByteArray&) override { }
    void SetAcceptLanguage(const QByteArray&) override { }
    // Simulates a body too large to allocate by throwing bad_alloc from Post.
    QByteArray Post(const QString&, const QByteArray&) override { throw std::bad_alloc(); }
};

} // namespace

TEST(LoadTestEngine, FailedLogHandOverWritesTheFailureLineAndStillCounts)
{
    TestHttpServer server;
    TLoadTestRun run;
    auto sink = std::make_shared<FailingSink>();
    run.SetLogSink(sink);
    RunAndWait(run, Plan(server.url("/ok"), "ok"), 3);
    // The first result line is lost and replaced by one "系统结果出错异常!" worker line. Each of the 3
    // requests still counts, and each is still a success.
    const TQueuedLogSink::Lines lines = sink->Take();
    EXPECT_EQ(lines.result.size(), 2);
    EXPECT_EQ(lines.worker.size(), 3);
    EXPECT_EQ(lines.worker.count(QStringLiteral("系统结果出错异常!")), 1);
    EXPECT_EQ(run.Statistics().RequestCount, 3);
    EXPECT_EQ(run.Statistics().SuccessCount, 3);
}

TEST(LoadTestEngine, UnexpectedWorkerFailureStillReachesTheStatistics)
{
    TLoadTestRun run;
    // Every worker fails before any request is sent (port 1 is never contacted). Each one is still
    // counted as a request and a failure, and no worker line is written.
    run.SetClientFactory([] { return std::unique_ptr<THttpClient>(new ThrowingClient); });
    auto sink = std::make_shared<TQueuedLogSink>();
    run.SetLogSink(sink);
    RunAndWait(run, Plan(QStringLiteral("http://127.0.0.1:1/"), "ok"), 3);
    const TRunStatsSnapshot s = run.Statistics();
    EXPECT_EQ(s.RequestCount, 3);
    EXPECT_EQ(s.FailureCount, 3);
    EXPECT_TRUE(sink->Take().worker.isEmpty());
}

TEST(LoadTestEngine, AHugeAnswerIsCutAndARunOutOfMemoryIsAnError)
{
    // 9 MB and "ok": only the first 8 MB are kept, so the success text at
    // the end is not seen, and the log line says how much was dropped.
    TestHttpServer server;
    {
        TLoadTestRun run;
        auto sink = std::make_shared<TQueuedLogSink>();
        run.SetLogSink(sink);
        RunAndWait(run, Plan(server.url("/huge"), "ok"), 2);
        const TRunStatsSnapshot s = run.Statistics();
        EXPECT_EQ(s.RequestCount, 2);
        EXPECT_EQ(s.FailureCount, 2);
        EXPECT_EQ(s.ErrorCount, 0);
        const TQueuedLogSink::Lines lines = sink->Take();
        ASSERT_EQ(lines.result.size(), 2);
        for (const QString& line : lines.result) {
            const QString cut = QStringLiteral("  (应答过长, 已截断: 丢弃了超出上限的 1048578 字节)");
            // The body is 9 MiB plus "ok". 9 × 1048576 + 2 − 8 × 1048576 = 1048578 bytes are
            // dropped, and exactly 8 MiB of the answer stays in the line.
            ASSERT_TRUE(line.endsWith(cut)) << line.right(80).toStdString();
            EXPECT_EQ(ResultTextOf(line).size() - cut.size(), 8 * 1024 * 1024);
        }
    }
    // Without the result log the answer is only searched, within the same
    // first 8 MB: "ok" at the end is found only when the limit takes it in.
    for (const qint64 limit : {qint64(8) * 1024 * 1024, qint64(9) * 1024 * 1024 + 2}) {
        TLoadTestRun run;
        // The third field is the byte limit. 9 MiB + 2 takes in the whole body including "ok",
        // which gives 2 successes, while 8 MiB gives none.
        run.SetHttpLimits(THttpLimits{30000, 120000, limit});
        auto sink = std::make_shared<TQueuedLogSink>();
        sink->SetResultLogEnabled(false);
        run.SetLogSink(sink);
        RunAndWait(run, Plan(server.url("/huge"), "ok"), 2);
        EXPECT_EQ(run.Statistics().SuccessCount, limit > 9 * 1024 * 1024 ? 2 : 0) << limit;
        EXPECT_EQ(run.Statistics().RequestCount, 2);
    }
    // An answer that cannot be held in memory is an error with its own
    // text, and its log lines are still written.
    TLoadTestRun run;
    // bad_alloc from Post counts as an error and a failure. The result text is the out-of-memory
    // message instead of a body, and all 3 worker lines are still written.
    run.SetClientFactory([] { return std::unique_ptr<THttpClient>(new OutOfMemoryClient); });
    auto sink = std::make_shared<TQueuedLogSink>();
    run.SetLogSink(sink);
    RunAndWait(run, Plan(server.url("/ok"), "ok"), 3);
    const TRunStatsSnapshot s = run.Statistics();
    EXPECT_EQ(s.RequestCount, 3);
    EXPECT_EQ(s.ErrorCount, 3);
    EXPECT_EQ(s.FailureCount, 3);
    const TQueuedLogSink::Lines lines = sink->Take();
    ASSERT_EQ(lines.result.size(), 3);
    for (const QString& line : lines.result)
        EXPECT_EQ(ResultTextOf(line), QStringLiteral("内存不足, 无法接收应答.")) << line.toStdString();
    EXPECT_EQ(lines.worker.size(), 3);
}

TEST(LoadTestEngine, UpdatesStatisticsItWasGivenAndKeepsThemAliveForItsThreads)
{
    TestHttpServer server;
    auto stats = std::make_shared<TRunStats>();
    std::weak_ptr<TRunStats> watch = stats;
    // The engine updates this shared statistics object rather than one of its own, so the test can
    // read stats directly.
    auto run = std::make_unique<TLoadTestRun>(stats);
    run->Start(Plan(server.url("/ok"), "ok"), 3);
    ASSERT_TRUE(run->WaitIdle(60s));
    EXPECT_EQ(stats->Snapshot().SuccessCount, 3);

    // Owner and engine go away while the requests are under way.
    run->Start(Plan(server.url("/slow"), "ok"), 3);
    // The engine and the test's pointer are both released while the /slow requests run. The
    // threads still hold the statistics, so watch stays valid until the last thread ends. The test
    // polls for up to 600 × 50 ms = 30 s.
    run.reset();
    stats.reset();
    EXPECT_FALSE(watch.expired());
    for (int i = 0; i < 600 && !watch.expired(); ++i)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(watch.expired()) << "the last thread releases the statistics";
    // 3 + 3: the slow requests were completed even though the engine was gone.
    EXPECT_EQ(server.seen().size(), 6u);
}

TEST(LoadTestEngine, LinesOfAReleasedSinkAreDropped)
{
    TestHttpServer server;
    std::weak_ptr<TQueuedLogSink> watch;
    auto run = std::make_unique<TLoadTestRun>();
    {
        auto sink = std::make_shared<TQueuedLogSink>();
        watch = sink;
        run->SetLogSink(sink);
        run->Start(Plan(server.url("/slow"), "ok"), 5);
    } // the owner is gone while every request is still under way
    // The sink expires right away, so the engine does not keep it alive. Its threads drop their
    // lines, and the statistics still count all 5 requests.
    EXPECT_TRUE(watch.expired());
    ASSERT_TRUE(run->WaitIdle(60s));
    EXPECT_EQ(run->Statistics().RequestCount, 5);
    EXPECT_EQ(run->Statistics().SuccessCount, 5);
}

TEST(LoadTestEngine, ResetRaisesTheOpenFileLimitToTheHardLimit)
{
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    // Skipped when the test could not tell "raised to the hard limit" apart from no change: the
    // hard limit is below 2048, or it is unlimited.
    if (original.rlim_max < 2048 || original.rlim_max == RLIM_INFINITY)
        GTEST_SKIP() << "hard limit too low or unlimited here";
    rlimit lowered = original;
    lowered.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    TLoadTestRun run;
    run.Reset();
    rlimit now{};
    getrlimit(RLIMIT_NOFILE, &now);
    EXPECT_EQ(now.rlim_cur, original.rlim_max);
    // Restores the original soft limit for the rest of the test process.
    setrlimit(RLIMIT_NOFILE, &original);
}

namespace {

class OkClient : public THttpClient {
public:
    void SetHandleRedirects(bool) override { }
    void SetContentType(const QByteArray&) override { }
    void SetAcceptCharset(const QByteArray&) override { }
    void SetAcceptEncoding(const QByteArray&) override { }
    void SetAcceptLanguage(const QByteArray&) override { }
    // Answers "ok" with no network, so every request succeeds whatever the URL.
    QByteArray Post(const QString&, const QByteArray&) override { return "ok"; }
};

THttpClientFactory OkClients()
{
    return [] { return std::unique_ptr<THttpClient>(new OkClient); };
}

} // namespace

TEST(LoadTestEngine, ARefusedWorkerThreadIsTriedAgainThenReported)
{
    TLoadTestRun run;
    run.SetClientFactory(OkClients());
    int workerTries = 0;
    int refusals = 3;
    // Workers and log writers run on the calling thread once started.
    run.SetThreadStarter([&](std::function<void()> body, std::size_t stackSize) {
        if (stackSize == kWorkerStackSize && workerTries++ < refusals)
            return false;
        body();
        return true;
    });
    // Reset is called here because StartWorker is used without Start.
    run.Reset();
    const TLoadTestPlan plan = Plan(QStringLiteral("http://127.0.0.1:1/"), "ok");

    run.StartWorker(plan, 0);
    EXPECT_EQ(workerTries, 4);
    EXPECT_EQ(run.Statistics().SuccessCount, 1);
    EXPECT_EQ(run.PendingThreads(), 0);

    workerTries = 0;
    // Every attempt is refused: StartWorker throws an AppError naming worker 7. It leaves nothing
    // pending, and the request count stays at the earlier run's 1.
    refusals = kWorkerStartAttempts;
    try {
        run.StartWorker(plan, 7);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法再创建线程 (第 7 线程): 系统资源不足."));
    }
    EXPECT_EQ(workerTries, kWorkerStartAttempts);
    EXPECT_EQ(run.PendingThreads(), 0) << "a worker that never started is not waited for";
    EXPECT_EQ(run.Statistics().RequestCount, 1);
}

TEST(LoadTestEngine, ALogWriterWithoutAThreadCountsTheOutcomeOnTheWorkersThread)
{
    TLoadTestRun run;
    run.SetClientFactory(OkClients());
    std::atomic<int> writerTries{0};
    // Worker threads start as usual, but every log writer is refused. Each writer gets exactly one
    // try, and the outcome is then counted on the worker's own thread, so all 5 successes still
    // appear.
    run.SetThreadStarter([&](std::function<void()> body, std::size_t stackSize) {
        if (stackSize == kLogWriterStackSize) {
            ++writerTries;
            return false;
        }
        return StartDetachedThread(std::move(body), stackSize);
    });
    RunAndWait(run, Plan(QStringLiteral("http://127.0.0.1:1/"), "ok"), 5);
    EXPECT_EQ(writerTries.load(), 5) << "one try per writer, no waiting";
    const TRunStatsSnapshot s = run.Statistics();
    EXPECT_EQ(s.RequestCount, 5);
    EXPECT_EQ(s.SuccessCount, 5);
}
