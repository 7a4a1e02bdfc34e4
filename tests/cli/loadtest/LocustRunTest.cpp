// quorvane-cli loadtest on Locust: a master and two workers on 127.0.0.1
// against the test servers. Needs the `locust` command (scripts/setup-deps
// installs python3-locust); skipped with a note when it is missing.

#include "CliRunner.h"
#include "LocalServers.h"
#include "core/frame/LocalStore.h"
#include "core/loadtest/TestPlanStore.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// True when a `locust` executable is found on PATH. The first two tests skip without it, while the
// third never starts Locust and runs regardless.
bool HaveLocust()
{
    return !QStandardPaths::findExecutable(QStringLiteral("locust")).isEmpty();
}

// Request bodies as a multiset, so that two runs compare equal whatever order the workers sent
// them in, while a body sent twice still counts twice.
std::multiset<std::string> Bodies(TestHttpServer& server)
{
    std::multiset<std::string> bodies;
    for (const SeenRequest& s : server.seen())
        bodies.insert(s.body);
    return bodies;
}

// Text up to the first line break, or all of it when there is none; the summary line with the
// counts comes first.
QString FirstLine(const QString& text)
{
    return text.section(QLatin1Char('\n'), 0, 0);
}

// 180 s allowed for each run that starts Locust; the engine-only runs pass no timeout and use
// RunCli's default.
constexpr int kLocustTimeoutMs = 180000;

} // namespace

// The same plan goes once through Locust and once through the built-in engine, each against its
// own server, so the engine's bodies are the reference for Locust's.
TEST(CliLocust, MasterAndTwoWorkersPostWhatTheEngineDoesNumberedOnce)
{
    if (!HaveLocust())
        GTEST_SKIP() << "locust is not installed (scripts/setup-deps installs python3-locust)";
    // Two parameters, with `user` numbered per request by --auto, 300 requests, and "ok" as the
    // success text; the numbering is what makes each of the 300 bodies distinct.
    const QStringList plan = {"--param", "user=u",    "--param", "pw=x y",    "--auto",
                              "user",    "--threads", "300",     "--success", "ok"};
    TestHttpServer onLocust;
    const CliRun r =
        RunCli(QStringList{"loadtest", "--url", onLocust.url("/ok"), "--locust-workers", "2"} + plan, kLocustTimeoutMs);
    // Both output streams are shown on failure, since Locust's own errors may land on either.
    ASSERT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    // All 300 requests succeeded: 300 successes, no failures, no exceptions.
    EXPECT_EQ(FirstLine(r.out), QStringLiteral("线程数:300 (成功:300/失败:0/异常:0)"));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n最大耗时: 00:")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nlatency p50: ")));

    TestHttpServer local;
    // Same plan on the local engine against a fresh server, so its seen() holds only this run's
    // requests.
    const CliRun engine = RunCli(QStringList{"loadtest", "--url", local.url("/ok")} + plan);
    ASSERT_EQ(engine.code, 0) << engine.err.toStdString();

    const std::multiset<std::string> bodies = Bodies(onLocust);
    ASSERT_EQ(bodies.size(), 300u);
    EXPECT_EQ(bodies, Bodies(local));
    // Collapsing duplicates and still counting 300 proves that no number was handed out twice
    // across the two workers.
    std::set<std::string> unique(bodies.begin(), bodies.end());
    EXPECT_EQ(unique.size(), 300u); // 0 … 299, each once
    // Every Locust request must carry the same headers and protocol version the engine sends.
    for (const SeenRequest& s : onLocust.seen()) {
        EXPECT_EQ(s.contentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(s.acceptCharset, "UTF-8");
        EXPECT_EQ(s.acceptEncoding, "UTF-8");
        EXPECT_EQ(s.acceptLanguage, "UTF-8");
        EXPECT_EQ(s.version, "HTTP/1.0");
    }
}

TEST(CliLocust, OutcomesAreCountedAsTheEngineCountsThem)
{
    if (!HaveLocust())
        GTEST_SKIP() << "locust is not installed (scripts/setup-deps installs python3-locust)";
    TestHttpServer server;
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    // /mixed answers by the number: 0 mod 3 the success text, 1 another body, 2 status 500.
    const CliRun mixed = RunCli({"loadtest", "--url", server.url("/mixed"), "--param", "n=", "--auto", "n", "--threads",
                                 "30", "--success", "ok", "--locust-workers", "2", "--csv", csv},
                                kLocustTimeoutMs);
    // Mixed outcomes still exit 0; a run whose requests fail is not a command failure.
    ASSERT_EQ(mixed.code, 0) << mixed.err.toStdString();
    // Failures include the exceptions: of 30 requests, 10 succeed, 10 return another body and 10
    // return 500, giving 失败 10 + 10 = 20 and 异常 10.
    EXPECT_EQ(FirstLine(mixed.out), QStringLiteral("线程数:30 (成功:10/失败:20/异常:10)"));
    EXPECT_TRUE(mixed.out.contains(QStringLiteral("错误分布:\n  10  HTTP/1.1 500 Internal Server Error\n")))
        << mixed.out.toStdString();
    // The CSV begins with a UTF-8 BOM and ends its lines with CRLF, so splitting on '\n' leaves a
    // '\r' at the end of each line.
    QFile rows(csv);
    ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = rows.readAll().split('\n');
    EXPECT_EQ(lines.value(0), QByteArray("\xEF\xBB\xBF线程序号,开始时间,耗时(ms),HTTP状态,结果,错误信息\r"));
    // Row 1 is request 0 (0 mod 3, a success) and row 3 is request 2 (2 mod 3, status 500), so
    // rows follow the request number.
    EXPECT_TRUE(lines.value(1).startsWith("0,")) << lines.value(1).toStdString();
    EXPECT_TRUE(lines.value(1).contains(",200,成功,")) << lines.value(1).toStdString();
    EXPECT_TRUE(lines.value(3).contains(",500,异常,HTTP/1.1 500 Internal Server Error"))
        << lines.value(3).toStdString();
    EXPECT_EQ(lines.size(), 32); // header, 30 rows, the empty text after the last line end

    // ClosedPort() gives a port with no listener, so each of the 10 requests is refused at connect
    // time.
    const CliRun refused = RunCli({"loadtest", "--url", QStringLiteral("http://127.0.0.1:%1/x").arg(ClosedPort()),
                                   "--threads", "10", "--success", "127.0.0.1", "--locust-workers", "2"},
                                  kLocustTimeoutMs);
    ASSERT_EQ(refused.code, 0) << refused.err.toStdString();
    // The error text names 127.0.0.1; it is never searched for the success text.
    EXPECT_EQ(FirstLine(refused.out), QStringLiteral("线程数:10 (成功:0/失败:10/异常:10)"));
    EXPECT_TRUE(
        refused.out.contains(QStringLiteral("错误分布:\n  10  无法连接到服务器 (Failed to connect to 127.0.0.1 port ")))
        << refused.out.toStdString();
}

