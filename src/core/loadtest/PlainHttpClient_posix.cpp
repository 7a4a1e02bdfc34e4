// The plain client over POSIX sockets (socket, poll, send, recv). Windows
// has no such client: PlainHttpClient_win.cpp gives the libcurl one.
#include "PlainHttpClient.h"

#include "AnswerBody.h"
#include "CurlUrlPart.h"
#include "HttpResponseParser.h"
#include "RequestTarget.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A small answer (the usual case) arrives in one read; once an answer proves
// big, a larger buffer saves reads.
constexpr qsizetype kReceiveBufferSize = 4096;
constexpr qsizetype kLargeReceiveBufferSize = 16384;
constexpr qint64 kLargeAnswerBytes = 64 * 1024;
// libcurl's connect limit when none is set.
constexpr long kDefaultConnectTimeoutMs = 300000;

using UrlPtr = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

long MsSince(Clock::time_point start)
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// strerror_r comes in two shapes (GNU returns the text, XSI fills the buffer).
[[maybe_unused]] const char* ErrorText(int rc, const char* buffer)
{
    return rc == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char* ErrorText(const char* text, const char*)
{
    return text;
}
QString ErrnoText(int error)
{
    char buffer[128] = {0};
    return QString::fromLocal8Bit(ErrorText(strerror_r(error, buffer, sizeof buffer), buffer));
}

[[noreturn]] void Fail(const QString& text)
{
    throw EHttpError(text);
}

struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;

    bool Parse(const QByteArray& text, quint16 port)
    {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        if (inet_pton(AF_INET, text.constData(), &v4->sin_addr) == 1) {
            v4->sin_family = AF_INET;
            v4->sin_port = htons(port);
            length = sizeof(sockaddr_in);
            return true;
        }
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        if (inet_pton(AF_INET6, text.constData(), &v6->sin6_addr) == 1) {
            v6->sin6_family = AF_INET6;
            v6->sin6_port = htons(port);
            length = sizeof(sockaddr_in6);
            return true;
        }
        return false;
    }
};

// Where one request of a chain goes.
struct Target {
    QByteArray hostHeader; // host as in the URL, with the port unless it is 80
    QByteArray hostName;   // for messages: without IPv6 brackets
    int port = 0;
    QByteArray path; // path and query, as the request line carries them
    std::vector<Address> addresses;
};

// Fills `target` when this client can serve `url` itself: an http URL
// without user name whose host is an address or the looked-up host.
bool Servable(CURLU* url, const TResolvedHost& resolved, Target& target)
{
    if (CurlUrlPart(url, CURLUPART_SCHEME).toLower() != "http")
        return false;
    bool user = false, password = false, options = false;
    CurlUrlPart(url, CURLUPART_USER, 0, &user);
    CurlUrlPart(url, CURLUPART_PASSWORD, 0, &password);
    CurlUrlPart(url, CURLUPART_OPTIONS, 0, &options);
    if (user || password || options)
        return false;
    const QByteArray host = CurlUrlPart(url, CURLUPART_HOST);
    bool numericPort = false;
    const int port = CurlUrlPart(url, CURLUPART_PORT, CURLU_DEFAULT_PORT).toInt(&numericPort);
    if (host.isEmpty() || !numericPort || port <= 0 || port > 65535)
        return false;

    target.addresses.clear();
    Address address;
    if (host.startsWith('[') && host.endsWith(']')) {
        target.hostName = host.mid(1, host.size() - 2);
        if (!address.Parse(target.hostName, quint16(port)) || address.storage.ss_family != AF_INET6)
            return false;
        target.addresses.push_back(address);
    } else if (address.Parse(host, quint16(port)) && address.storage.ss_family == AF_INET) {
        target.hostName = host;
        target.addresses.push_back(address);
    } else if (!resolved.IsEmpty() && host == resolved.Host && port == resolved.Port) {
        target.hostName = host;
        for (const QByteArray& text : resolved.Addresses)
            if (address.Parse(text, quint16(port)))
                target.addresses.push_back(address);
        if (target.addresses.empty())
            return false;
    } else {
        return false; // a name to look up: libcurl does that
    }
    target.port = port;
    target.hostHeader = port == 80 ? host : host + ':' + QByteArray::number(port);
    // The path URL-encoded (blanks and bytes beyond ASCII), as libcurl sends it.
    target.path = CurlUrlPart(url, CURLUPART_PATH, CURLU_URLENCODE);
    if (target.path.isEmpty())
        target.path = "/";
    bool query = false;
    const QByteArray queryText = CurlUrlPart(url, CURLUPART_QUERY, 0, &query);
    if (query)
        target.path += '?' + queryText;
    return true;
}

