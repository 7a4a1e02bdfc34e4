// The plain HTTP client against scripted answers on 127.0.0.1: each case is
// sent once through the libcurl client and once through the plain client,
// and both must give the same outcome (body or error text, status, dropped
// bytes) and put the same bytes on the wire; the outcome is also compared
// with the text expected.

#include "LocalServers.h"
#include "core/base/TextUtil.h"
#include "core/loadtest/CurlHttpClient.h"
#include "core/loadtest/LoadTestRun.h"
#include "core/loadtest/LocustScript.h"
#include "core/loadtest/PlainHttpClient.h"
#include "core/loadtest/RequestOutcome.h"
#include "core/loadtest/RequestTarget.h"
#include "core/loadtest/RunStats.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>

using namespace std::chrono_literals;

namespace {

// A server on 127.0.0.1 that reads each request (headers and a
// Content-Length body), records its bytes and answers from a script chosen by
// the request's path. A script is sent as it stands, except that "|" sends
// what came before it and pauses 30 ms (so the answer arrives in pieces), a
// final "<reset>" resets the connection and a final "<hang>" keeps it open
// without answering more until the server stops.
class ScriptedServer {
public:
    // The address is zeroed, so the port is 0 and the kernel picks a free one. With a backlog of 0
    // no acceptor thread starts, so the listener queues connections but never accepts them. The
    // backlog test relies on this.
    explicit ScriptedServer(std::map<std::string, std::string> scripts, int backlog = 64) : scripts_(std::move(scripts))
    {
        // SOCK_CLOEXEC keeps the listening socket out of processes started with exec, such as the
        // Python run by the locustfile test.
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The fd_ check comes first, so bind and listen never run on a failed socket. Any of the
        // three failures throws, and no thread has been started yet.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, backlog) != 0)
            throw std::runtime_error("scripted server: no socket");
        // Reading the address back gives the port the kernel chose, because it was bound with port
        // 0.
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // With a backlog of 0 no thread is started, which is why the destructor checks joinable().
        if (backlog > 0)
            acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    // Shutdown order: set stop_ under the lock, wake any hanging Serve, then join the acceptor.
    // Only after that are connections_ joined, because only the acceptor appends to connections_.
    // Once it has stopped, the vector can no longer grow while it is walked. The listening socket
    // closes last.
    ~ScriptedServer()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        // This wakes connections waiting in the "<hang>" branch, so they close at once instead of
        // after their 30 s wait.
        stopped_.notify_all();
        if (acceptor_.joinable())
            acceptor_.join();
        for (std::thread& t : connections_)
            t.join();
        ::close(fd_);
    }

    int port() const { return port_; }
    QString url(const std::string& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromStdString(path));
    }
    // Returns every request recorded so far and leaves the list empty. Each Send therefore sees
    // only the requests of its own call.
    std::vector<std::string> TakeRequests()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(requests_, {});
    }

private:
    // Runs on the acceptor thread. The 20 ms poll lets the loop see stop_ within about 20 ms
    // instead of blocking in accept. connections_ is changed here without the lock, which is sound
    // only because the destructor joins this thread before reading it.
    void AcceptLoop()
    {
        while (true) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_)
                    return;
            }
            // The short timeout keeps shutdown quick. A timeout or a poll error both simply go
            // round again.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client >= 0)
                connections_.emplace_back([this, client] { Serve(client); });
        }
    }

    // Runs on its own thread per connection. It reads until the header block and the
    // Content-Length body are complete, records the bytes, picks a script by the request target,
    // plays the script and closes.
    void Serve(int fd)
    {
        std::string in;
        char buf[4096];
        // need stays npos until the blank line ending the headers arrives. After that it is the
        // total byte count of headers plus body.
        std::size_t need = std::string::npos;
        while (need == std::string::npos || in.size() < need) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // End of stream or a receive error stops reading. Whatever arrived so far is still
            // recorded and answered.
            if (n <= 0)
                break;
            in.append(buf, std::size_t(n));
            const std::size_t end = in.find("\r\n\r\n");
            // need is computed once, at the first read that contains the header terminator. Later
            // reads only extend `in` up to it.
            if (end != std::string::npos && need == std::string::npos) {
                std::size_t length = 0;
                // The match is exact in spelling and case, and only counts before the end of the
                // headers. stoul reads the leading digits. For example, headers ending at offset
                // 200 with "Content-Length: 11" give need = 200 + 4 + 11 = 215.
                const std::size_t at = in.find("Content-Length: ");
                if (at != std::string::npos && at < end)
                    length = std::stoul(in.substr(at + 16));
                need = end + 4 + length;
            }
        }
        // The target is the text between the first two spaces of the request line. "POST /ok?x=1
        // HTTP/1.0" gives "/ok?x=1".
        const std::size_t space = in.find(' ');
        const std::string target = in.substr(space + 1, in.find(' ', space + 1) - space - 1);
        std::string script;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(in);
            // An exact match on path and query is tried first. Then the query is cut at '?', so
            // "/ok?x=1" is served by "/ok". A path with no script gets an empty 404.
            auto it = scripts_.find(target);
            if (it == scripts_.end())
                it = scripts_.find(target.substr(0, target.find('?')));
            script = it != scripts_.end() ? it->second : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        }
        // Plays the script piece by piece, splitting at each '|'. The last piece is the text after
        // the final '|', or the whole script if there is no '|'.
        std::size_t from = 0;
        while (true) {
            const std::size_t bar = script.find('|', from);
            std::string piece = script.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            // The markers count only at the very end of a piece. "abcde<hang>" sends "abcde" and
            // then waits, and "ok|<reset>" sends "ok" and then resets in its second piece.
            const bool reset = piece.size() >= 7 && piece.compare(piece.size() - 7, 7, "<reset>") == 0;
            const bool hang = piece.size() >= 6 && piece.compare(piece.size() - 6, 6, "<hang>") == 0;
            if (reset || hang)
                piece.resize(piece.size() - (reset ? 7 : 6));
            // An empty piece, such as a script that is only "<reset>", sends nothing. MSG_NOSIGNAL
            // turns a write to a closed peer into an error return instead of SIGPIPE.
            if (!piece.empty())
                (void)!::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
            if (reset) {
                // Linger on with a zero timeout makes the close below send RST instead of FIN. The
                // client then reports "Connection reset by peer".
                linger hard{1, 0};
                ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                break;
            }
            if (hang) {
                std::unique_lock<std::mutex> lock(mutex_);
                // Waits until the destructor sets stop_, or 30 s at most. The predicate guards
                // against spurious wakeups and against a stop that happened before the wait began.
                stopped_.wait_for(lock, 30s, [this] { return stop_; });
                break;
            }
            if (bar == std::string::npos)
                break;
            // The pause between pieces makes the client receive each piece in a separate read.
            // This exercises the parsing of answers split at any point.
            std::this_thread::sleep_for(30ms);
            from = bar + 1;
        }
        ::close(fd);
    }

    // Read under mutex_ in Serve and never changed after construction.
    std::map<std::string, std::string> scripts_;
    int fd_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    // One thread per accepted connection, all joined in the destructor.
    std::vector<std::thread> connections_;
    // Guards stop_ and requests_, and is the mutex that stopped_ waits on.
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::vector<std::string> requests_;
};

