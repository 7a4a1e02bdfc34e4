// quorvane-cli loadtest on Locust sends exactly the plan: every number once,
// never more requests than planned, whatever the spawn rate, a worker lost
// or added midway, and an interrupt (Ctrl-C, SIGTERM, SIGHUP) that stops the
// run as the local engine does. Needs the `locust` command; skipped without.

#include "CliRunner.h"
#include "FullDisk.h"
#include "LocalServers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/types.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

namespace {

// The Locust tests call GTEST_SKIP when no locust executable is found on PATH.
bool HaveLocust()
{
    return !QStandardPaths::findExecutable(QStringLiteral("locust")).isEmpty();
}

// 180 s, used both for whole RunCli runs and as the default of Started::Finish.
constexpr int kLocustTimeoutMs = 180000;

// The numbers the server saw, from bodies "n=N"; a body seen twice counts twice.
std::vector<int> Numbers(TestHttpServer& server)
{
    std::vector<int> numbers;
    for (const SeenRequest& s : server.seen())
        numbers.push_back(std::stoi(s.body.substr(s.body.find('=') + 1)));
    return numbers;
}

QByteArray ProcFile(qint64 pid, const char* name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    // Empty when the process is gone or the file cannot be read; Alive and Children treat that as
    // no process.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Alive(qint64 pid)
{
    // A zombie has ended; only its parent has not collected it yet.
    const QByteArray stat = ProcFile(pid, "stat");
    if (stat.isEmpty())
        return false;
    // In "123 (name) S ..." the name may contain spaces or ')', so the state letter is taken two
    // bytes after the last ')'; "Z" is a zombie and counts as ended.
    return stat.mid(stat.lastIndexOf(')') + 2, 1) != "Z";
}

// The children of `parent` (by /proc/PID/stat), with their command lines.
struct Child {
    // The process ID taken from the /proc entry name.
    qint64 pid;
    // The command line, one entry per NUL-separated argument.
    QStringList args;
};
std::vector<Child> Children(qint64 parent)
{
    std::vector<Child> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QByteArray stat = ProcFile(pid, "stat");
        // After the last ')' the fields are the state, then the parent PID, so fields[1] is the
        // parent; a process that ended in the meantime gives an empty stat, a single field, and is
        // skipped.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLongLong() == parent) {
            QStringList args;
            for (const QByteArray& a : ProcFile(pid, "cmdline").split('\0'))
                args << QString::fromUtf8(a);
            // cmdline ends with a NUL, which leaves an empty last argument that is removed here.
            if (!args.isEmpty() && args.last().isEmpty())
                args.removeLast();
            children.push_back({pid, args});
        }
    }
    return children;
}

std::vector<Child> WaitForChildren(qint64 parent, int count)
{
    QElapsedTimer t;
    t.start();
    std::vector<Child> children;
    // Polls every 50 ms for up to 30 s and returns whatever it found last, even if fewer than
    // `count`, so callers assert the size themselves.
    while (t.elapsed() < 30000) {
        children = Children(parent);
        if (int(children.size()) >= count)
            break;
        QThread::msleep(50);
    }
    return children;
}

QString Arg(const Child& child, const char* option)
{
    const qsizetype at = child.args.indexOf(QString::fromLatin1(option));
    // The argument that follows `option`, or empty when the option is absent or comes last.
    return at >= 0 ? child.args.value(at + 1) : QString();
}

struct Started {
    std::unique_ptr<QProcess> process;
    CliRun Finish(int timeoutMs = kLocustTimeoutMs)
    {
        EXPECT_TRUE(process->waitForFinished(timeoutMs)) << "quorvane-cli did not finish";
        // A crash or kill gives code -1 instead of an exit code; stdout and stderr are read from
        // the buffered channels only after the wait.
        return {process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
                QString::fromUtf8(process->readAllStandardOutput()),
                QString::fromUtf8(process->readAllStandardError())};
    }
};

Started StartCli(const QStringList& args)
{
    Started s{std::make_unique<QProcess>()};
    // The binary's path is the build directory macro joined with the name at compile time.
    s.process->start(QStringLiteral(QUORVANE_BINARY_DIR "/quorvane-cli"), args);
    EXPECT_TRUE(s.process->waitForStarted());
    return s;
}

QString FirstLine(const QString& text)
{
    // The text up to the first newline, or the whole text when there is none.
    return text.section(QLatin1Char('\n'), 0, 0);
}

} // namespace

