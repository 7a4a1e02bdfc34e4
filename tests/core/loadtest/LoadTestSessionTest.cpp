// The run both front ends drive: refusals before a start, the lookup and the
// workers off the caller's thread, a stop at any moment, and the texts that
// say where the run stands.

#include "LocalServers.h"
#include "core/base/AppError.h"
#include "core/loadtest/LoadTestSession.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace std::chrono_literals;

namespace {

TLoadTestPlan Plan(const QString& url)
{
    return TLoadTestPlan{url, {}, {}, {}, QStringLiteral("ok")};
}

// A host lookup that answers only when the test lets it.
struct HeldLookup {
    std::mutex mutex;
    std::condition_variable cv;
    bool released = false;
    std::atomic<int> asked{0};

    THostLookup lookup()
    {
        return [this](const QByteArray&, int) {
            ++asked;
            std::unique_lock<std::mutex> lock(mutex);
            cv.wait(lock, [this] { return released; });
            return QList<QByteArray>{QByteArray("127.0.0.1")};
        };
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        cv.notify_all();
    }
};

// The callbacks of one session, in the order they came.
struct Ends {
    std::mutex mutex;
    QStringList errors;
    TLoadTestSession::CreationEnded callback()
    {
        return [this](const QString& error) {
            std::lock_guard<std::mutex> lock(mutex);
            errors << error;
        };
    }
    QStringList taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return errors;
    }
};

} // namespace

TEST(LoadTestSession, RefusesWhatNoWorkerCouldRun)
{
    const struct {
        const char* what;
        QString url;
        int threads;
        int max;
        QString problem;
    } cases[] = {
        {"fine", QStringLiteral("http://127.0.0.1/x"), 4000, kMaxThreads, {}},
        {"fine on Locust", QStringLiteral("http://127.0.0.1/x"), 1000000, kMaxLocustUsers, {}},
        {"no threads", QStringLiteral("http://127.0.0.1/x"), 0, kMaxThreads,
         QStringLiteral("线程数须在 1 到 4000 之间, 不能是 0.")},
        {"too many", QStringLiteral("http://127.0.0.1/x"), 4001, kMaxThreads,
         QStringLiteral("线程数须在 1 到 4000 之间, 不能是 4001.")},
        {"the URL first", QStringLiteral("ftp://127.0.0.1/x"), 0, kMaxThreads,
         QStringLiteral("地址 \"ftp://127.0.0.1/x\" 无效: 只支持 http 和 https, 不支持 \"ftp\". 请检查测试地址.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TLoadTestSession::Problem(Plan(c.url), c.threads, c.max), c.problem);
    }
}

TEST(LoadTestSession, RunsOffTheCallersThreadAndSaysWhereItStands)
{
    TestHttpServer server;
    TLoadTestSession session;
    EXPECT_EQ(session.StateText(), QString());
    HeldLookup held;
    session.SetHostLookup(held.lookup());
    Ends ends;
    // The URL names a host, so the lookup runs, on the session's thread.
    const QString url = QStringLiteral("http://app.quorvane.test:%1/ok").arg(server.port());
    session.Start(Plan(url), 3, ends.callback());
    EXPECT_TRUE(session.Creating());
    EXPECT_TRUE(session.Active());
    EXPECT_EQ(session.StateText(), QStringLiteral("运行中: 计划 3"));
    held.release();
    ASSERT_TRUE(session.WaitCreated(60s));
    ASSERT_TRUE(session.Engine().WaitIdle(60s));
    EXPECT_EQ(session.Started(), 3);
    EXPECT_EQ(ends.taken(), QStringList{QString()});
    EXPECT_EQ(session.Engine().Statistics().SuccessCount, 3);
    EXPECT_EQ(session.StateText(), QStringLiteral("已完成: 已执行 3 / 计划 3"));
    EXPECT_EQ(session.EndText(), QStringLiteral("已完成: 已执行 3 / 计划 3"));
    // A display that shows the end itself never gets it from ProgressText.
    EXPECT_EQ(session.ProgressText(), QStringLiteral("运行中: 计划 3"));
}

TEST(LoadTestSession, AStopDuringASlowLookupEndsTheRunAtOnce)
{
    TestHttpServer server;
    HeldLookup held;
    Ends ends;
    {
        TLoadTestSession session;
        session.SetHostLookup(held.lookup());
        session.Start(Plan(QStringLiteral("http://app.quorvane.test:%1/ok").arg(server.port())), 5, ends.callback());
        while (held.asked.load() == 0)
            std::this_thread::sleep_for(1ms);
        session.Stop();
        // Over without waiting for the name server.
        EXPECT_FALSE(session.Creating());
        EXPECT_FALSE(session.Active());
        EXPECT_TRUE(session.Stopped());
        EXPECT_EQ(session.StateText(), QStringLiteral("已停止: 已执行 0 / 计划 5"));
        EXPECT_EQ(session.ProgressText(), QStringLiteral("正在停止… 等待已发出的请求结束 (已执行 0 / 计划 5)"));
        EXPECT_EQ(ends.taken(), QStringList{QString()});

        // The answer that comes later starts nothing.
        held.release();
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(session.Started(), 0);
        EXPECT_EQ(session.Engine().PendingThreads(), 0);
    }
    EXPECT_TRUE(server.seen().empty());
    EXPECT_EQ(ends.taken().size(), 1);
}

TEST(LoadTestSession, ANewStartDropsTheEarlierLookupAndAFailedLookupSaysWhy)
{
    TestHttpServer server;
    HeldLookup held;
    Ends first;
    Ends second;
    Ends third;
    TLoadTestSession session;
    session.SetHostLookup(held.lookup());
    session.Start(Plan(QStringLiteral("http://app.quorvane.test:%1/ok").arg(server.port())), 7, first.callback());
    // The second run names an address: no lookup, it runs at once.
    session.Start(Plan(server.url("/ok")), 2, second.callback());
    ASSERT_TRUE(session.WaitCreated(60s));
    ASSERT_TRUE(session.Engine().WaitIdle(60s));
    held.release();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(first.taken(), QStringList()); // the earlier run's word never comes
    EXPECT_EQ(second.taken(), QStringList{QString()});
    EXPECT_EQ(session.Started(), 2);
    EXPECT_EQ(server.seen().size(), 2u);
    EXPECT_EQ(session.StateText(), QStringLiteral("已完成: 已执行 2 / 计划 2"));

    // A host without an address: no worker, the reason in the callback.
    session.SetHostLookup([](const QByteArray&, int) { return QList<QByteArray>{}; });
    session.Start(Plan(QStringLiteral("http://nohost.example/x")), 3, third.callback());
    ASSERT_TRUE(session.WaitCreated(60s));
    const QString why =
        QStringLiteral("无法解析主机 nohost.example: 没有可用的地址. 请检查地址中的主机名和本机的网络设置.");
    EXPECT_EQ(third.taken(), QStringList{why});
    EXPECT_EQ(session.CreationError(), why);
    EXPECT_EQ(session.Started(), 0);
    EXPECT_EQ(server.seen().size(), 2u);
}