struct Outcome {
    // Defaulted equality compares all four fields. The two clients must therefore agree on text,
    // status, dropped bytes and the raw bytes the server received.
    QString text; // the body, or "error: " and the error text with its milliseconds as N
    int status = 0;
    qint64 dropped = 0;
    // The raw bytes of each request the server read during one Send, in arrival order.
    std::vector<std::string> requests;

    bool operator==(const Outcome&) const = default;
};

// Printed by gtest when a comparison fails. Requests are percent-encoded except for the listed
// characters, so CR, LF and other control bytes show up visibly.
std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << '"' << o.text.toStdString() << "\" status " << o.status << " dropped " << o.dropped << ", "
        << o.requests.size() << " request(s)";
    for (const std::string& r : o.requests)
        out << "\n  " << QByteArray::fromStdString(r).toPercentEncoding(" /:;=,.*-_").toStdString();
    return out;
}

// Connect and timeout texts carry elapsed times that differ between runs and clients. "after 12
// ms" becomes "after N ms", and "after 305 milliseconds" becomes "after N milliseconds".
QString Masked(QString text)
{
    static const QRegularExpression ms(QStringLiteral("\\d+ (ms|milliseconds)"));
    return text.replace(ms, QStringLiteral("N \\1"));
}

struct ClientSetup {
    THttpLimits limits;
    // The same rule applies to resolved: an empty value leaves the client's default in place.
    QByteArray findOnly; // empty: keep the answer
    TResolvedHost resolved;
};

// Both clients get identical settings, so the test can require byte-identical requests from them.
void Prepare(THttpClient& c, const ClientSetup& setup)
{
    c.SetHandleRedirects(true);
    c.SetContentType("application/x-www-form-urlencoded");
    c.SetAcceptCharset("UTF-8");
    c.SetAcceptEncoding("UTF-8");
    c.SetAcceptLanguage("UTF-8");
    if (!setup.findOnly.isEmpty())
        c.SetFindOnly(setup.findOnly);
    if (!setup.resolved.IsEmpty())
        c.SetResolvedHost(setup.resolved);
}

// The body "a=1&b=x%20y" is 11 bytes, matching the Content-Length: 11 in the expected request.
// Status and dropped bytes are read after an error too, so a failure still reports the status seen
// before it.
Outcome Send(THttpClient& c, ScriptedServer& server, const QString& url)
{
    Outcome o;
    try {
        // Latin-1 maps each byte to one character, so any body round-trips unchanged for
        // comparison.
        o.text = QString::fromLatin1(c.Post(url, "a=1&b=x%20y"));
    } catch (const EHttpError& e) {
        o.text = QStringLiteral("error: ") + Masked(e.message());
    }
    o.status = c.LastStatus();
    o.dropped = c.DroppedAnswerBytes();
    o.requests = server.TakeRequests();
    return o;
}

