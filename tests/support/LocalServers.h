#pragma once
// Servers on 127.0.0.1 that the load-test tests start and stop themselves.

#include "ClosedPort.h"

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A listening socket on 127.0.0.1 at a port the kernel picks; its port goes
// into `port`. Throws with `who` named when no socket can be had.
inline int ListenOnLoopback(int backlog, int& port, const char* who)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error(std::string(who) + ": no socket");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// What the test server saw of one request.
struct SeenRequest {
    std::string path;
    std::string version;
    std::string body;
    std::string contentType;
    std::string acceptCharset;
    std::string acceptEncoding;
    std::string acceptLanguage;
    std::string host;
};

// An HTTP server with a few fixed answers:
//   /ok        {"ok":true}
//   /plain     a body without the word ok
//   /err500    status 500 with the body {"ok":true}
//   /redirect  302 to /ok
//   /slow      {"ok":true} after 300 ms
//   /mixed     by the number N at the end of the body (n=N, the
//              auto-increment parameter n with an empty value): N % 3 == 0
//              {"ok":true}, 1 a body without ok, 2 status 500
//   /huge      9 MB of "x" followed by "ok"
//   /wait      {"ok":true} after 1500 ms
class TestHttpServer {
public:
    TestHttpServer()
    {
        auto ok = [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("{\"ok\":true}", "application/json");
        };
        server_.Post("/ok", ok);
        server_.Get("/ok", ok);
        server_.Post("/plain", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("nothing here", "text/plain");
        });
        server_.Post("/err500", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = 500;
            res.set_content("{\"ok\":true}", "application/json");
        });
        server_.Post("/redirect", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_redirect("/ok", 302);
        });
        server_.Post("/slow", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            res.set_content("{\"ok\":true}", "application/json");
        });
        server_.Post("/mixed", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            const std::size_t digits = req.body.find_last_not_of("0123456789") + 1;
            const int n = digits < req.body.size() ? std::stoi(req.body.substr(digits)) : 0;
            if (n % 3 == 0) {
                res.set_content("{\"ok\":true}", "application/json");
            } else if (n % 3 == 1) {
                res.set_content("nothing here", "text/plain");
            } else {
                res.status = 500;
                res.set_content("{\"ok\":true}", "application/json");
            }
        });
        server_.Post("/wait", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            res.set_content("{\"ok\":true}", "application/json");
        });
        server_.Post("/huge", [this](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(std::string(9 * 1024 * 1024, 'x') + "ok", "text/plain");
        });
        server_.set_keep_alive_max_count(1);
        server_.new_task_queue = [] { return new httplib::ThreadPool(32); };
        server_.set_socket_options([this](socket_t sock) {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
            socket_ = sock;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0)
            throw std::runtime_error("test server: no port");
        // The library listens with a tiny backlog; thousands of simultaneous
        // connects need a long one (listening again only changes the backlog).
        ::listen(socket_, 4096);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestHttpServer()
    {
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromLatin1(path));
    }
    std::vector<SeenRequest> seen()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    void record(const httplib::Request& req)
    {
        SeenRequest s{req.path,
                      req.version,
                      req.body,
                      req.get_header_value("Content-Type"),
                      req.get_header_value("Accept-Charset"),
                      req.get_header_value("Accept-Encoding"),
                      req.get_header_value("Accept-Language"),
                      req.get_header_value("Host")};
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(std::move(s));
    }

    httplib::Server server_;
    int port_ = 0;
    socket_t socket_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<SeenRequest> seen_;
};

// A server on 127.0.0.1 that hands every connection it accepts to `serve`,
// one after another, on its own thread; `serve` closes the connection.
class AcceptingServer {
public:
    AcceptingServer(int backlog, const char* who, std::function<void(int client)> serve) : serve_(std::move(serve))
    {
        fd_ = ListenOnLoopback(backlog, port_, who);
        thread_ = std::thread([this] { run(); });
    }
    ~AcceptingServer()
    {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }

private:
    void run()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client >= 0)
                serve_(client);
        }
    }

    std::function<void(int)> serve_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A listening socket that accepts every connection and resets it at once.
class ResettingServer : public AcceptingServer {
public:
    ResettingServer()
        : AcceptingServer(4096, "resetting server", [](int client) {
              linger hard{1, 0};
              ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
              ::close(client);
          })
    {
    }
};
