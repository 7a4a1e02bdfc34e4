#include "HostResolver.h"

#include "CurlUrlPart.h"
#include "HostLookup.h"
#include "core/base/AppError.h"
#include "core/base/TextUtil.h"

#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <memory>

QString ResolveFailure(const QByteArray& host, const QString& reason)
{
    return QStringLiteral("无法解析主机 %1: %2. 请检查地址中的主机名和本机的网络设置.")
        .arg(QString::fromUtf8(host), reason);
}

QString UrlProblem(const QString& url)
{
    const auto problem = [&url](const QString& reason) {
        return QStringLiteral("地址 \"%1\" 无效: %2. 请检查测试地址.").arg(EscapeControls(url), reason);
    };
    // A NUL would cut the address where the request is made (and not in an
    // exported locustfile); a lone surrogate has no UTF-8 form to send.
    for (qsizetype i = 0; i < url.size(); ++i) {
        const QChar c = url.at(i);
        const bool pair = c.isHighSurrogate() && i + 1 < url.size() && url.at(i + 1).isLowSurrogate();
        if (c.unicode() == 0 || (c.isSurrogate() && !pair))
            return problem(QStringLiteral("第 %1 个字符 U+%2 不能用在地址中")
                               .arg(i + 1)
                               .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
        if (pair)
            ++i;
    }
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed)
        return problem(QStringLiteral("内存不足"));
    // The flags libcurl itself reads a request's URL with.
    const CURLUcode rc = curl_url_set(parsed.get(), CURLUPART_URL, url.toUtf8().constData(),
                                      CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME);
    if (rc != CURLUE_OK)
        return problem(QString::fromUtf8(curl_url_strerror(rc)));
    const QByteArray scheme = CurlUrlPart(parsed.get(), CURLUPART_SCHEME).toLower();
    if (scheme != "http" && scheme != "https")
        return problem(QStringLiteral("只支持 http 和 https, 不支持 \"%1\"").arg(QString::fromUtf8(scheme)));
    return {};
}

TResolvedHost ResolveUrlHost(const QString& url, const THostLookup& lookup)
{
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.toUtf8().constData(), 0) != CURLUE_OK)
        return {}; // each request reports the malformed URL
    const QByteArray scheme = CurlUrlPart(parsed.get(), CURLUPART_SCHEME).toLower();
    if (scheme != "http" && scheme != "https")
        return {};
    QByteArray host = CurlUrlPart(parsed.get(), CURLUPART_HOST);
    // An international name in the ASCII form the client sends and looks up.
    if (std::any_of(host.cbegin(), host.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        host = QUrl::toAce(QString::fromUtf8(host));
    if (host.isEmpty() || host.startsWith('[') || IsNumericAddress(host))
        return {}; // an address ("[::1]" for IPv6): nothing to look up
    bool numeric = false;
    const int port = CurlUrlPart(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT).toInt(&numeric);
    if (!numeric)
        return {};

    TResolvedHost resolved;
    resolved.Host = host;
    resolved.Port = port;
    resolved.Addresses = lookup(host, port);
    if (resolved.Addresses.isEmpty())
        throw AppError(ResolveFailure(host, QStringLiteral("没有可用的地址")));
    return resolved;
}
