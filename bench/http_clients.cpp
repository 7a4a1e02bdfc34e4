// Per-request cost of the HTTP clients a load-test worker could use, each
// used the engine's way: N requests (default 4000) started at once, each on a
// short-lived thread of its own with the worker's stack size, each with a
// fresh client that posts a small form once with Connection: close, and each
// handing its outcome to a second short-lived thread (the log writer).
//
//   bench_http_clients [--requests N] [--rounds R] [--url http://HOST:PORT/]
//                      [--only KIND[,KIND...]]
//
// Kinds:
//   threads     no request at all: the worker and log-writer threads alone,
//               the floor of this design
//   raw         connect, one write, read until the server closes: the floor
//               of a request on a thread (no limits, no parsing)
//   curl        the engine's libcurl client as it is configured today
//   curl-lean   one libcurl easy handle with as few options as the engine's
//               request allows (no reset, no header or error callbacks)
//   httplib     cpp-httplib's client (keep-alive off, the engine's headers)
//   plain       the engine's own HTTP/1.0 client for http:// URLs
//   engine      a whole run of the load engine (TLoadTestRun, as quorvane-cli
//               loadtest drives it): what the engine adds around the client
//
// Without --url a loopback server runs in a child process (epoll, answers
// every request with {"ok":true} and closes). Prints for each kind the median
// wall time, the time until the last thread was started, wall and CPU
// microseconds per request, and how many answers held
// "ok". System calls per request: run one kind under `strace -c -f` with
// fewer requests, e.g. `strace -c -f -o calls.txt bench_http_clients
// --requests 500 --rounds 1 --only plain --url http://127.0.0.1:PORT/`
// (with --url, so that the server's calls are not counted).

#include "BenchSupport.h"
#include "core/loadtest/CurlHttpClient.h"
#include "core/loadtest/DetachedThread.h"
#include "core/loadtest/LoadTestRun.h"
#include "core/loadtest/PlainHttpClient.h"
#include "core/loadtest/RunStats.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// --- loopback server (child process) -----------------------------------------

[[noreturn]] void RunServer(int listener)
{
    static const char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                                  "Connection: close\r\n\r\n{\"ok\":true}";
    const int ep = ::epoll_create1(0);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = listener;
    ::epoll_ctl(ep, EPOLL_CTL_ADD, listener, &ev);
    std::map<int, std::string> pending;
    std::vector<epoll_event> events(512);
    char buf[8192];
    while (true) {
        const int n = ::epoll_wait(ep, events.data(), int(events.size()), -1);
        for (int i = 0; i < n; ++i) {
            const int fd = events[size_t(i)].data.fd;
            if (fd == listener) {
                while (true) {
                    const int c = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
                    if (c < 0)
                        break;
                    epoll_event cev{};
                    cev.events = EPOLLIN;
                    cev.data.fd = c;
                    ::epoll_ctl(ep, EPOLL_CTL_ADD, c, &cev);
                    pending[c];
                }
                continue;
            }
            std::string& in = pending[fd];
            bool done = false;
            while (true) {
                const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
                if (r > 0) {
                    in.append(buf, size_t(r));
                    continue;
                }
                done = r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
                break;
            }
            const size_t end = in.find("\r\n\r\n");
            if (end != std::string::npos) {
                size_t length = 0;
                const char* cl = strcasestr(in.c_str(), "content-length:");
                if (cl && size_t(cl - in.c_str()) < end)
                    length = std::strtoul(cl + 15, nullptr, 10);
                if (in.size() >= end + 4 + length) {
                    (void)!::send(fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL);
                    done = true;
                }
            }
            if (done) {
                ::epoll_ctl(ep, EPOLL_CTL_DEL, fd, nullptr);
                ::close(fd);
                pending.erase(fd);
            }
        }
    }
}

// --- the engine's way of running requests -------------------------------------

struct Tally {
    std::mutex mutex;
    std::condition_variable done;
    int finished = 0;
    int ok = 0;

    void Add(bool good)
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++finished;
        ok += good ? 1 : 0;
        done.notify_all();
    }
};

using Request = std::function<bool()>; // true: the answer held "ok"

