/*
 * Runs quorvane-cli loadtest as a child process against local servers and checks its exit codes,
 * printed statistics, result log and error breakdown. Usage and address errors must exit 2 (an
 * unresolvable host 1) before any request is sent and without touching an existing log file. A
 * normal run prints the summary lines, writes one log line per request and numbers the --auto
 * parameter per worker. SilentServer and WaitForErr support the interrupt test, which sends SIGINT
 * while the run is under way and expects exit 130. The last test limits the child's file size so
 * that writing the log fails and its cause is reported.
 */
#include "CliRunner.h"
#include "FullDisk.h"
#include "LocalServers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/types.h>

#include <csignal>
#include <set>

TEST(CliLoadtest, RefusesBadUsageWithExitTwo)
{
    // Zero and 4001 threads are both refused, as are a non-number, a missing --url, a --param
    // without '=', a log path in a missing folder and an unknown option.
    const QStringList cases[] = {
        {"--url", "http://127.0.0.1:1/", "--threads", "0"},
        {"--url", "http://127.0.0.1:1/", "--threads", "4001"},
        {"--url", "http://127.0.0.1:1/", "--threads", "many"},
        {"--threads", "3"},
        {"--url", "http://127.0.0.1:1/", "--param", "novalue"},
        {"--url", "http://127.0.0.1:1/", "--log", "/nonexistent-dir/x/log.txt"},
        {"--url", "http://127.0.0.1:1/", "--bogus", "1"},
    };
    for (const QStringList& args : cases) {
        const CliRun r = RunCli(QStringList{"loadtest"} + args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("quorvane-cli: "))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST(CliLoadtest, ARefusedRunChangesNoFileAndABadUrlIsRefusedBeforeAnyWorker)
{
    TestHttpServer server;
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("keep.log"));
    const struct {
        const char* what;
        QStringList args;
        int code;
        QString mention;
    } cases[] = {
        {"a CSV path that cannot be written",
         {"--url", server.url("/ok"), "--csv", "/nonexistent-dir/x.csv"},
         2,
         "/nonexistent-dir/x.csv"},
        {"a host that does not resolve", {"--url", "http://nohost.invalid/"}, 1, "无法解析主机 nohost.invalid"},
        {"a port above 65535",
         {"--url", "http://127.0.0.1:65536/"},
         2,
         "地址 \"http://127.0.0.1:65536/\" 无效: Port number was not a decimal number between 0 and 65535. "
         "请检查测试地址."},
        {"a negative port",
         {"--url", "http://127.0.0.1:-1/"},
         2,
         "Port number was not a decimal number between 0 and 65535"},
        {"a blank in the scheme", {"--url", "ht tp://x"}, 2, "地址 \"ht tp://x\" 无效: "},
        {"a scheme the client does not serve",
         {"--url", QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port())},
         2,
         "只支持 http 和 https, 不支持 \"ftp\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile keep(log);
            // The log is rewritten with known text before each case, so a refusal that opened or
            // truncated it would show in the check below.
            ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
            keep.write("kept\n");
        }
        // The shared arguments include --log, so every case has a log file that a refusal must
        // leave alone.
        const CliRun r = RunCli(QStringList{"loadtest", "--threads", "3", "--success", "ok", "--log", log} + c.args);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.mention)) << r.err.toStdString();
        EXPECT_EQ(r.err.count(QLatin1Char('\n')), 1) << r.err.toStdString();
        QFile keep(log);
        ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
        EXPECT_EQ(keep.readAll(), QByteArray("kept\n"));
    }
    // The server saw no request at all, so even the ftp case on its own port was refused before
    // any worker ran.
    EXPECT_TRUE(server.seen().empty());
}

