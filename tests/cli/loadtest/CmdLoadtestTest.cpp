#include "LocalServers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sys/wait.h>

namespace {

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

QString Quote(const QString& arg)
{
    QString q = arg;
    q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Runs quorvane-cli with the arguments; stderr goes through a temporary file.
CliResult RunCli(const QStringList& args)
{
    QTemporaryDir dir;
    const QString errPath = dir.filePath(QStringLiteral("stderr.txt"));
    QString command = Quote(QStringLiteral(QUORVANE_BINARY_DIR "/quorvane-cli"));
    for (const QString& a : args)
        command += QLatin1Char(' ') + Quote(a);
    command += QStringLiteral(" 2>") + Quote(errPath);

    CliResult result;
    FILE* pipe = ::popen(command.toUtf8().constData(), "r");
    if (!pipe)
        return result;
    QByteArray out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, qsizetype(n));
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = QString::fromUtf8(out);
    QFile err(errPath);
    if (err.open(QIODevice::ReadOnly))
        result.err = QString::fromUtf8(err.readAll());
    return result;
}

} // namespace

TEST(CliLoadtest, RefusesBadUsageWithExitTwo)
{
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
        const CliResult r = RunCli(QStringList{"loadtest"} + args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("quorvane-cli: "))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST(CliLoadtest, OneRunPrintsTheStatisticsAndWritesTheResultLog)
{
    TestHttpServer server;
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("result.log"));
    const CliResult r = RunCli({"loadtest", "--url", server.url("/ok"), "--param", "id=A", "--param", "q=x y",
                                "--auto", "id", "--threads", "5", "--success", "ok", "--log", log});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QStringList out = r.out.split(QLatin1Char('\n'));
    ASSERT_GE(out.size(), 6) << r.out.toStdString();
    EXPECT_EQ(out[0], QStringLiteral("线程数:5 (成功:5/失败:0/异常:0)"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^最大耗时: \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")).match(out[1]).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^最小耗时: \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$")).match(out[2]).hasMatch());
    EXPECT_TRUE(out[3].startsWith(QStringLiteral("wall time: ")));
    EXPECT_TRUE(out[4].startsWith(QStringLiteral("requests/s: ")));
    EXPECT_TRUE(out[5].startsWith(QStringLiteral("latency p50: ")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("线程数:5 (成功:5/失败:0/异常:0)\n")));

    std::set<std::string> bodies;
    for (const SeenRequest& s : server.seen())
        bodies.insert(s.body);
    EXPECT_EQ(bodies, (std::set<std::string>{"id=A0&q=x%20y", "id=A1&q=x%20y", "id=A2&q=x%20y", "id=A3&q=x%20y",
                                             "id=A4&q=x%20y"}));

    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 5);
    for (const QString& line : lines)
        EXPECT_TRUE(line.endsWith(QStringLiteral("  结果:{\"ok\":true}"))) << line.toStdString();
}