struct Figures {
    double wallSeconds = 0;
    double startSeconds = 0; // until the last thread was started
    double cpuSeconds = 0;
    int ok = 0;
};

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A run of the engine itself: its workers, log lines and statistics.
Figures RunEngine(int requests, const QString& url)
{
    const double cpu0 = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    TLoadTestRun run;
    auto sink = std::make_shared<TQueuedLogSink>();
    sink->SetResultLogEnabled(false);
    run.SetLogSink(sink);
    const TLoadTestPlan plan{url, {QStringLiteral("a")}, {QStringLiteral("1")}, {}, QStringLiteral("ok")};
    run.Start(plan, requests);
    const auto started = std::chrono::steady_clock::now();
    while (!run.WaitIdle(std::chrono::milliseconds(100)))
        sink->Take();
    Figures f;
    f.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.startSeconds = std::chrono::duration<double>(started - start).count();
    f.cpuSeconds = CpuSeconds() - cpu0;
    f.ok = int(run.Statistics().SuccessCount);
    sink->Take();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return f;
}

Figures RunOnce(int requests, const Request& request)
{
    Tally tally;
    const double cpu0 = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < requests; ++i) {
        const bool started = StartDetachedThread(
            [&tally, &request] {
                const bool good = request();
                if (!StartDetachedThread([&tally, good] { tally.Add(good); }, kLogWriterStackSize))
                    tally.Add(good);
            },
            kWorkerStackSize);
        if (!started)
            tally.Add(false);
    }
    const auto started = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(tally.mutex);
    tally.done.wait(lock, [&] { return tally.finished == requests; });
    Figures f;
    f.startSeconds = std::chrono::duration<double>(started - start).count();
    f.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.cpuSeconds = CpuSeconds() - cpu0;
    f.ok = tally.ok;
    lock.unlock();
    // Let the log writers' threads end before the next round.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return f;
}

// --- the clients -------------------------------------------------------------------

const QByteArray kBody = "a=1";

void SetEngineHeaders(THttpClient& c)
{
    c.SetHandleRedirects(true);
    c.SetContentType("application/x-www-form-urlencoded");
    c.SetAcceptCharset("UTF-8");
    c.SetAcceptEncoding("UTF-8");
    c.SetAcceptLanguage("UTF-8");
    c.SetFindOnly("ok");
}

bool RawRequest(const sockaddr_in& to, const QByteArray& head)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool good = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0
        && ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL) == head.size()) {
        std::unique_ptr<char[]> buf(new char[4096]);
        std::string in;
        ssize_t n;
        while ((n = ::recv(fd, buf.get(), 4096, 0)) > 0)
            in.append(buf.get(), size_t(n));
        good = in.find("ok") != std::string::npos;
    }
    ::close(fd);
    return good;
}

size_t Discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

