#include "RequestOutcome.h"

#include "HttpClient.h"
#include "core/frame/TextUtil.h"

TRequestOutcome ClassifyRequest(const QString& resultText, const QString& error, const QString& successText)
{
    TRequestOutcome outcome;
    outcome.Error = !TrimControl(error).isEmpty();
    if (outcome.Error || successText.isEmpty())
        return outcome;
    // The answer is the result text without the error message at its end (a
    // blank-only error message is no error, but it is no part of the answer
    // either).
    QStringView answer(resultText);
    if (!error.isEmpty() && answer.endsWith(error))
        answer.chop(error.size());
    outcome.Success = answer.contains(successText, Qt::CaseSensitive);
    return outcome;
}

QString ReadableRequestError(const QString& clientText)
{
    const QString text = clientText.trimmed();
    if (text.isEmpty() || text.startsWith(QLatin1String("HTTP/")))
        return clientText;
    const auto has = [&](const char* part) { return text.contains(QLatin1String(part), Qt::CaseInsensitive); };
    QString reason;
    if (has("Couldn't connect to server") || has("Connection refused"))
        reason = QStringLiteral("无法连接到服务器");
    else if (has("resolve host") || has("resolve proxy") || has("Name or service not known"))
        reason = QStringLiteral("无法解析主机名");
    else if (has("timed out") || has("Timeout was reached"))
        reason = QStringLiteral("请求超时");
    else if (has("Connection reset"))
        reason = QStringLiteral("连接被服务器重置");
    else if (has("redirects followed"))
        reason = QStringLiteral("重定向次数过多");
    else if (has("SSL") || has("TLS") || has("certificate"))
        reason = QStringLiteral("TLS 安全连接失败");
    else if (has("Out of memory") || has("Maximum file size exceeded") || has("exceeded the maximum allowed file size"))
        reason = QStringLiteral("应答过大, 无法接收");
    else if (has("Empty reply from server"))
        reason = QStringLiteral("服务器没有返回应答");
    if (reason.isEmpty())
        return clientText;
    return reason + QStringLiteral(" (") + text + u')';
}