// One request and its answer on one connection.
class Exchange {
public:
    Exchange(const THttpLimits& limits, Clock::time_point operationStart, TAnswerBody& answer)
        : limits_(limits), operationStart_(operationStart), answer_(answer), parser_(answer, false)
    {
        requestStart_ = Clock::now();
        if (limits_.totalTimeoutMs > 0)
            totalDeadline_ = operationStart_ + std::chrono::milliseconds(limits_.totalTimeoutMs);
    }
    ~Exchange()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    // Sends `request` to `target` and reads the answer. `follow`: a redirect
    // ends the answer after its headers (its Location is then in Location()).
    void Run(const Target& target, QByteArray request, bool follow)
    {
        parser_ = THttpResponseParser(answer_, follow);
        Connect(target);
        Send(request);
        request = QByteArray(); // not kept while the answer is awaited
        Receive();
    }

    int Status() const { return parser_.Status(); }
    const QByteArray& StatusLine() const { return parser_.StatusLine(); }
    // The redirect to follow; empty when the answer is final.
    const QByteArray& Location() const { return parser_.Location(); }

private:
    bool HasTotalLimit() const { return limits_.totalTimeoutMs > 0; }

    // Milliseconds to wait at most until `deadline` (-1: no deadline).
    static int WaitMs(Clock::time_point deadline, bool limited)
    {
        if (!limited)
            return -1;
        // Rounded up: a wait that ends before the deadline would look like no time-out.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return int(std::clamp<long long>(left, 0, 24LL * 3600 * 1000));
    }

    void Connect(const Target& target)
    {
        const long connectMs = limits_.connectTimeoutMs > 0 ? limits_.connectTimeoutMs : kDefaultConnectTimeoutMs;
        const Clock::time_point connectDeadline = requestStart_ + std::chrono::milliseconds(connectMs);
        const bool totalFirst = HasTotalLimit() && totalDeadline_ < connectDeadline;
        const Clock::time_point deadline = totalFirst ? totalDeadline_ : connectDeadline;
        bool timedOut = false;
        for (std::size_t i = 0; i < target.addresses.size() && !timedOut; ++i) {
            const Address& a = target.addresses[i];
            // Each address but the last gets its share of the time left.
            Clock::time_point until = deadline;
            const std::size_t left = target.addresses.size() - i;
            if (left > 1)
                until = Clock::now() + (deadline - Clock::now()) / qint64(left);
            // A blocking connect bounded by the send time-out: one call where
            // a non-blocking one needs three (connect, poll, getsockopt).
            // Sends and receives afterwards do not block (MSG_DONTWAIT).
            const int fd = ::socket(a.storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                continue;
            const int ms = std::max(1, WaitMs(until, true)); // 0 would mean no limit
            const timeval limit{ms / 1000, (ms % 1000) * 1000};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) == 0) {
                fd_ = fd;
                return;
            }
            if (errno == EINPROGRESS) { // the time-out passed
                if (left == 1 || Clock::now() >= deadline)
                    timedOut = true;
            } else if (errno == EINTR) { // an interrupted connect goes on in the background
                pollfd p{fd, POLLOUT, 0};
                int rc;
                do {
                    rc = ::poll(&p, 1, WaitMs(until, true));
                } while (rc < 0 && errno == EINTR);
                int error = 0;
                socklen_t length = sizeof error;
                if (rc > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) {
                    fd_ = fd;
                    return;
                }
                if (rc == 0 && (left == 1 || Clock::now() >= deadline))
                    timedOut = true;
            }
            ::close(fd);
        }
        if (timedOut && totalFirst)
            Fail(QStringLiteral("Connection timed out after %1 milliseconds").arg(MsSince(requestStart_)));
        Fail(QStringLiteral("Failed to connect to %1 port %2 after %3 ms: %4")
                 .arg(QString::fromUtf8(target.hostName))
                 .arg(target.port)
                 .arg(MsSince(requestStart_))
                 .arg(timedOut ? QStringLiteral("Timeout was reached") : QStringLiteral("Couldn't connect to server")));
    }

    // Waits until the socket is ready for `events` or the request's time is up.
    void Wait(short events)
    {
        pollfd p{fd_, events, 0};
        int rc;
        do {
            rc = ::poll(&p, 1, WaitMs(totalDeadline_, HasTotalLimit()));
        } while (rc < 0 && errno == EINTR);
        if (rc == 0)
            FailTimeout();
    }

    [[noreturn]] void FailTimeout()
    {
        const long ms = MsSince(operationStart_);
        if (parser_.AnnouncedLength() >= 0)
            Fail(QStringLiteral("Operation timed out after %1 milliseconds with %2 out of %3 bytes received")
                     .arg(ms)
                     .arg(answer_.Received())
                     .arg(parser_.AnnouncedLength()));
        Fail(QStringLiteral("Operation timed out after %1 milliseconds with %2 bytes received")
                 .arg(ms)
                 .arg(answer_.Received()));
    }

    void Send(const QByteArray& request)
    {
        qsizetype sent = 0;
        bool noDelay = false;
        while (sent < request.size()) {
            const ssize_t n =
                ::send(fd_, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += n;
                // A request that did not go out in one piece: its last small
                // segment must not wait for the acknowledgement of the first.
                if (!noDelay && sent < request.size()) {
                    int yes = 1;
                    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                    noDelay = true;
                }
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                Wait(POLLOUT);
            } else if (n < 0 && errno != EINTR) {
                Fail(QStringLiteral("Send failure: %1").arg(ErrnoText(errno)));
            }
        }
    }

    // Reads into the buffer; returns the bytes read, 0 at the end of the
    // stream. The buffer is held only while there is something to read:
    // thousands of workers waiting for their answers hold none.
    qsizetype Read()
    {
        // Right after the request the answer is almost never there yet (9 in
        // 10 first reads found nothing): wait first, read then.
        if (!readBefore_) {
            readBefore_ = true;
            Wait(POLLIN);
        }
        while (true) {
            if (!buffer_) {
                bufferSize_ = answer_.Received() > kLargeAnswerBytes ? kLargeReceiveBufferSize : kReceiveBufferSize;
                buffer_.reset(new char[size_t(bufferSize_)]);
            }
            const ssize_t n = ::recv(fd_, buffer_.get(), size_t(bufferSize_), MSG_DONTWAIT);
            if (n >= 0)
                return qsizetype(n);
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                buffer_.reset();
                Wait(POLLIN);
            } else if (errno != EINTR)
                Fail(QStringLiteral("Recv failure: %1").arg(ErrnoText(errno)));
        }
    }

    void Receive()
    {
        while (!parser_.Done()) {
            if (answer_.Received() > kLargeAnswerBytes && bufferSize_ < kLargeReceiveBufferSize)
                buffer_.reset(); // the next read takes a larger one
            const qsizetype n = Read();
            if (n == 0) {
                parser_.End();
                return;
            }
            parser_.Feed(buffer_.get(), n);
        }
    }

    const THttpLimits& limits_;
    Clock::time_point operationStart_;
    Clock::time_point requestStart_;
    Clock::time_point totalDeadline_;
    TAnswerBody& answer_;
    std::unique_ptr<char[]> buffer_; // on the heap: the worker's stack is small
    qsizetype bufferSize_ = 0;
    int fd_ = -1;
    bool readBefore_ = false;
    THttpResponseParser parser_;
};

} // namespace