TEST(CliLoadtest, OneRunPrintsTheStatisticsAndWritesTheResultLog)
{
    TestHttpServer server;
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("result.log"));
    // --auto id makes the id parameter vary per worker: with five threads the bodies carry A0 to
    // A4, and the space in "x y" is sent as %20.
    const CliRun r = RunCli({"loadtest", "--url", server.url("/ok"), "--param", "id=A", "--param", "q=x y", "--auto",
                             "id", "--threads", "5", "--success", "ok", "--log", log});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    const QStringList out = r.out.split(QLatin1Char('\n'));
    ASSERT_GE(out.size(), 6) << r.out.toStdString();
    EXPECT_EQ(out[0], QStringLiteral("线程数:5 (成功:5/失败:0/异常:0)"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^最大耗时: \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")).match(out[1]).hasMatch());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^最小耗时: \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")).match(out[2]).hasMatch());
    EXPECT_TRUE(out[3].startsWith(QStringLiteral("wall time: ")));
    EXPECT_TRUE(out[4].startsWith(QStringLiteral("requests/s: ")));
    EXPECT_TRUE(out[5].startsWith(QStringLiteral("latency p50: ")));
    // The thread count line also goes to stderr, the stream that the interrupt test watches for
    // it.
    EXPECT_TRUE(r.err.contains(QStringLiteral("线程数:5 (成功:5/失败:0/异常:0)\n")));

    // Workers run at once and finish in any order, so the bodies are compared as a set.
    std::set<std::string> bodies;
    for (const SeenRequest& s : server.seen())
        bodies.insert(s.body);
    EXPECT_EQ(
        bodies,
        (std::set<std::string>{"id=A0&q=x%20y", "id=A1&q=x%20y", "id=A2&q=x%20y", "id=A3&q=x%20y", "id=A4&q=x%20y"}));

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One non-empty log line per request, five in all, each ending with the answer's body.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 5);
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(QStringLiteral("  结果:{\"ok\":true}"))) << line.toStdString();
}