bool CurlLean(const QByteArray& url)
{
    CURL* c = curl_easy_init();
    if (!c)
        return false;
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
    headers = curl_slist_append(headers, "Accept-Charset: UTF-8");
    headers = curl_slist_append(headers, "Accept-Encoding: UTF-8");
    headers = curl_slist_append(headers, "Accept-Language: UTF-8");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(kBody.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, kBody.constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Quorvane");
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 4096L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
    const bool good = curl_easy_perform(c) == CURLE_OK;
    curl_easy_cleanup(c);
    curl_slist_free_all(headers);
    return good;
}

bool HttplibRequest(const std::string& host, int port, const std::string& path)
{
    httplib::Client client(host, port);
    client.set_keep_alive(false);
    client.set_connection_timeout(30);
    client.set_read_timeout(120);
    const httplib::Headers headers = {{"Accept-Charset", "UTF-8"},
                                      {"Accept-Encoding", "UTF-8"},
                                      {"Accept-Language", "UTF-8"},
                                      {"User-Agent", "Quorvane"}};
    auto res = client.Post(path, headers, kBody.constData(), size_t(kBody.size()), "application/x-www-form-urlencoded");
    return res && res->body.find("ok") != std::string::npos;
}

bool ClientRequest(std::unique_ptr<THttpClient> client, const QString& url)
{
    SetEngineHeaders(*client);
    try {
        return client->Post(url, kBody) == "ok";
    } catch (const EHttpError&) {
        return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    int requests = 4000;
    int rounds = 5;
    QString url;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--requests" && i + 1 < argc) {
            requests = std::atoi(argv[++i]);
        } else if (a == "--rounds" && i + 1 < argc) {
            rounds = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--url" && i + 1 < argc) {
            url = QString::fromLocal8Bit(argv[++i]);
        } else if (a == "--only" && i + 1 < argc) {
            for (const QByteArray& k : QByteArray(argv[++i]).split(','))
                only.push_back(k.toStdString());
        } else {
            std::fprintf(stderr, "usage: %s [--requests N] [--rounds R] [--url http://HOST:PORT/] [--only KIND,...]\n",
                         argv[0]);
            return 2;
        }
    }
    RaiseOpenFileLimit();
    LimitMallocArenas();
    CurlGlobalInit();

    pid_t server = -1;
    if (url.isEmpty()) {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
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
        server = ::fork();
        if (server == 0)
            RunServer(listener);
        ::close(listener);
        url = QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(addr.sin_port));
    }
    const QUrl parsed(url);
    const std::string host = parsed.host().toStdString();
    const int port = parsed.port(80);
    const std::string path = parsed.path().isEmpty() ? "/" : parsed.path().toStdString();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    ::inet_pton(AF_INET, host.c_str(), &to.sin_addr);
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray rawHead = "POST " + QByteArray::fromStdString(path)
        + " HTTP/1.0\r\nHost: " + parsed.authority().toUtf8()
        + "\r\nUser-Agent: Quorvane\r\nContent-Type: application/x-www-form-urlencoded\r\n"
          "Content-Length: 3\r\nConnection: close\r\n\r\n"
        + kBody;

    const std::vector<std::pair<std::string, Request>> kinds = {
        {"threads", [] { return true; }},
        {"raw", [&] { return RawRequest(to, rawHead); }},
        {"curl", [&] { return ClientRequest(std::make_unique<TCurlHttpClient>(), url); }},
        {"curl-lean", [&] { return CurlLean(urlBytes); }},
        {"httplib", [&] { return HttplibRequest(host, port, path); }},
        {"plain", [&] { return ClientRequest(std::make_unique<TPlainHttpClient>(), url); }},
        {"engine", {}},
    };

    std::printf("%d requests per round, %d round(s), %s; load before: ", requests, rounds, urlBytes.constData());
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        char line[128] = {0};
        if (std::fgets(line, sizeof line, f))
            std::printf("%s", line);
        std::fclose(f);
    }
    std::printf("%-10s %10s %10s %14s %14s %8s\n", "kind", "wall ms", "start ms", "wall us/req", "CPU us/req", "ok");
    for (const auto& [name, request] : kinds) {
        if (!only.empty() && std::find(only.begin(), only.end(), name) == only.end())
            continue;
        std::vector<Figures> all;
        for (int r = 0; r < rounds; ++r)
            all.push_back(request ? RunOnce(requests, request) : RunEngine(requests, url));
        std::sort(all.begin(), all.end(),
                  [](const Figures& a, const Figures& b) { return a.wallSeconds < b.wallSeconds; });
        const Figures& m = all[all.size() / 2];
        std::vector<double> cpu;
        for (const Figures& f : all)
            cpu.push_back(f.cpuSeconds);
        std::sort(cpu.begin(), cpu.end());
        std::printf("%-10s %10.1f %10.1f %14.1f %14.1f %8d\n", name.c_str(), m.wallSeconds * 1e3, m.startSeconds * 1e3,
                    m.wallSeconds * 1e6 / requests, cpu[cpu.size() / 2] * 1e6 / requests, m.ok);
        std::fflush(stdout);
    }
    std::printf("peak RSS of the whole bench: %.1f MB\n", double(PeakRssKb()) / 1024.0);
    if (server > 0) {
        ::kill(server, SIGKILL);
        ::waitpid(server, nullptr, 0);
    }
    return 0;
}