TPlainHttpClient::TPlainHttpClient(const THttpLimits& limits) : limits_(limits) { }

TPlainHttpClient::~TPlainHttpClient() = default;

void TPlainHttpClient::SetHandleRedirects(bool follow)
{
    follow_ = follow;
    if (curl_)
        curl_->SetHandleRedirects(follow);
}

void TPlainHttpClient::SetContentType(const QByteArray& value)
{
    contentType_ = value;
    if (curl_)
        curl_->SetContentType(value);
}

void TPlainHttpClient::SetAcceptCharset(const QByteArray& value)
{
    acceptCharset_ = value;
    if (curl_)
        curl_->SetAcceptCharset(value);
}

void TPlainHttpClient::SetAcceptEncoding(const QByteArray& value)
{
    acceptEncoding_ = value;
    if (curl_)
        curl_->SetAcceptEncoding(value);
}

void TPlainHttpClient::SetAcceptLanguage(const QByteArray& value)
{
    acceptLanguage_ = value;
    if (curl_)
        curl_->SetAcceptLanguage(value);
}

void TPlainHttpClient::SetResolvedHost(const TResolvedHost& host)
{
    resolved_ = host;
    if (curl_)
        curl_->SetResolvedHost(host);
}

void TPlainHttpClient::SetFindOnly(const QByteArray& text)
{
    findOnly_ = true;
    findText_ = text;
    if (curl_)
        curl_->SetFindOnly(text);
}

int TPlainHttpClient::LastStatus() const
{
    // A redirect chain that libcurl finished without an answer still had the
    // redirect's status last, as when libcurl follows the whole chain.
    if (handedOver_ && curl_->LastStatus() != 0)
        return curl_->LastStatus();
    return status_;
}

qint64 TPlainHttpClient::DroppedAnswerBytes() const
{
    return handedOver_ ? curl_->DroppedAnswerBytes() : dropped_;
}

