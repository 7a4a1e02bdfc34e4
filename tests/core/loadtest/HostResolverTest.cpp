// The host of a run's URL is looked up once, before any worker starts; the
// workers connect to the address found then and still name the host.

#include "LocalServers.h"
#include "core/base/AppError.h"
#include "core/loadtest/HostResolver.h"
#include "core/loadtest/LoadTestRun.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace std::chrono_literals;

namespace {

// Stands in for the lookup when the URL already holds an address: any call records a test failure
// and yields no addresses.
QList<QByteArray> NoLookup(const QByteArray& host, int)
{
    ADD_FAILURE() << "looked up " << host.constData();
    return {};
}

} // namespace

TEST(HostResolver, LooksUpOnlyHostNamesOfHttpUrls)
{
    // An empty `host` means ResolveUrlHost must neither call the lookup nor report a host. That
    // covers literal IPv4 and IPv6 addresses, other schemes and text that is no URL. The default
    // port is 80 for http and 443 for https, a trailing dot is kept, and a non-ASCII name is
    // passed in its "xn--" form.
    const struct {
        const char* url;
        const char* host; // empty: nothing to look up
        int port;
    } cases[] = {
        {"http://127.0.0.1:8080/a", "", 0},
        {"http://[::1]:8080/a", "", 0},
        {"ftp://files.example/a", "", 0},
        {"not a url", "", 0},
        {"http://app.example/login.do?x=1", "app.example", 80},
        {"https://app.example/", "app.example", 443},
        {"http://app.example:8081", "app.example", 8081},
        {"http://localhost.:9/", "localhost.", 9},
        {"http://bücher.example/", "xn--bcher-kva.example", 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        QByteArray askedHost;
        int askedPort = 0;
        // Records what it was asked and answers with one fixed address, so the result's Addresses
        // can be compared with what the lookup gave.
        const auto lookup = [&](const QByteArray& host, int port) {
            askedHost = host;
            askedPort = port;
            return QList<QByteArray>{"10.0.0.1"};
        };
        const TResolvedHost r = ResolveUrlHost(QString::fromUtf8(c.url), lookup);
        EXPECT_EQ(r.Host, QByteArray(c.host));
        EXPECT_EQ(askedHost, QByteArray(c.host));
        // Port and addresses are only checked when a lookup was expected, because the other rows
        // report none.
        if (*c.host) {
            EXPECT_EQ(r.Port, c.port);
            EXPECT_EQ(askedPort, c.port);
            EXPECT_EQ(r.Addresses, QList<QByteArray>{"10.0.0.1"});
        }
    }
}

TEST(HostResolver, SystemLookupOfLocalhostGivesLoopbackAddresses)
{
    const QList<QByteArray> addresses = SystemHostLookup("localhost", 80);
    ASSERT_FALSE(addresses.isEmpty());
    for (const QByteArray& a : addresses)
        EXPECT_TRUE(a.startsWith("127.") || a == "::1") << a.constData();
}

TEST(HostResolver, EveryWorkerConnectsToTheAddressLookedUpOnceAndNamesTheHost)
{
    TestHttpServer server;
    // Atomic, so the count can be read safely whatever thread the run calls the lookup from.
    std::atomic<int> lookups{0};
    TLoadTestRun run;
    run.SetHostLookup([&](const QByteArray& host, int port) {
        ++lookups;
        EXPECT_EQ(host, "app.quorvane.test");
        EXPECT_EQ(port, server.port());
        return QList<QByteArray>{"127.0.0.1"};
    });
    // The name resolves nowhere else: a worker that asked the system resolver would fail.
    // The redirect to a path of the same host reuses the address.
    const QString url = QStringLiteral("http://app.quorvane.test:%1/redirect").arg(server.port());
    // Five workers share the one lookup: the counter must read 1, not 5.
    run.Start(TLoadTestPlan{url, {}, {}, {}, "ok"}, 5);
    ASSERT_TRUE(run.WaitIdle(60s));
    EXPECT_EQ(lookups.load(), 1);
    EXPECT_EQ(run.Statistics().SuccessCount, 5);
    EXPECT_EQ(run.Statistics().ErrorCount, 0);
    const std::vector<SeenRequest> seen = server.seen();
    // Each of the five workers sends two requests, /redirect and then the target it is sent to,
    // giving 10. Every Host header keeps the name and port from the URL, not the address used to
    // connect.
    ASSERT_EQ(seen.size(), 10u); // each worker: the redirect and the answer
    for (const SeenRequest& r : seen)
        EXPECT_EQ(r.host, "app.quorvane.test:" + std::to_string(server.port()));

    // The next run looks up again; an address in the URL needs no lookup.
    run.Start(TLoadTestPlan{url, {}, {}, {}, "ok"}, 1);
    ASSERT_TRUE(run.WaitIdle(60s));
    // A second Start runs its own lookup, so the count moves from 1 to 2.
    EXPECT_EQ(lookups.load(), 2);
    run.SetHostLookup(NoLookup);
    // server.url gives a URL with an address, so NoLookup must never be called while both requests
    // succeed.
    run.Start(TLoadTestPlan{server.url("/ok"), {}, {}, {}, "ok"}, 2);
    ASSERT_TRUE(run.WaitIdle(60s));
    EXPECT_EQ(run.Statistics().SuccessCount, 2);
}

TEST(HostResolver, AHostThatDoesNotResolveFailsTheRunBeforeAnyWorker)
{
    // The system resolver refuses a name with a blank without asking any server.
    try {
        // A name with a blank, refused by the system resolver with an AppError.
        SystemHostLookup("bad host", 80);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        const QString head = QStringLiteral("无法解析主机 bad host: ");
        const QString tail = QStringLiteral(". 请检查地址中的主机名和本机的网络设置.");
        EXPECT_TRUE(e.message().startsWith(head) && e.message().endsWith(tail)) << e.message().toStdString();
        // The message must hold more than the fixed head and tail, so the resolver's own reason
        // sits between them.
        EXPECT_GT(e.message().size(), head.size() + tail.size()) << "the resolver's reason is missing";
    }

    // A lookup that throws AppError keeps its message unchanged. An empty address list gets a
    // message built from the host name.
    const struct {
        const char* what;
        THostLookup lookup;
        QString message;
    } cases[] = {
        {"the lookup's own error",
         [](const QByteArray&, int) -> QList<QByteArray> { throw AppError("lookup said no"); },
         QStringLiteral("lookup said no")},
        {"no address", [](const QByteArray&, int) { return QList<QByteArray>{}; },
         QStringLiteral("无法解析主机 nohost.example: 没有可用的地址. 请检查地址中的主机名和本机的网络设置.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TLoadTestRun run;
        int created = 0;
        run.SetHostLookup(c.lookup);
        try {
            // The third argument counts workers as they are created; the failed lookup must throw
            // from Start before the first one.
            run.Start(TLoadTestPlan{QStringLiteral("http://nohost.example/x"), {}, {}, {}, "ok"}, 3,
                      [&] { ++created; });
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        // No worker created, none pending and no request counted: the failure comes before any
        // worker starts.
        EXPECT_EQ(created, 0);
        EXPECT_EQ(run.PendingThreads(), 0);
        EXPECT_EQ(run.Statistics().RequestCount, 0);
    }
}