namespace {

// A port that takes connections (the kernel completes them) and never answers.
class SilentServer {
public:
    // The socket listens but never reads or replies, so each request stays open until the client
    // gives up or is stopped.
    SilentServer() { fd_ = ListenOnLoopback(4096, port_, "silent server"); }
    ~SilentServer() { ::close(fd_); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Waits until the running process's stderr so far contains `text`.
bool WaitForErr(QProcess& p, QString& err, const QString& text, int timeoutMs = 20000)
{
    // Reads stderr in slices of at most 100 ms until the text appears, the time runs out or the
    // process stops; the text gathered is appended to the caller's err, so later calls keep what
    // came before.
    p.waitForStarted();
    p.setReadChannel(QProcess::StandardError);
    QElapsedTimer clock;
    clock.start();
    while (!err.contains(text) && clock.elapsed() < timeoutMs && p.state() == QProcess::Running) {
        p.waitForReadyRead(100);
        err += QString::fromUtf8(p.readAllStandardError());
    }
    return err.contains(text);
}

} // namespace

TEST(CliLoadtest, CtrlCStopsStartingAndASecondOneEndsAtOnce)
{
    const QString interrupted = QStringLiteral("已中断: 不再启动新的线程");
    {
        // One interrupt: the started requests finish, and the run is not a success.
        TestHttpServer server;
        QProcess p;
        p.start(QStringLiteral(QUORVANE_BINARY_DIR "/quorvane-cli"),
                {"loadtest", "--url", server.url("/wait"), "--threads", "10", "--success", "ok"});
        QString err;
        // The interrupt is sent only once the count line shows the run has begun.
        ASSERT_TRUE(WaitForErr(p, err, QStringLiteral("线程数:"))) << err.toStdString();
        ::kill(pid_t(p.processId()), SIGINT);
        ASSERT_TRUE(p.waitForFinished(20000));
        err += QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        // Exit code 130 marks an interrupted run, even though all ten requests succeeded.
        EXPECT_EQ(p.exitCode(), 130);
        EXPECT_TRUE(err.contains(interrupted)) << err.toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(QStringLiteral("线程数:10 (成功:10/失败:0/异常:0)\n"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("\n已停止: 已执行 10 / 计划 10\n"))) << out.toStdString();
    }
    {
        // Requests that never end: the second interrupt ends the process at once.
        SilentServer silent;
        QProcess p;
        p.start(QStringLiteral(QUORVANE_BINARY_DIR "/quorvane-cli"),
                {"loadtest", "--url", silent.url(), "--threads", "20", "--success", "ok"});
        QString err;
        // Zero finished requests on the count line means the workers are waiting on the silent
        // server.
        ASSERT_TRUE(WaitForErr(p, err, QStringLiteral("线程数:0 ("))) << err.toStdString();
        ::kill(pid_t(p.processId()), SIGINT);
        ASSERT_TRUE(WaitForErr(p, err, interrupted)) << err.toStdString();
        // Still running 500 ms after the first interrupt shows that it waits for requests already
        // started.
        EXPECT_FALSE(p.waitForFinished(500)) << "the first interrupt waits for the started requests";
        QElapsedTimer clock;
        clock.start();
        ::kill(pid_t(p.processId()), SIGINT);
        ASSERT_TRUE(p.waitForFinished(5000));
        // The second interrupt must end the run within two seconds, though no request ever
        // finished.
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 130);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(QStringLiteral("线程数:0 (成功:0/失败:0/异常:0)\n"))) << out.toStdString();
        // With no finished request there are no latencies, so each percentile prints a dash.
        EXPECT_TRUE(out.contains(QStringLiteral("latency p50: -  p90: -  p99: -\n"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("\n已停止: 已执行 0 / 计划 20\n"))) << out.toStdString();
    }
}

// The error breakdown closes the summary: Chinese texts for refusals, status
// lines for error answers, largest count first; none without errors.
TEST(CliLoadtest, ErrorBreakdownAtTheEnd)
{
    TestHttpServer server;
    // A port with nothing listening, so each of the three connects fails and they group into one
    // breakdown line with count 3.
    const int closed = ClosedPort();
    const CliRun refused = RunCli({"loadtest", "--url", QStringLiteral("http://127.0.0.1:%1/x").arg(closed),
                                   "--threads", "3", "--success", "ok"});
    EXPECT_EQ(refused.code, 0) << refused.err.toStdString();
    EXPECT_TRUE(refused.out.endsWith(
        QStringLiteral(
            "\n错误分布:\n  3  无法连接到服务器 (Failed to connect to 127.0.0.1 port %1: Couldn't connect to server)\n")
            .arg(closed)))
        << refused.out.toStdString();

    const CliRun mixed = RunCli({"loadtest", "--url", server.url("/mixed"), "--param", "n=", "--auto", "n", "--threads",
                                 "6", "--success", "ok"});
    EXPECT_TRUE(mixed.out.endsWith(QStringLiteral("\n错误分布:\n  2  HTTP/1.1 500 Internal Server Error\n")))
        << mixed.out.toStdString();
    const CliRun missing = RunCli({"loadtest", "--url", server.url("/missing"), "--threads", "2", "--success", "ok"});
    EXPECT_TRUE(missing.out.endsWith(QStringLiteral("\n错误分布:\n  2  HTTP/1.1 404 Not Found\n")))
        << missing.out.toStdString();

    // A clean run prints neither the breakdown nor the stop line.
    const CliRun fine = RunCli({"loadtest", "--url", server.url("/ok"), "--threads", "2", "--success", "ok"});
    EXPECT_FALSE(fine.out.contains(QStringLiteral("错误分布"))) << fine.out.toStdString();
    EXPECT_FALSE(fine.out.contains(QStringLiteral("已停止"))) << fine.out.toStdString();
}

TEST(CliLoadtest, ALogWriteOnAFullDiskSaysWhy)
{
    TestHttpServer server;
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("result.log"));
    QProcess p;
    // A 100-byte limit on the child's files makes writing the result log fail partway through the
    // run.
    LimitChildFileSize(p, 100);
    p.start(QStringLiteral(QUORVANE_BINARY_DIR "/quorvane-cli"),
            {"loadtest", "--url", server.url("/ok"), "--threads", "5", "--success", "ok", "--log", log});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("writing the log file %1 failed: File too large").arg(log)))
        << err.toStdString();
    // The message must give the real cause from the failed write, not a generic error text.
    EXPECT_FALSE(err.contains(QStringLiteral("Unknown error"))) << err.toStdString();
}