TCurlHttpClient& TPlainHttpClient::Curl()
{
    if (!curl_) {
        curl_ = std::make_unique<TCurlHttpClient>(limits_);
        curl_->SetHandleRedirects(follow_);
        if (!contentType_.isNull())
            curl_->SetContentType(contentType_);
        if (!acceptCharset_.isNull())
            curl_->SetAcceptCharset(acceptCharset_);
        if (!acceptEncoding_.isNull())
            curl_->SetAcceptEncoding(acceptEncoding_);
        if (!acceptLanguage_.isNull())
            curl_->SetAcceptLanguage(acceptLanguage_);
        curl_->SetResolvedHost(resolved_);
        if (findOnly_)
            curl_->SetFindOnly(findText_);
    }
    return *curl_;
}

QByteArray TPlainHttpClient::HandOver(const QString& url, const QByteArray& body, bool asGet, int redirectsFollowed,
                                      long msLeft)
{
    handedOver_ = true;
    TCurlHttpClient& curl = Curl();
    if (redirectsFollowed == 0 && !asGet)
        return curl.Post(url, body);
    return curl.Continue(url, body, asGet, redirectsFollowed, msLeft);
}

QByteArray TPlainHttpClient::Post(const QString& url, const QByteArray& body)
{
    status_ = 0;
    dropped_ = 0;
    handedOver_ = false;
    const Clock::time_point start = Clock::now();

    UrlPtr current(curl_url(), curl_url_cleanup);
    Target target;
    if (!current || curl_url_set(current.get(), CURLUPART_URL, url.toUtf8().constData(), 0) != CURLUE_OK
        || !Servable(current.get(), resolved_, target))
        return HandOver(url, body, false, 0, limits_.totalTimeoutMs);

    // The same header lines, in the same order, as the libcurl client sends.
    const QByteArray headers = RequestHeaderLines(contentType_, acceptCharset_, acceptEncoding_, acceptLanguage_);

    TAnswerBody answer(limits_.maxAnswerBytes, findOnly_, findText_);
    bool asGet = false;
    try {
        for (int followed = 0;; ++followed) {
            QByteArray request;
            request.reserve(target.path.size() + target.hostHeader.size() + headers.size() + body.size() + 64);
            request += asGet ? "GET " : "POST ";
            request += target.path;
            request += " HTTP/1.0\r\nHost: ";
            request += target.hostHeader;
            request += "\r\n";
            request += headers;
            if (!asGet) {
                request += "Content-Length: ";
                request += QByteArray::number(body.size());
                request += "\r\n\r\n";
                request += body;
            } else {
                request += "\r\n";
            }

            Exchange exchange(limits_, start, answer);
            try {
                exchange.Run(target, std::move(request), follow_);
            } catch (...) {
                // Without an answer, the last status stays the redirect's.
                if (exchange.Status() != 0)
                    status_ = exchange.Status();
                throw;
            }
            status_ = exchange.Status();
            if (exchange.Location().isEmpty()) {
                if (status_ >= 400)
                    throw EHttpError(QString::fromLatin1(exchange.StatusLine()));
                break;
            }

            // A redirect, resolved against the current URL as libcurl does.
            if (followed == kMaxRedirects)
                throw EHttpError(TooManyRedirectsText());
            UrlPtr next(curl_url_dup(current.get()), curl_url_cleanup);
            if (!next)
                throw std::bad_alloc();
            const CURLUcode uc = curl_url_set(next.get(), CURLUPART_URL, exchange.Location().constData(),
                                              CURLU_URLENCODE | CURLU_ALLOW_SPACE);
            if (uc != CURLUE_OK)
                throw EHttpError(QStringLiteral("The redirect target URL could not be parsed: %1")
                                     .arg(QString::fromUtf8(curl_url_strerror(uc))));
            // A POST answered with 301, 302 or 303 goes on as a GET.
            if (status_ == 301 || status_ == 302 || status_ == 303)
                asGet = true;
            current = std::move(next);
            if (!Servable(current.get(), resolved_, target)) {
                long msLeft = 0;
                if (limits_.totalTimeoutMs > 0)
                    msLeft = std::max(1L, limits_.totalTimeoutMs - MsSince(start));
                return HandOver(QString::fromUtf8(CurlUrlPart(current.get(), CURLUPART_URL)), body, asGet, followed + 1,
                                msLeft);
            }
        }
    } catch (const std::bad_alloc&) {
        throw EHttpError(kAnswerOutOfMemoryText);
    }
    dropped_ = answer.Dropped();
    return answer.Take();
}

THttpClientFactory DefaultHttpClientFactory(const THttpLimits& limits)
{
    return [limits] { return std::unique_ptr<THttpClient>(new TPlainHttpClient(limits)); };
}