TEST(CliLocust, EveryNumberOnceWhateverTheSpawnRate)
{
    if (!HaveLocust())
        GTEST_SKIP() << "locust is not installed (scripts/setup-deps installs python3-locust)";
    const struct {
        int users, workers, rate;
    } cases[] = {{100, 1, 15}, {45, 3, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.users);
        TestHttpServer server;
        const CliRun r = RunCli({"loadtest", "--url", server.url("/ok"), "--param", "n=", "--auto", "n", "--success",
                                 "ok", "--threads", QString::number(c.users), "--locust-workers",
                                 QString::number(c.workers), "--spawn-rate", QString::number(c.rate)},
                                kLocustTimeoutMs);
        EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
        EXPECT_EQ(FirstLine(r.out).toStdString(),
                  QStringLiteral("线程数:%1 (成功:%1/失败:0/异常:0)").arg(c.users).toStdString());
        // The live line as on a local run: the counts as the rows arrive,
        // then the closing one.
        EXPECT_GE(r.err.count(QStringLiteral("线程数:")), 2) << r.err.toStdString();
        std::vector<int> numbers = Numbers(server);
        std::sort(numbers.begin(), numbers.end());
        std::vector<int> expected(c.users);
        for (int i = 0; i < c.users; ++i)
            expected[i] = i;
        // After sorting, the numbers must equal 0..users-1 exactly; both a repeat and a gap break
        // this, e.g. 0,1,1,3 against 0,1,2,3.
        EXPECT_EQ(numbers, expected);
    }
}

TEST(CliLocust, AWorkerKilledAndReplacedNeverRepeatsANumber)
{
    if (!HaveLocust())
        GTEST_SKIP() << "locust is not installed (scripts/setup-deps installs python3-locust)";
    TestHttpServer server;
    Started cli = StartCli({"loadtest", "--url", server.url("/wait"), "--param", "n=", "--auto", "n", "--success", "ok",
                            "--threads", "40", "--locust-workers", "2", "--spawn-rate", "10"});
    // With two workers, three children are awaited; the one whose arguments contain --worker is
    // the one killed.
    const std::vector<Child> children = WaitForChildren(cli.process->processId(), 3);
    ASSERT_EQ(children.size(), 3u);
    const auto worker = std::find_if(children.begin(), children.end(),
                                     [](const Child& c) { return c.args.contains(QStringLiteral("--worker")); });
    ASSERT_NE(worker, children.end());
    // Requests of the killed worker are in flight (each answer takes 1.5 s).
    QThread::msleep(2500);
    ::kill(pid_t(worker->pid), SIGKILL);
    QThread::msleep(500);
    QProcess replacement;
    replacement.setProcessChannelMode(QProcess::MergedChannels);
    // The replacement runs the killed worker's own command line, so it starts with the same
    // arguments as the worker it replaces.
    replacement.start(worker->args.first(), worker->args.mid(1));
    ASSERT_TRUE(replacement.waitForStarted());

    const CliRun r = cli.Finish();
    // Gives the replacement up to 20 s to end after the main run has finished.
    replacement.waitForFinished(20000);
    std::vector<int> numbers = Numbers(server);
    const std::set<int> unique(numbers.begin(), numbers.end());
    // The set drops repeats, so equal sizes mean no number reached the server twice.
    EXPECT_EQ(unique.size(), numbers.size()) << "a number was posted twice";
    EXPECT_LE(numbers.size(), 40u);
    for (const int n : numbers)
        EXPECT_TRUE(n >= 0 && n < 40) << n;
    // Either every request was counted and the run succeeds, or it ends with code 1 and the
    // planned, sent and counted totals.
    if (r.code == 0) {
        EXPECT_EQ(numbers.size(), 40u);
        EXPECT_EQ(FirstLine(r.out).toStdString(), QStringLiteral("线程数:40 (成功:40/失败:0/异常:0)").toStdString());
    } else {
        // The killed worker's requests in flight are sent but never counted.
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("quorvane-cli: planned 40 requests, sent (\\d+), counted (\\d+)\n"))
                .match(r.err);
        ASSERT_TRUE(m.hasMatch()) << r.err.toStdString();
        const int sent = m.captured(1).toInt();
        const int counted = m.captured(2).toInt();
        // Counted ≤ seen ≤ sent ≤ 40: for example sent 40, 38 seen by the server and 36 counted
        // passes, while 39 counted would fail.
        EXPECT_LE(counted, int(numbers.size()));
        EXPECT_LE(int(numbers.size()), sent);
        EXPECT_LE(sent, 40);
        // Only counted requests appear in the first line, all of them as successes.
        EXPECT_EQ(FirstLine(r.out).toStdString(),
                  QStringLiteral("线程数:%1 (成功:%1/失败:0/异常:0)").arg(counted).toStdString());
    }
}

