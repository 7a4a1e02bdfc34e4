/*
 * Builds what a load-test request sends besides its body. RequestHeaderLines writes the fixed
 * User-Agent and Accept lines, then each of four optional headers whose value is not blank, and
 * EngineHeaderLines fills those four with the engine's constants. RequestTargetOf reads a URL with
 * libcurl's parser and derives the host, Host header and request path. It marks the result Valid
 * only at the very end, so a failed parse or a bad host or port returns a target with some fields
 * set and Valid false.
 */
#include "RequestTarget.h"

#include "CurlUrlPart.h"

#include <curl/curl.h>

#include <memory>

namespace {

// A value of only blanks is skipped; any other value is written untrimmed, blanks included.
void AddHeader(QByteArray& out, const char* name, const QByteArray& value)
{
    // libcurl leaves out a header whose value is empty.
    if (value.trimmed().isEmpty())
        return;
    out += name;
    out += ": ";
    out += value;
    out += "\r\n";
}

} // namespace

QByteArray RequestHeaderLines(const QByteArray& contentType, const QByteArray& acceptCharset,
                              const QByteArray& acceptEncoding, const QByteArray& acceptLanguage)
{
    // These two lines always come first; the optional headers follow in the fixed order below.
    QByteArray headers = "User-Agent: Quorvane\r\nAccept: */*\r\n";
    AddHeader(headers, "Content-Type", contentType);
    AddHeader(headers, "Accept-Charset", acceptCharset);
    AddHeader(headers, "Accept-Encoding", acceptEncoding);
    AddHeader(headers, "Accept-Language", acceptLanguage);
    return headers;
}

QByteArray EngineHeaderLines()
{
    return RequestHeaderLines(kFormContentType, kEngineAcceptValue, kEngineAcceptValue, kEngineAcceptValue);
}

TRequestTarget RequestTargetOf(const QString& text)
{
    TRequestTarget target;
    // The deleter frees the parser handle on every return path.
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, text.toUtf8().constData(), 0) != CURLUE_OK)
        return target;
    target.Scheme = CurlUrlPart(url.get(), CURLUPART_SCHEME).toLower();
    bool user = false, password = false, options = false;
    CurlUrlPart(url.get(), CURLUPART_USER, 0, &user);
    CurlUrlPart(url.get(), CURLUPART_PASSWORD, 0, &password);
    CurlUrlPart(url.get(), CURLUPART_OPTIONS, 0, &options);
    target.HasUser = user || password || options;
    target.Host = CurlUrlPart(url.get(), CURLUPART_HOST);
    bool numericPort = false;
    target.Port = CurlUrlPart(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).toInt(&numericPort);
    if (target.Host.isEmpty() || !numericPort || target.Port <= 0 || target.Port > 65535)
        return target;
    // "[::1]" gives HostName "::1", while Host keeps the brackets.
    target.HostName = target.Host.startsWith('[') && target.Host.endsWith(']')
        ? target.Host.mid(1, target.Host.size() - 2)
        : target.Host;
    target.HostHeader = target.Port == 80 ? target.Host : target.Host + ':' + QByteArray::number(target.Port);
    // libcurl sends the path URL-encoded (blanks and bytes beyond ASCII),
    // the query as it is.
    target.Path = CurlUrlPart(url.get(), CURLUPART_PATH, CURLU_URLENCODE);
    if (target.Path.isEmpty())
        target.Path = "/";
    bool query = false;
    const QByteArray queryText = CurlUrlPart(url.get(), CURLUPART_QUERY, 0, &query);
    if (query)
        target.Path += '?' + queryText;
    target.Valid = true;
    return target;
}