// No Locust is needed here: it runs the engine, exports a script, checks refusals, and finally
// empties PATH on purpose.
TEST(CliLocust, SavedPlanRunsLocallyAndExportsAFileThatRunsNothing)
{
    TestHttpServer server;
    QTemporaryDir dir;
    const QString storePath = dir.filePath(QStringLiteral("Quorvane.db"));
    {
        // A named connection in its own block, so the QSqlDatabase object is gone before
        // removeDatabase, as Qt requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plan-fixture"));
        db.setDatabaseName(storePath);
        ASSERT_TRUE(db.open());
        EnsureLocalStoreSchema(db);
        TTestPlanStore store(db);
        TTestPlanRow row{0, QStringLiteral("login"), server.url("/ok"), 0};
        QList<TTestPlanParamRow> params;
        // One parameter `id` with value A; the bodies below show it numbered per request as A0,
        // A1, A2.
        params << TTestPlanParamRow{0, QVariant(), QStringLiteral("id"), QStringLiteral("A"), true};
        store.SavePlan(row, params);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plan-fixture"));

    const CliRun local =
        RunCli({"loadtest", "--plan", "login", "--store", storePath, "--threads", "3", "--success", "ok"});
    ASSERT_EQ(local.code, 0) << local.err.toStdString();
    EXPECT_EQ(FirstLine(local.out), QStringLiteral("线程数:3 (成功:3/失败:0/异常:0)"));
    EXPECT_EQ(Bodies(server), (std::multiset<std::string>{"id=A0", "id=A1", "id=A2"}));

    const QString file = dir.filePath(QStringLiteral("login.py"));
    // 20000 exceeds the engine's 4000 limit but is within the export's limit of 1000000, as the
    // refusals below show.
    const CliRun exported =
        RunCli({"loadtest", "--plan", "login", "--store", storePath, "--threads", "20000", "--locust-export", file});
    ASSERT_EQ(exported.code, 0) << exported.err.toStdString();
    QFile script(file);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray text = script.readAll();
    EXPECT_TRUE(text.contains("BODY_HEAD = b'id=A'\n"));
    EXPECT_TRUE(text.contains("PLANNED_USERS = 20000\n"));
    EXPECT_EQ(server.seen().size(), 3u); // exporting sent nothing

    // Each entry must exit 2 with its fragment somewhere on stderr; none of them contacts the
    // server.
    const struct {
        QStringList args;
        const char* message;
    } refusals[] = {
        {{"--plan", "nosuch", "--store", storePath}, "no saved plan named \"nosuch\""},
        {{"--plan", "login", "--store", storePath, "--url", "http://x/"}, "--plan takes the URL"},
        {{"--url", "http://x/", "--threads", "4001"}, "from 1 to 4000"},
        {{"--url", "http://x/", "--threads", "1000001", "--locust-export", file}, "from 1 to 1000000"},
        {{"--url", "http://x/", "--locust-workers", "0"}, "--locust-workers must be"},
        {{"--url", "http://x/", "--locust-workers", "2", "--log", file}, "--log is not available with Locust"},
        // A URL no worker could use is refused before a file is written or Locust started.
        {{"--url", "http://127.0.0.1:65536/", "--locust-export", dir.filePath(QStringLiteral("bad.py"))},
         "地址 \"http://127.0.0.1:65536/\" 无效"},
    };
    for (const auto& refusal : refusals) {
        const CliRun r = RunCli(QStringList{"loadtest"} + refusal.args);
        EXPECT_EQ(r.code, 2) << refusal.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(refusal.message))) << r.err.toStdString();
    }
    // Confirms that the invalid port was refused before the export file was opened.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("bad.py"))));

    // Without Locust on PATH: the message says how to get it.
    QTemporaryDir emptyPath;
    // PATH points at an empty folder, so the `locust` lookup fails whether or not Locust is
    // installed.
    const CliRun missing =
        RunCli({"loadtest", "--url", server.url("/ok"), "--locust-workers", "2"}, 60000, [&](QProcess& p) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PATH"), emptyPath.path());
            p.setProcessEnvironment(env);
        });
    EXPECT_EQ(missing.code, 2);
    // The whole stderr is compared, so nothing else may be printed before the hint.
    EXPECT_EQ(missing.err,
              QStringLiteral("quorvane-cli: 需要 Locust: apt install python3-locust 或 pip install locust\n"));
}