TEST(CliLocust, AnInterruptStopsStartingWaitsForTheStartedAndCleansUp)
{
    if (!HaveLocust())
        GTEST_SKIP() << "locust is not installed (scripts/setup-deps installs python3-locust)";
    // Each signal gets a fresh server and directory, so the requests and files of one run cannot
    // leak into the next.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TestHttpServer server;
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("rows.csv"));
        Started cli = StartCli({"loadtest", "--url", server.url("/wait"), "--param", "n=", "--auto", "n", "--success",
                                "ok", "--threads", "40", "--locust-workers", "2", "--spawn-rate", "8", "--csv", csv});
        const std::vector<Child> children = WaitForChildren(cli.process->processId(), 3);
        ASSERT_EQ(children.size(), 3u);
        // The working directory is the folder of the --quorvane-summary path on the first child's
        // command line; it must be gone once the run ends.
        const QString work = QFileInfo(Arg(children.front(), "--quorvane-summary")).path();
        // Wait until some requests have reached the server, then interrupt
        // while more users are still to be started.
        QElapsedTimer t;
        t.start();
        while (server.seen().empty() && t.elapsed() < 30000)
            QThread::msleep(20);
        // The extra 300 ms leaves some requests in flight; 40 users at 8 per second need about 5 s
        // to start, so users remain unstarted when the signal arrives.
        QThread::msleep(300);
        ::kill(pid_t(cli.process->processId()), signal);

        const CliRun r = cli.Finish();
        // All three signals end the run with code 130.
        EXPECT_EQ(r.code, 130) << r.err.toStdString();
        const std::size_t sent = server.seen().size();
        EXPECT_GT(sent, 0u);
        // At least one request was sent, and fewer than 40 because no more users were started.
        EXPECT_LT(sent, 40u);
        // Every started request finished and was counted.
        EXPECT_EQ(FirstLine(r.out).toStdString(),
                  QStringLiteral("线程数:%1 (成功:%1/失败:0/异常:0)").arg(sent).toStdString());
        EXPECT_TRUE(r.out.contains(QStringLiteral("\n已停止: 已执行 %1 / 计划 40\n").arg(sent))) << r.out.toStdString();
        QFile rows(csv);
        ASSERT_TRUE(rows.open(QIODevice::ReadOnly));
        // The header plus one line per request; rows end in CR LF, so counting '\n' counts each
        // line once.
        EXPECT_EQ(rows.readAll().count('\n'), qsizetype(sent) + 1);
        for (const Child& child : children)
            EXPECT_FALSE(Alive(child.pid)) << child.args.join(' ').toStdString();
        EXPECT_FALSE(work.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(work)) << work.toStdString();
    }
}

TEST(CliLocust, ASecondInterruptEndsAtOnceAndChildrenDieWithTheirParent)
{
    if (!HaveLocust())
        GTEST_SKIP() << "locust is not installed (scripts/setup-deps installs python3-locust)";
    TestHttpServer server;
    // Shared by both blocks; without --success the output is not checked against any text.
    const QStringList args = {"loadtest",  "--url", server.url("/wait"), "--param", "n=",           "--auto", "n",
                              "--threads", "40",    "--locust-workers",  "2",       "--spawn-rate", "8"};
    {
        Started cli = StartCli(args);
        const std::vector<Child> children = WaitForChildren(cli.process->processId(), 3);
        ASSERT_EQ(children.size(), 3u);
        const QString work = QFileInfo(Arg(children.front(), "--quorvane-summary")).path();
        QElapsedTimer t;
        t.start();
        while (server.seen().empty() && t.elapsed() < 30000)
            QThread::msleep(20);
        ::kill(pid_t(cli.process->processId()), SIGINT);
        QThread::msleep(200);
        ::kill(pid_t(cli.process->processId()), SIGINT);
        QElapsedTimer ending;
        ending.start();
        const CliRun r = cli.Finish(20000);
        EXPECT_LT(ending.elapsed(), 5000); // the started requests (1.5 s each) were not waited for
        EXPECT_EQ(r.code, 130);
        for (const Child& child : children)
            EXPECT_FALSE(Alive(child.pid));
        EXPECT_FALSE(QFileInfo::exists(work)) << work.toStdString();
    }
    {
        // quorvane-cli killed outright: master and workers end with it.
        Started cli = StartCli(args);
        const std::vector<Child> children = WaitForChildren(cli.process->processId(), 3);
        ASSERT_EQ(children.size(), 3u);
        // QProcess::kill sends SIGKILL, so the command gets no chance to stop its children; they
        // must end on their own.
        cli.process->kill();
        cli.process->waitForFinished();
        QElapsedTimer t;
        t.start();
        bool anyAlive = true;
        // Polls every 50 ms for up to 5 s; anyAlive stays true if time runs out while a child is
        // still alive.
        while (anyAlive && t.elapsed() < 5000) {
            anyAlive = false;
            for (const Child& child : children)
                anyAlive = anyAlive || Alive(child.pid);
            QThread::msleep(50);
        }
        EXPECT_FALSE(anyAlive);
    }
}

