#include "CurlHttpClient.h"

#include "AnswerBody.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <new>

namespace {

struct Received {
    explicit Received(qint64 limit, bool findOnly, const QByteArray& findText) : body(limit, findOnly, findText) { }
    TAnswerBody body;
    bool outOfMemory = false;
    QByteArray statusLine; // the last one seen (after redirects: the final answer's)
};

// No exception may cross libcurl: an allocation failure ends the transfer
// (returning less than given does) and is reported by Post().
size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* r = static_cast<Received*>(user);
    try {
        r->body.Append(data, qint64(size * count));
    } catch (const std::bad_alloc&) {
        r->outOfMemory = true;
        return 0;
    }
    return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* r = static_cast<Received*>(user);
    try {
        const QByteArray line(data, qsizetype(size * count));
        if (line.startsWith("HTTP/")) {
            r->statusLine = line.trimmed();
            r->body.Restart(); // a new answer begins
        } else if (line.size() > 15 && line.left(15).compare("Content-Length:", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 length = line.mid(15).trimmed().toLongLong(&ok);
            if (ok)
                r->body.ExpectLength(length);
        }
    } catch (const std::bad_alloc&) {
        r->outOfMemory = true;
        return 0;
    }
    return size * count;
}

struct CurlList {
    curl_slist* list = nullptr;
    void add(const QByteArray& line)
    {
        curl_slist* next = curl_slist_append(list, line.constData());
        if (!next)
            throw EHttpError(QStringLiteral("Out of memory"));
        list = next;
    }
    ~CurlList() { curl_slist_free_all(list); }
};

} // namespace

void CurlGlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TCurlHttpClient::TCurlHttpClient(const THttpLimits& limits) : limits_(limits)
{
    CurlGlobalInit();
    curl_ = curl_easy_init();
}

TCurlHttpClient::~TCurlHttpClient()
{
    if (curl_)
        curl_easy_cleanup(curl_);
}

void TCurlHttpClient::SetResolvedHost(const TResolvedHost& host)
{
    resolve_.clear();
    if (host.IsEmpty())
        return;
    QByteArray addresses;
    for (const QByteArray& a : host.Addresses) {
        if (!addresses.isEmpty())
            addresses += ',';
        addresses += a.contains(':') ? '[' + a + ']' : a;
    }
    const QByteArray port = ':' + QByteArray::number(host.Port) + ':';
    resolve_ << host.Host + port + addresses;
    // "localhost." and "localhost" name the same host; the client may look
    // either form up, so both are given.
    if (host.Host.endsWith('.') && host.Host.size() > 1)
        resolve_ << host.Host.chopped(1) + port + addresses;
}

QByteArray TCurlHttpClient::Post(const QString& url, const QByteArray& body)
{
    return Perform(url, body, false, 0, limits_.totalTimeoutMs);
}

QByteArray TCurlHttpClient::Continue(const QString& url, const QByteArray& body, bool asGet, int redirectsFollowed,
                                     long msLeft)
{
    return Perform(url, body, asGet, redirectsFollowed, msLeft);
}

QByteArray TCurlHttpClient::Perform(const QString& url, const QByteArray& body, bool asGet, int redirectsFollowed,
                                    long totalTimeoutMs)
{
    if (!curl_)
        throw EHttpError(QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));

    status_ = 0;
    Received received(limits_.maxAnswerBytes, findOnly_, findText_);
    dropped_ = 0;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const QByteArray urlBytes = url.toUtf8();

    CurlList headers;
    if (!contentType_.isNull())
        headers.add("Content-Type: " + contentType_);
    if (!acceptCharset_.isNull())
        headers.add("Accept-Charset: " + acceptCharset_);
    if (!acceptEncoding_.isNull())
        headers.add("Accept-Encoding: " + acceptEncoding_);
    if (!acceptLanguage_.isNull())
        headers.add("Accept-Language: " + acceptLanguage_);
    headers.add("Expect:");
    CurlList resolve;
    for (const QByteArray& entry : resolve_)
        resolve.add(entry);

    CURL* c = curl_;
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L); // worker threads: no SIGALRM
    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Straight to the plan's URL: no proxy taken from http_proxy and the like,
    // which would measure the proxy instead of the server under test.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    if (asGet) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    }
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, follow_ ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, long(kMaxRedirects - redirectsFollowed));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(c, CURLOPT_RESOLVE, resolve.list);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Quorvane");
    // A 4 KB receive buffer instead of 16 KB: thousands of requests are in
    // flight at once and the answers of a load test are mostly small; a
    // larger answer only takes more reads.
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 4096L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &received);

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    status_ = int(status);
    // The handle must not keep pointers into this frame.
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_RESOLVE, nullptr);

    if (received.outOfMemory)
        throw EHttpError(kAnswerOutOfMemoryText);
    if (rc == CURLE_TOO_MANY_REDIRECTS)
        throw EHttpError(TooManyRedirectsText()); // counted from the first request, not this one
    if (rc != CURLE_OK) {
        const QString text =
            errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(rc));
        throw EHttpError(text);
    }
    if (status >= 400) {
        const QString text = received.statusLine.isEmpty() ? QStringLiteral("HTTP error %1").arg(status)
                                                           : QString::fromLatin1(received.statusLine);
        throw EHttpError(text);
    }
    dropped_ = received.body.Dropped();
    return received.body.Take();
}
