// The status of a running load test: on a terminal one line rewritten in
// place, with a bar of finished workers and the rate.

#include "LocalServers.h"
#include "cli/LoadtestProgress.h"

#include <QStringList>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TRunStatsSnapshot Counts(int requests, int successes, int failures, int errors)
{
    TRunStatsSnapshot s;
    s.RequestCount = requests;
    s.SuccessCount = successes;
    s.FailureCount = failures;
    s.ErrorCount = errors;
    return s;
}

// Runs quorvane-cli with its stderr on a terminal `columns` wide; returns
// what the terminal received (stdout goes nowhere).
std::string RunOnTerminal(const QStringList& args, int columns)
{
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = 24;
    int master = -1;
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(a.toUtf8());
    std::vector<char*> argv{const_cast<char*>(QUORVANE_BINARY_DIR "/quorvane-cli")};
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    EXPECT_GT(pid, 0);
    std::string seen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break; // EIO once the program has ended
        seen.append(buffer, size_t(n));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << seen;
    return seen;
}

} // namespace

TEST(LoadtestProgress, LineFitsTheTerminalBarFirstThenRate)
{
    const TRunStatsSnapshot half = Counts(2000, 1990, 10, 3);
    const struct {
        TRunStatsSnapshot s;
        int columns;
        const char* line;
    } cases[] = {
        {half, 120, "线程数:2000 (成功:1990/失败:10/异常:3)  [###############...............] 2000/4000  1234/s"},
        {half, 80, "线程数:2000 (成功:1990/失败:10/异常:3)  [#########..........] 2000/4000  1234/s"},
        {half, 60, "线程数:2000 (成功:1990/失败:10/异常:3)  2000/4000  1234/s"},
        {half, 40, "线程数:2000 (成功:1990/失败:10/异常:3)"},
        {Counts(4000, 4000, 0, 0), 120,
         "线程数:4000 (成功:4000/失败:0/异常:0)  [##############################] 4000/4000  1234/s"},
        {Counts(0, 0, 0, 0), 80, "线程数:0 (成功:0/失败:0/异常:0)  [.............................] 0/4000  1234/s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        EXPECT_EQ(ProgressLineText(c.s, 4000, 1234.4, c.columns).toStdString(), c.line);
    }
}

TEST(LoadtestProgress, OnATerminalTheLineIsRewrittenInPlace)
{
    TestHttpServer server;
    // Three requests of 1.5 s: a few updates of the line before the end.
    const std::string seen =
        RunOnTerminal({"loadtest", "--url", server.url("/wait"), "--threads", "3", "--success", "ok"}, 100);
    EXPECT_NE(seen.find("\r线程数:0 (成功:0/失败:0/异常:0)  [..............................] 0/3  0/s\x1b[K"),
              std::string::npos)
        << seen;
    const std::string last = "\r线程数:3 (成功:3/失败:0/异常:0)  [##############################] 3/3  ";
    const size_t at = seen.rfind(last);
    ASSERT_NE(at, std::string::npos) << seen;
    // One line in all: the terminal's only line break ends the closing status.
    EXPECT_EQ(seen.find('\n'), seen.size() - 1) << seen;
    EXPECT_EQ(seen.substr(seen.size() - 5), "\x1b[K\r\n") << seen;
}
