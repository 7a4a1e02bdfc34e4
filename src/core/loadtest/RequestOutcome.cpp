/*
 * Decides how one finished request counts and rewrites a client's error text into the message kept
 * for it. ClassifyRequest settles the error flag first and looks for the success text only when
 * there is no error, searching the result text with the error chopped off its end.
 * ReadableRequestError walks ReadableErrorRules in order, and OutcomeLabel looks labels up in
 * kOutcomeLabels.
 */
#include "RequestOutcome.h"

#include "HttpClient.h"
#include "core/base/TextUtil.h"

TRequestOutcome ClassifyRequest(const QString& resultText, const QString& error, const QString& successText)
{
    TRequestOutcome outcome;
    outcome.Error = !TrimControl(error).isEmpty();
    // With an empty success text, every request without an error stays a failure, because Success
    // keeps its default false.
    if (outcome.Error || successText.isEmpty())
        return outcome;
    // The answer is the result text without the error message at its end (a
    // blank-only error message is no error, but it is no part of the answer
    // either).
    QStringView answer(resultText);
    // The error is removed only when the result text really ends with it; otherwise the whole
    // result text is searched.
    if (!error.isEmpty() && answer.endsWith(error))
        answer.chop(error.size());
    outcome.Success = answer.contains(successText, Qt::CaseSensitive);
    return outcome;
}

const std::vector<TReadableErrorRule>& ReadableErrorRules()
{
    // Built once, on first use, and shared by every caller. Order matters because the first
    // matching rule wins: "SSL connection timed out" gets the time-out reason, not the TLS one.
    static const std::vector<TReadableErrorRule> rules = {
        {{"Couldn't connect to server", "Connection refused"}, "无法连接到服务器"},
        {{"resolve host", "resolve proxy", "Name or service not known"}, "无法解析主机名"},
        {{"timed out", "Timeout was reached"}, "请求超时"},
        {{"Connection reset"}, "连接被服务器重置"},
        {{"redirects followed"}, "重定向次数过多"},
        {{"SSL", "TLS", "certificate"}, "TLS 安全连接失败"},
        {{"Out of memory", "Maximum file size exceeded", "exceeded the maximum allowed file size",
          "Too large response headers"},
         "应答过大, 无法接收"},
        {{"Empty reply from server"}, "服务器没有返回应答"},
    };
    return rules;
}

QString OutcomeLabel(ERequestOutcome outcome)
{
    for (const TOutcomeLabel& l : kOutcomeLabels)
        if (l.Outcome == outcome)
            return QString::fromUtf8(l.Label);
    return {};
}

QString ReadableRequestError(const QString& clientText)
{
    const QString text = clientText.trimmed();
    // Blank texts and status lines such as "HTTP/1.1 500 ..." come back exactly as given,
    // untrimmed.
    if (text.isEmpty() || text.startsWith(QLatin1String("HTTP/")))
        return clientText;
    for (const TReadableErrorRule& rule : ReadableErrorRules()) {
        for (const char* part : rule.Parts) {
            if (text.contains(QLatin1String(part), Qt::CaseInsensitive))
                return QString::fromUtf8(rule.Reason) + QStringLiteral(" (") + text + u')';
        }
    }
    return clientText;
}
