// Peak memory of a load test against big answers: N workers (default 4000)
// post once each to a loopback server that answers every request with the
// same body of K kilobytes (default 2048). The server runs in a child
// process, so the figure is the engine's own: the peak resident set of this
// process (getrusage), printed with the wall time and the counts.
//
//   bench_loadtest_answers [--threads N] [--answer-kb K] [--log] [--curl]
//
// --log keeps the result log on, drained every 500 ms as quorvane-cli
// loadtest --log does (the lines are thrown away here). --curl makes every
// request through the libcurl client instead of the engine's default one.

#include "BenchSupport.h"
#include "core/loadtest/CurlHttpClient.h"
#include "core/loadtest/LoadTestRun.h"
#include "core/loadtest/RunStats.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Reads the request (headers and a Content-Length body), sends the answer, closes.
void Serve(int fd, const std::string& answer)
{
    std::string in;
    char buf[4096];
    size_t need = std::string::npos;
    while (true) {
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        in.append(buf, size_t(n));
        const size_t end = in.find("\r\n\r\n");
        if (end != std::string::npos && need == std::string::npos) {
            size_t length = 0;
            const size_t at = in.find("Content-Length:");
            if (at != std::string::npos && at < end)
                length = std::strtoul(in.c_str() + at + 15, nullptr, 10);
            need = end + 4 + length;
        }
        if (need != std::string::npos && in.size() >= need)
            break;
    }
    size_t sent = 0;
    while (sent < answer.size()) {
        const ssize_t n = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    ::close(fd);
}

[[noreturn]] void RunServer(int listener, size_t bodyBytes)
{
    std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: "
        + std::to_string(bodyBytes + 2) + "\r\n\r\n" + std::string(bodyBytes, 'x') + "ok";
    while (true) {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        std::thread([fd, &answer] { Serve(fd, answer); }).detach();
    }
}

} // namespace

int main(int argc, char** argv)
{
    int threads = 4000;
    long answerKb = 2048;
    bool withLog = false;
    bool curl = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--threads" && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else if (a == "--answer-kb" && i + 1 < argc)
            answerKb = std::atol(argv[++i]);
        else if (a == "--log")
            withLog = true;
        else if (a == "--curl")
            curl = true;
        else {
            std::fprintf(stderr, "usage: %s [--threads N] [--answer-kb K] [--log] [--curl]\n", argv[0]);
            return 2;
        }
    }
    RaiseOpenFileLimit();

    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 8192) != 0) {
        std::perror("listen");
        return 1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    const pid_t server = ::fork();
    if (server == 0)
        RunServer(listener, size_t(answerKb) * 1024);
    ::close(listener);

    const long before = PeakRssKb();
    TLoadTestRun run;
    auto sink = std::make_shared<TQueuedLogSink>();
    sink->SetResultLogEnabled(withLog);
    run.SetLogSink(sink);
    if (curl)
        run.SetClientFactory([] { return std::unique_ptr<THttpClient>(new TCurlHttpClient); });
    QElapsedTimer sinceDrain;
    sinceDrain.start();
    auto drain = [&] {
        if (sinceDrain.elapsed() >= 500) {
            sinceDrain.restart();
            for (const QString& line : sink->Take().result)
                (void)line.toUtf8(); // what writing the log file costs
        }
    };
    const TLoadTestPlan plan{QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(addr.sin_port)),
                             {QStringLiteral("user")},
                             {QStringLiteral("u")},
                             QStringLiteral("user"),
                             QStringLiteral("ok")};
    QElapsedTimer wall;
    wall.start();
    run.Start(plan, threads, drain);
    while (!run.WaitIdle(std::chrono::milliseconds(100)))
        drain();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    sink->Take();

    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);

    const TRunStatsSnapshot s = run.Statistics();
    std::printf("workers: %d  answer: %ld KB  result log: %s  client: %s\n", threads, answerKb, withLog ? "on" : "off",
                curl ? "libcurl" : "default");
    std::printf("%s\n", StatusText(s).toUtf8().constData());
    std::printf("wall time: %.3f s\n", seconds);
    std::printf("peak RSS: %.1f MB (%.1f MB before the run)\n", double(PeakRssKb()) / 1024.0, double(before) / 1024.0);
    return 0;
}