// Sends `url` through both clients; checks that they agree and returns the
// plain client's outcome. `handedOver`: whether the plain client is expected
// to give the request (or the rest of its redirects) to libcurl.
Outcome BothWays(ScriptedServer& server, const QString& url, const ClientSetup& setup = {}, bool handedOver = false)
{
    // libcurl goes first. Its requests are taken inside its Send, so the plain client's Send
    // afterwards sees only its own bytes. Each client is fresh, so no connection or state carries
    // over between cases.
    TCurlHttpClient curl(setup.limits);
    Prepare(curl, setup);
    const Outcome expected = Send(curl, server, url);
    TPlainHttpClient plain(setup.limits);
    Prepare(plain, setup);
    const Outcome got = Send(plain, server, url);
    // The libcurl outcome includes its request bytes. The check therefore covers the wire as well
    // as the answer.
    EXPECT_EQ(got, expected) << url.toStdString();
    // HandedOver is checked on every call. A case must state whether it expects the plain client
    // to pass the request on.
    EXPECT_EQ(plain.HandedOver(), handedOver) << url.toStdString();
    return got;
}

// The body {"ok":true} is 11 bytes, as its Content-Length says.
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n{\"ok\":true}";

} // namespace

TEST(PlainHttpClient, AnswersAsTheLibcurlClientDoes)
{
    // Each script probes one parsing rule: pieces split mid-token, chunk extensions and trailers,
    // close-delimited bodies, bare LF line ends, interim 100 answers, bodies on 204, malformed
    // status lines and lengths, cut chunks, resets and NUL bytes.
    ScriptedServer server({
        {"/ok", kOk},
        {"/pieces", "HT|TP/1.1 200 OK\r|\nContent-Le|ngth: 11\r\n|\r\n{\"ok\"|:true}"},
        {"/chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\nhel|lo\r\n6 \r\n world\r\n"
         "0\r\nX-Trailer: 1\r\n\r\n"},
        {"/close", "HTTP/1.0 200 OK\r\nServer: x\r\n\r\nuntil| close"},
        {"/statusonly", "HTTP/1.1 200 OK\r\n"},
        {"/lf", "HTTP/1.0 200 OK\nContent-Length: 4\n\nbody"},
        {"/http2", "HTTP/2 200\r\n\r\nbody"},
        {"/continue", "HTTP/1.1 100 Continue\r\n\r\n|HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"},
        {"/204", "HTTP/1.1 204 No Content\r\nContent-Length: 4\r\n\r\nbody"},
        {"/500", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 11\r\n\r\n{\"ok\":true}"},
        {"/404", "HTTP/1.1 404 Not Found  \r\n\r\n"},
        {"/empty", ""},
        {"/partstatus", "HTTP/1.1 200 OK"},
        {"/http09", "hello world\r\n"},
        {"/badstatus", "HTTP/1.1 abc OK\r\n\r\n"},
        {"/badversion", "HTTP/1.2 200 OK\r\n\r\n"},
        {"/badcode", "HTTP/1.1 20 OK\r\n\r\n"},
        {"/short", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcde"},
        {"/badlength", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nbody"},
        {"/chunkcut", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel"},
        {"/chunkhex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n"},
        {"/chunkend", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhelloXX"},
        {"/reset", "<reset>"},
        {"/nulheader", std::string("HTTP/1.1 200 OK\r\nX-A: a\0b\r\nContent-Length: 2\r\n\r\nok", 50)},
        {"/nulstatus", std::string("HTTP/1.1 200 O\0K\r\nContent-Length: 2\r\n\r\nok", 41)},
        // libcurl takes the digits of these and the last of two lengths.
        {"/lengthtail", "HTTP/1.1 200 OK\r\nContent-Length: 2abc\r\n\r\nok"},
        {"/lengthplus", "HTTP/1.1 200 OK\r\nContent-Length: +2\r\n\r\nok"},
        {"/lengthtwice", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok!"},
    });
    // text is the expected body or masked error; status is what LastStatus reports afterwards, 0
    // when no status line was accepted.
    const struct {
        std::string path;
        QString text;
        int status;
    } cases[] = {
        {"/ok", "{\"ok\":true}", 200},
        {"/pieces", "{\"ok\":true}", 200},
        {"/chunked", "hello world", 200},
        {"/close", "until close", 200},
        {"/statusonly", "", 200},
        {"/lf", "body", 200},
        {"/http2", "body", 200},
        {"/continue", "ok", 200},
        {"/204", "", 204},
        {"/500", "error: HTTP/1.1 500 Internal Server Error", 500},
        {"/404", "error: HTTP/1.1 404 Not Found", 404},
        {"/empty", "error: Empty reply from server", 0},
        {"/partstatus", "error: Empty reply from server", 0},
        {"/http09", "error: Received HTTP/0.9 when not allowed", 0},
        {"/badstatus", "error: Unsupported HTTP version in response", 0},
        {"/badversion", "error: Unsupported HTTP version (1.2) in response", 0},
        {"/badcode", "error: Unsupported response code in HTTP response", 0},
        {"/short", "error: transfer closed with 5 bytes remaining to read", 200},
        {"/badlength", "error: Invalid Content-Length: value", 200},
        {"/chunkcut", "error: transfer closed with outstanding read data remaining", 200},
        {"/chunkhex", "error: Illegal or missing hexadecimal sequence in chunked-encoding", 200},
        {"/chunkend", "error: Malformed encoding found in chunked-encoding", 200},
        {"/reset", "error: Recv failure: Connection reset by peer", 0},
        {"/nulheader", "error: Nul byte in header", 200},
        {"/nulstatus", "error: Nul byte in header", 200},
        {"/lengthtail", "ok", 200},
        {"/lengthplus", "ok", 200},
        {"/lengthtwice", "ok!", 200},
    };
    // Every case must produce exactly one request per client, so neither client may retry a failed
    // answer.
    for (const auto& c : cases) {
        const Outcome o = BothWays(server, server.url(c.path));
        EXPECT_EQ(o.text, c.text) << c.path;
        EXPECT_EQ(o.status, c.status) << c.path;
        ASSERT_EQ(o.requests.size(), 1u) << c.path;
    }
    // The request itself, byte for byte.
    TPlainHttpClient plain;
    // Default setup, so no find-only text and no resolved host.
    Prepare(plain, {});
    // The fragment "#part" must not reach the server, while the query "?x=1" must.
    const Outcome o = Send(plain, server, server.url("/ok?x=1#part"));
    ASSERT_EQ(o.requests.size(), 1u);
    // The request uses HTTP/1.0 with a fixed header order. Content-Length 11 is the length of the
    // form body.
    EXPECT_EQ(o.requests[0],
              "POST /ok?x=1 HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.port())
                  + "\r\nUser-Agent: Quorvane\r\nAccept: */*\r\n"
                    "Content-Type: application/x-www-form-urlencoded\r\nAccept-Charset: UTF-8\r\n"
                    "Accept-Encoding: UTF-8\r\nAccept-Language: UTF-8\r\nContent-Length: 11\r\n\r\n"
                    "a=1&b=x%20y");
}

TEST(PlainHttpClient, FollowsRedirectsAsTheLibcurlClientDoes)
{
    ScriptedServer server({{"/ok", kOk}});
    // Port taken from ClosedPort. The cases that redirect to it expect "Couldn't connect to
    // server".
    const int closed = ClosedPort();
    // Points at the other server. The second request of /other therefore lands on `server`, and
    // `redirects` records only one.
    const std::string self = "http://127.0.0.1:" + std::to_string(server.port());
    ScriptedServer redirects({
        {"/ok", kOk},
        {"/302", "HTTP/1.1 302 Found\r\nLocation: /ok\r\nContent-Length: 3\r\n\r\nabc"},
        {"/301", "HTTP/1.1 301 Moved\r\nLocation: /ok\r\n\r\n"},
        {"/303", "HTTP/1.1 303 See Other\r\nLocation: /ok\r\n\r\n"},
        {"/307", "HTTP/1.1 307 Temporary Redirect\r\nlocation:   /ok  \r\n\r\n"},
        {"/relative/deep", "HTTP/1.1 302 Found\r\nLocation: ../ok?q\r\n\r\n"},
        {"/space", "HTTP/1.1 302 Found\r\nLocation: /o k\r\n\r\n"},
        {"/o%20k", kOk},
        {"/emptylocation", "HTTP/1.1 302 Found\r\nLocation: \r\nContent-Length: 2\r\n\r\nhi"},
        {"/other", "HTTP/1.1 302 Found\r\nLocation: " + self + "/ok\r\n\r\n"},
        {"/loop", "HTTP/1.1 302 Found\r\nLocation: /loop\r\n\r\n"},
        {"/bad", "HTTP/1.1 302 Found\r\nLocation: http://[zz/\r\n\r\n"},
        {"/ftp", "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/x\r\n\r\n"},
        {"/byname",
         "HTTP/1.1 302 Found\r\nLocation: http://localhost:" + std::to_string(server.port()) + "/ok\r\n\r\n"},
        {"/toclosed", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(closed) + "/ok\r\n\r\n"},
        {"/tls",
         "HTTP/1.1 307 Temporary Redirect\r\nLocation: https://127.0.0.1:" + std::to_string(closed) + "/ok\r\n\r\n"},
    });
    // requests counts what `redirects` received for the case. handedOver says whether the plain
    // client passed the work to libcurl.
    const struct {
        std::string path;
        QString text;
        int status;
        std::size_t requests;
        bool handedOver;
    } cases[] = {
        {"/302", "{\"ok\":true}", 200, 2, false},
        {"/301", "{\"ok\":true}", 200, 2, false},
        {"/303", "{\"ok\":true}", 200, 2, false},
        {"/307", "{\"ok\":true}", 200, 2, false},
        {"/relative/deep", "{\"ok\":true}", 200, 2, false},
        {"/space", "{\"ok\":true}", 200, 2, false},
        {"/emptylocation", "hi", 302, 1, false},
        {"/other", "{\"ok\":true}", 200, 1, false}, // the second request went to the other server
        {"/loop", "error: Maximum (15) redirects followed", 302, 16, false},
        {"/bad", "error: The redirect target URL could not be parsed: Bad IPv6 address", 302, 1, false},
        {"/ftp", "error: Protocol \"ftp\" not supported or disabled in libcurl", 302, 1, true},
        {"/byname", "{\"ok\":true}", 200, 1, true},
        {"/toclosed",
         "error: Failed to connect to 127.0.0.1 port " + QString::number(closed)
             + " after N ms: Couldn't connect to server",
         302, 1, false},
        {"/tls",
         "error: Failed to connect to 127.0.0.1 port " + QString::number(closed)
             + " after N ms: Couldn't connect to server",
         307, 1, true},
    };
    // Every case goes to the `redirects` server. Cases that end on `server` show fewer requests
    // here and are counted once more after the loop.
    for (const auto& c : cases) {
        const Outcome o = BothWays(redirects, redirects.url(c.path), {}, c.handedOver);
        EXPECT_EQ(o.text, c.text) << c.path;
        EXPECT_EQ(o.status, c.status) << c.path;
        EXPECT_EQ(o.requests.size(), c.requests) << c.path;
        // A 302 answering a POST is followed as a GET. The follow-up carries no body and no
        // Content-Length.
        if (c.path == "/302") { // on as a GET, without the body
            ASSERT_EQ(o.requests.size(), 2u);
            EXPECT_EQ(o.requests[1].substr(0, 16), "GET /ok HTTP/1.0");
            EXPECT_EQ(o.requests[1].find("Content-Length"), std::string::npos);
        }
        // After a 307 the same body is posted again. The last 11 bytes of the second request are
        // the form body.
        if (c.path == "/307") { // posted again
            ASSERT_EQ(o.requests.size(), 2u);
            EXPECT_EQ(o.requests[1].substr(o.requests[1].size() - 11), "a=1&b=x%20y");
        }
    }
    // /other and /byname each reach `server` once for libcurl and once for the plain client: 2 × 2
    // = 4.
    EXPECT_EQ(server.TakeRequests().size(), 4u) << "/other and /byname: once per client";
}

TEST(PlainHttpClient, TheLookedUpHostIsServedDirectlyWithItsNameInTheHostHeader)
{
    ScriptedServer server({{"/ok", kOk}});
    // A name that only the resolved entry below maps to an address.
    const QByteArray name = "app.quorvane.test";
    ScriptedServer redirects({{"/tohost",
                               "HTTP/1.1 302 Found\r\nLocation: http://" + name.toStdString() + ":"
                                   + std::to_string(server.port()) + "/ok\r\n\r\n"}});
    ClientSetup setup;
    setup.resolved = TResolvedHost{name, server.port(), {"127.0.0.2", "127.0.0.1"}};
    const Outcome direct =
        BothWays(server, QStringLiteral("http://%1:%2/ok").arg(QString::fromLatin1(name)).arg(server.port()), setup);
    EXPECT_EQ(direct.text, "{\"ok\":true}");
    ASSERT_EQ(direct.requests.size(), 1u);
    // The Host header keeps the name and port from the URL, not the address connected to.
    EXPECT_NE(direct.requests[0].find("\r\nHost: app.quorvane.test:" + std::to_string(server.port()) + "\r\n"),
              std::string::npos);

    // A redirect from an address to the looked-up host stays with the plain client.
    setup.resolved.Addresses = {"127.0.0.1"};
    // The redirect goes from a numeric address to the resolved name, and BothWays is told no
    // handover is expected. The plain client keeps following it itself.
    const Outcome redirected = BothWays(redirects, redirects.url("/tohost"), setup);
    EXPECT_EQ(redirected.text, "{\"ok\":true}");
    // One request from each client reached the named server.
    EXPECT_EQ(server.TakeRequests().size(), 2u);
}

TEST(PlainHttpClient, TimeLimitsGiveLibcurlsTexts)
{
    // "/silent" accepts the connection and never answers. "/half" sends 5 of 10 promised body
    // bytes and then waits. The two expected texts count 0 bytes and "5 out of 10 bytes".
    ScriptedServer server({
        {"/silent", "<hang>"},
        {"/half", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcde<hang>"},
    });
    ClientSetup setup;
    // The expected texts show which limit each value drives. {2000, 300, …} times out the silent
    // and half answers, {200, 2000, …} times out the connect, and {2000, 200, …} gives "Connection
    // timed out".
    setup.limits = THttpLimits{2000, 300, qint64(8) * 1024 * 1024};
    EXPECT_EQ(BothWays(server, server.url("/silent"), setup).text,
              "error: Operation timed out after N milliseconds with 0 bytes received");
    EXPECT_EQ(BothWays(server, server.url("/half"), setup).text,
              "error: Operation timed out after N milliseconds with 5 out of 10 bytes received");

    // A listener whose backlog is full takes no more connections.
    ScriptedServer full({}, 0);
    // Three non-blocking connects fill the queue of the listener that never accepts. Later
    // connects do not complete, so the clients reach their own time limits.
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, so connect returns at once instead of stalling the test while the queue is
        // full.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(quint16(full.port()));
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(fd);
    }
    // Gives the handshakes of the fillers time to settle before the clients try to connect.
    std::this_thread::sleep_for(50ms);
    const QString port = QString::number(full.port());
    setup.limits = THttpLimits{200, 2000, qint64(8) * 1024 * 1024};
    EXPECT_EQ(BothWays(full, full.url("/ok"), setup).text,
              "error: Failed to connect to 127.0.0.1 port " + port + " after N ms: Timeout was reached");
    setup.limits = THttpLimits{2000, 200, qint64(8) * 1024 * 1024};
    EXPECT_EQ(BothWays(full, full.url("/ok"), setup).text, "error: Connection timed out after N milliseconds");
    // The fillers close only after both timeout cases, so the queue stays full for both.
    for (int fd : fillers)
        ::close(fd);

    // No server listens at this port, and the case expects a refused connection.
    const int closed = ClosedPort();
    // Serves only as the request log that BothWays needs. It has no scripts, and this case reaches
    // it with no request.
    ScriptedServer unused({});
    EXPECT_EQ(BothWays(unused, QStringLiteral("http://127.0.0.1:%1/").arg(closed)).text,
              QStringLiteral("error: Failed to connect to 127.0.0.1 port %1 after N ms: Couldn't connect to server")
                  .arg(closed));
}

TEST(PlainHttpClient, TheAnswerLimitAndFindOnlyWorkAcrossReads)
{
    // 10,000 bytes of "x" with "ok" at 5,990 and "hit" at 9,000, in pieces
    // that split both, by Content-Length and chunked.
    std::string body(10000, 'x');
    // "ok" fills offsets 5990–5991 and "hit" fills 9000–9002.
    body.replace(5990, 2, "ok");
    body.replace(9000, 3, "hit");
    // The pieces are [0, 5991), [5991, 9001) and [9001, 10000). "ok" is split as "o" | "k" and
    // "hit" as "h" | "it", so each match must carry across reads.
    const std::string byLength = "HTTP/1.1 200 OK\r\nContent-Length: 10000\r\n\r\n" + body.substr(0, 5991) + "|"
        + body.substr(5991, 3010) + "|" + body.substr(9001);
    // The chunk sizes are the same pieces in hex: 0x1767 = 5991, 0xBC2 = 3010 and 0x3E7 = 999.
    // Each '|' falls after a chunk's closing CRLF, so the chunk framing spans separate reads too.
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1767\r\n" + body.substr(0, 5991)
        + "\r\n|BC2\r\n" + body.substr(5991, 3010) + "\r\n|" + "3E7\r\n" + body.substr(9001) + "\r\n0\r\n\r\n";
    ScriptedServer server({{"/length", byLength}, {"/chunked", chunked}});
    for (const std::string path : {"/length", "/chunked"}) {
        ClientSetup setup;
        // With a 6000-byte limit the first 6000 bytes are kept and the other 10000 − 6000 = 4000
        // are counted as dropped.
        setup.limits.maxAnswerBytes = 6000;
        const Outcome kept = BothWays(server, server.url(path), setup);
        EXPECT_EQ(kept.text.toStdString(), body.substr(0, 6000)) << path;
        EXPECT_EQ(kept.dropped, 4000) << path;
        // "ok" ends at offset 5991, inside the 6000 kept bytes, so it is found and returned alone.
        setup.findOnly = "ok";
        EXPECT_EQ(BothWays(server, server.url(path), setup).text, "ok") << path;
        // "hit" starts at 9000, past the 6000-byte limit. The search sees only kept bytes, so the
        // result is empty.
        setup.findOnly = "hit"; // beyond the limit
        EXPECT_EQ(BothWays(server, server.url(path), setup).text, "") << path;
        // findOnly is still "hit". 9003 bytes reach exactly the end of "hit" (9000 + 3), so it is
        // found.
        setup.limits.maxAnswerBytes = 9003;
        EXPECT_EQ(BothWays(server, server.url(path), setup).text, "hit") << path;
    }
}

TEST(PlainHttpClient, LeavesWhatItDoesNotServeToLibcurl)
{
    ScriptedServer server({{"/ok", kOk}});
    const QString port = QString::number(server.port());
    const struct {
        QString url;
        QString text;
    } cases[] = {
        {"http://localhost:" + port + "/ok", "{\"ok\":true}"},         // a name to look up
        {"http://user:pw@127.0.0.1:" + port + "/ok", "{\"ok\":true}"}, // credentials
        {"http://127.0.0.1:" + port + "/o k", "error: URL using bad/illegal format or missing URL"},
        {"ftp://127.0.0.1:" + port + "/", "error: Protocol \"ftp\" not supported or disabled in libcurl"},
    };
    // Every case here expects a handover. The texts still have to match libcurl's, since libcurl
    // ends up sending them.
    for (const auto& c : cases)
        EXPECT_EQ(BothWays(server, c.url, {}, true).text, c.text) << c.url.toStdString();
}

namespace {

// What a request came to as the engine reports it: the outcome's label and
// the error text (milliseconds masked).
struct Verdict {
    // One of the three labels given by OutcomeLabel, in the language the engine reports in.
    QString label;
    QString error;
    bool operator==(const Verdict&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Verdict& v)
{
    return out << v.label.toStdString() << " \"" << v.error.toStdString() << '"';
}

// The same mapping from success and error flags to a label serves the engine's records, both
// clients and the parsed locustfile output.
Verdict VerdictOf(bool success, bool error, const QString& errorText)
{
    return {OutcomeLabel(TRequestOutcome::Of(success, error)), Masked(errorText)};
}

// One request through a client set up as a load-test worker sets it up.
Verdict ThroughClient(THttpClient& c, const QString& url, const QByteArray& body)
{
    // The same settings as a load-test worker, through the engine's own constants. The bytes
    // should therefore match what the engine sends.
    c.SetHandleRedirects(true);
    c.SetContentType(kFormContentType);
    c.SetAcceptCharset(kEngineAcceptValue);
    c.SetAcceptEncoding(kEngineAcceptValue);
    c.SetAcceptLanguage(kEngineAcceptValue);
    // A request succeeds only if "ok" is found in the answer.
    c.SetFindOnly("ok");
    QString answer, error;
    try {
        answer = QString::fromUtf8(c.Post(url, body));
    } catch (const EHttpError& e) {
        // The error is turned into the engine's readable text and control bytes are escaped. The
        // /control case expects "\x01" in the status text as the four characters \x01.
        error = EscapeControls(ReadableRequestError(e.message()));
    }
    // The answer with the error appended, the error alone, and "ok" as the text sought together
    // decide the label.
    const TRequestOutcome o = ClassifyRequest(answer + error, error, QStringLiteral("ok"));
    return VerdictOf(o.Success, o.Error, error);
}

// The Python that runs Locust: the interpreter named by the `locust` script.
QString LocustPython()
{
    // Reads the first line of the locust launcher. For "#!/usr/bin/python3 -u" it returns
    // "/usr/bin/python3". A missing launcher or a line without "#!" gives an empty string, and the
    // test skips.
    QFile script(QStandardPaths::findExecutable(QStringLiteral("locust")));
    if (!script.open(QIODevice::ReadOnly))
        return {};
    const QByteArray first = script.readLine().trimmed();
    return first.startsWith("#!") ? QString::fromUtf8(first.mid(2)).section(QLatin1Char(' '), 0, 0) : QString();
}

} // namespace

// One table of answers, each sent through the engine, the plain client, the
// libcurl client and the locustfile's own client: all four count it alike,
// with the same text, and the locustfile sends the plain client's bytes.
TEST(AnswerTable, EngineClientsAndLocustfileAgree)
{
    const QString python = LocustPython();
    if (python.isEmpty())
        GTEST_SKIP() << "locust is not installed (scripts/setup-deps installs python3-locust)";
    // 13000 interim "102 Processing" answers of 27 bytes each make 351000 bytes of headers before
    // the real answer. The expected error names the header limit this exceeds.
    std::string flood;
    for (int i = 0; i < 13000; ++i)
        flood += "HTTP/1.1 102 Processing\r\n\r\n";
    flood += "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    // 22 bytes, the length its Content-Length header gives. The case expects a failure, not an
    // error.
    const std::string gzipOk("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\xcf\x06\x00\x47\xdd\xdc\x79\x02\x00\x00\x00",
                             22);
    // No server listens here. The /toclosed redirect expects the connect error naming this port.
    const std::string closed = std::to_string(ClosedPort());
    const QString kSuccess = QStringLiteral("成功"), kFailure = QStringLiteral("失败"), kError = QStringLiteral("异常");
    // The cases cover success, failure and error, with the engine's readable error texts.
    // Redirects, cookies, chunking and a non-ASCII path are included.
    const struct {
        std::string path;
        std::string answer;
        Verdict expected;
    } cases[] = {
        {"/ok", "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", {kSuccess, ""}},
        {"/cut",
         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nok ok ok",
         {kError, "transfer closed with 92 bytes remaining to read"}},
        {"/negative", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nok", {kError, "Invalid Content-Length: value"}},
        {"/gzip", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 22\r\n\r\n" + gzipOk, {kFailure, ""}},
        {"/cookie",
         "HTTP/1.1 302 Found\r\nSet-Cookie: s=1\r\nLocation: /needcookie\r\nContent-Length: 0\r\n\r\n",
         {kFailure, ""}},
        {"/needcookie", "HTTP/1.0 200 OK\r\n\r\nno session, no entry", {kFailure, ""}},
        {"/twolengths",
         "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 5\r\n\r\nok",
         {kError, "transfer closed with 3 bytes remaining to read"}},
        {"/flood", flood, {kError, "应答过大, 无法接收 (Too large response headers: 307204 > 307200)"}},
        {"/e500",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 2\r\n\r\nok",
         {kError, "HTTP/1.1 500 Internal Server Error"}},
        {"/control", "HTTP/1.1 503 Bad\x01Thing\r\nContent-Length: 0\r\n\r\n", {kError, "HTTP/1.1 503 Bad\\x01Thing"}},
        {"/chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\no\r\n1;x=y\r\nk\r\n0\r\n\r\n",
         {kSuccess, ""}},
        {"/badchunk",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nok\r\n0\r\n\r\n",
         {kError, "Illegal or missing hexadecimal sequence in chunked-encoding"}},
        // A redirect that fails names the address that failed.
        {"/toclosed",
         "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + closed + "/x\r\n\r\n",
         {kError,
          QString::fromStdString("无法连接到服务器 (Failed to connect to 127.0.0.1 port " + closed
                                 + " after N ms: Couldn't connect to server)")}},
        {"/http09", "ok, but no status line", {kError, "Received HTTP/0.9 when not allowed"}},
        {"/version", "HTTP/1.2 200 OK\r\n\r\nok", {kError, "Unsupported HTTP version (1.2) in response"}},
        {"/empty", "", {kError, "服务器没有返回应答 (Empty reply from server)"}},
        {"/reset",
         "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nok|<reset>",
         {kError, "连接被服务器重置 (Recv failure: Connection reset by peer)"}},
        {"/%7e%41/%e8%b7%af%e5%be%84", "HTTP/1.1 200 OK\r\n\r\nok", {kSuccess, ""}},
    };
    // Scripts are keyed by each case's path. The non-ASCII case's key is its percent-encoded path,
    // which the server matches after cutting off the query.
    std::map<std::string, std::string> scripts;
    for (const auto& c : cases)
        scripts[c.path] = c.answer;
    ScriptedServer server(scripts);
    // Every other path is used as it stands.
    const auto urlOf = [&](const std::string& path) {
        // The non-ASCII case is given as a user types it: raw characters and a query.
        if (path.rfind("/%7e", 0) == 0)
            return server.url("/%7e%41/路径?q=值");
        return server.url(path);
    };

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // For each module named after the directory, in order, the driver prints the label, a tab and
    // the error text on one line. Line i of the output therefore belongs to case i.
    QByteArray driver = "import importlib, sys\nsys.path.insert(0, sys.argv[1])\n"
                        "for name in sys.argv[2:]:\n"
                        "    plan = importlib.import_module(name)\n"
                        "    status, answer, error = plan.engine_post(plan.BODY_HEAD, b'ok')\n"
                        "    ok = not error.strip(plan.CONTROLS_AND_BLANK) and answer.found\n"
                        "    label = plan.OUTCOME_LABELS['error' if error.strip(plan.CONTROLS_AND_BLANK) else "
                        "'success' if ok else 'failure']\n"
                        "    sys.stdout.buffer.write((label + '\\t' + error + '\\n').encode('utf-8'))\n";
    QStringList modules;
    // One locustfile per case, named case0, case1 and so on, so the driver's output order follows
    // the case order. The form field "a" with value "1 2" becomes the body "a=1%202".
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const TLoadTestPlan plan{urlOf(cases[i].path), {QStringLiteral("a")}, {QStringLiteral("1 2")}, {}, "ok"};
        const QString name = QStringLiteral("case%1").arg(i);
        WriteLocustScript(dir.filePath(name + QStringLiteral(".py")), plan, {});
        modules << name;
    }

    // The locustfile's client, all cases in one Python.
    server.TakeRequests();
    QProcess p;
    p.start(python, QStringList{QStringLiteral("-c"), QString::fromUtf8(driver), dir.path()} + modules);
    // Two minutes for all cases in one interpreter. A hang fails the test instead of blocking it.
    ASSERT_TRUE(p.waitForFinished(120000));
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // stderr is shown only on failure, to explain a crash of the driver or a script.
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    std::vector<std::string> locustRequests = server.TakeRequests();

    // Collects the engine run's requests, case by case, for the byte-for-byte comparison with the
    // locustfile's.
    std::vector<std::string> plainRequests;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.path);
        const QString url = urlOf(c.path);
        const QByteArray body = "a=1%202";

        TLoadTestRun run;
        run.Start(TLoadTestPlan{url, {QStringLiteral("a")}, {QStringLiteral("1 2")}, {}, "ok"}, 1);
        ASSERT_TRUE(run.WaitIdle(60s));
        // The plan has a single request, so exactly one record must exist before its outcome is
        // compared.
        ASSERT_EQ(run.Stats()->Records().size(), 1u);
        const TRequestRecord r = run.Stats()->Records().front();
        EXPECT_EQ(VerdictOf(r.Success, r.Error, r.ErrorMessage), c.expected) << "engine";
        for (const std::string& request : server.TakeRequests())
            plainRequests.push_back(request);

        TPlainHttpClient plain;
        EXPECT_EQ(ThroughClient(plain, url, body), c.expected) << "plain client";
        // The plain client's bytes for this case. The libcurl client must send the same bytes.
        const std::vector<std::string> plainOnce = server.TakeRequests();
        TCurlHttpClient curl;
        EXPECT_EQ(ThroughClient(curl, url, body), c.expected) << "libcurl";
        EXPECT_EQ(server.TakeRequests(), plainOnce) << "libcurl's request bytes";

        // value() gives an empty string past the end of the list. A missing output line therefore
        // fails the comparison instead of indexing out of range.
        const QStringList fields = lines.value(qsizetype(i)).split(QLatin1Char('\t'));
        EXPECT_EQ((Verdict{fields.value(0), Masked(fields.value(1))}), c.expected) << "locustfile";
    }
    // Byte for byte the engine's requests, redirects included (no cookie).
    EXPECT_EQ(locustRequests, plainRequests);
    // Content-Length 7 is the length of "a=1%202", the form value with its space encoded.
    const std::string expectedFirst = "POST /ok HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.port())
        + "\r\nUser-Agent: Quorvane\r\nAccept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\n"
          "Accept-Charset: UTF-8\r\nAccept-Encoding: UTF-8\r\nAccept-Language: UTF-8\r\nContent-Length: 7\r\n\r\n"
          "a=1%202";
    ASSERT_FALSE(plainRequests.empty());
    EXPECT_EQ(plainRequests.front(), expectedFirst);
    // In the last case, for the non-ASCII path, the path goes out percent-encoded as the script
    // key gives it, while the query characters are sent as raw UTF-8 bytes, not encoded.
    EXPECT_EQ(plainRequests.back().substr(0, plainRequests.back().find("\r\n")),
              "POST /%7e%41/%e8%b7%af%e5%be%84?q=\xE5\x80\xBC HTTP/1.0");
}