TEST(CliLocust, TheSmallerThingsAreAsOnALocalRun)
{
    if (!HaveLocust())
        GTEST_SKIP() << "locust is not installed (scripts/setup-deps installs python3-locust)";
    QTemporaryDir dir;
    // No file name: refused, nothing written.
    const CliRun empty = RunCli({"loadtest", "--url", "http://127.0.0.1/", "--locust-export", ""});
    EXPECT_EQ(empty.code, 2);
    EXPECT_TRUE(empty.err.contains(QStringLiteral("--locust-export needs the name of the file to write")))
        << empty.err.toStdString();
    // The spawn rate given is the one in the file and in the commands shown.
    const QString file = dir.filePath(QStringLiteral("rate.py"));
    const CliRun rate = RunCli(
        {"loadtest", "--url", "http://127.0.0.1/", "--threads", "50", "--spawn-rate", "7", "--locust-export", file});
    EXPECT_EQ(rate.code, 0) << rate.err.toStdString();
    // The command shown on stderr names the script by its file name alone and repeats -u 50 and -r
    // 7.
    EXPECT_TRUE(rate.err.contains(QStringLiteral("  locust -f rate.py --headless -u 50 -r 7\n")))
        << rate.err.toStdString();
    QFile script(file);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    // The script carries the same user count and spawn rate as the command line.
    EXPECT_TRUE(script.readAll().contains("--expect-workers 3 -u 50 -r 7\n"));

    // A million users on one local worker would need about 61 GB: refused
    // before Locust starts, with what it needs and what the machine has.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    const bool smallMachine = meminfo.open(QIODevice::ReadOnly) && [&] {
        for (const QByteArray& line : meminfo.readAll().split('\n'))
            if (line.startsWith("MemAvailable:"))
                return line.mid(13).trimmed().split(' ').value(0).toLongLong() < 62700LL * 1024;
        return false;
    }();
    // Only when less memory than that is available is the refusal expected, so larger machines
    // skip this check.
    if (smallMachine) {
        const CliRun huge =
            RunCli({"loadtest", "--url", "http://127.0.0.1/", "--threads", "1000000", "--locust-workers", "1"});
        EXPECT_EQ(huge.code, 2);
        EXPECT_TRUE(huge.err.contains(QStringLiteral("1000000 Locust users on 1 local workers need about 62700 MB")))
            << huge.err.toStdString();
    }

    // A host that does not resolve ends the run as a local run ends it.
    const QStringList unresolved = {"loadtest", "--url", "http://nosuch.invalid/", "--threads", "2"};
    const CliRun local = RunCli(unresolved);
    // The same arguments plus one Locust worker, given the longer Locust timeout.
    const CliRun onLocust = RunCli(unresolved + QStringList{"--locust-workers", "1"}, kLocustTimeoutMs);
    EXPECT_EQ(local.code, 1);
    EXPECT_EQ(onLocust.code, 1);
    // The Locust run must end with the same code and the exact same stderr as the local run.
    EXPECT_EQ(onLocust.err, local.err);

    // The CSV on a full disk: the old file stays whole.
    TestHttpServer server;
    const QString csv = dir.filePath(QStringLiteral("rows.csv"));
    {
        // The block closes the file, so "old rows\n" is on disk before the run.
        QFile old(csv);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old rows\n");
    }
    CliRun full;
    {
        // Room for the locustfile, not for 3000 rows.
        FileSizeLimit limit(96 * 1024);
        ASSERT_TRUE(limit.active());
        full = RunCli({"loadtest", "--url", server.url("/ok"), "--param", "n=", "--auto", "n", "--threads", "3000",
                       "--spawn-rate", "3000", "--success", "ok", "--locust-workers", "1", "--csv", csv},
                      kLocustTimeoutMs);
    }
    EXPECT_TRUE(full.err.contains(QStringLiteral("CSV"))) << full.err.toStdString();
    EXPECT_EQ(full.code, 2) << full.err.toStdString();
    QFile kept(csv);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The refused write leaves the earlier contents byte for byte.
    EXPECT_EQ(kept.readAll(), QByteArray("old rows\n"));
}
