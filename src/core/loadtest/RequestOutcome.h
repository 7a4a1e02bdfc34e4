#pragma once
// How one finished request is counted: the one place that decides between
// 成功, 失败 and 异常, for the status line, the records behind the CSV and the
// chart, and whatever else reports outcomes.

#include <QString>

#include <vector>

// What a request came to; the labels are the words of the CSV, the log and
// the locustfile.
enum class ERequestOutcome { Success, Failure, Error };
struct TOutcomeLabel {
    ERequestOutcome Outcome;
    const char* Key;   // a plain name for generated code
    const char* Label; // UTF-8
};
inline constexpr TOutcomeLabel kOutcomeLabels[] = {
    {ERequestOutcome::Success, "success", "成功"},
    {ERequestOutcome::Failure, "failure", "失败"},
    {ERequestOutcome::Error, "error", "异常"},
};
QString OutcomeLabel(ERequestOutcome outcome);

struct TRequestOutcome {
    bool Success = false; // counted in SuccessCount (else in FailureCount)
    bool Error = false;   // counted in ErrorCount

    ERequestOutcome Outcome() const { return Of(Success, Error); }
    static ERequestOutcome Of(bool success, bool error)
    {
        return error ? ERequestOutcome::Error : success ? ERequestOutcome::Success : ERequestOutcome::Failure;
    }
};

// `resultText` is the answer followed by the error message, `error` the error
// message alone. A request that ended with an error is never a success: it
// counts as a failure and an error. Otherwise it is a success when the
// (non-empty) success text occurs in the answer, case-sensitive. The success
// text is searched in the answer only, never in an error message, so a
// refusal that names the host cannot pass for a success.
TRequestOutcome ClassifyRequest(const QString& resultText, const QString& error, const QString& successText);

// The error message a request keeps, from its client's own text: for the
// usual failures (refused, unresolved host, time-out, reset, too many
// redirects, TLS, an answer too big to hold, an empty reply) a Chinese text
// with the client's text after it in parentheses, e.g.
// "无法连接到服务器 (Failed to connect to 127.0.0.1 port 80 ...)"; an HTTP
// error status keeps its status line, anything else stays as it came.
QString ReadableRequestError(const QString& clientText);

// The rules ReadableRequestError applies, first match wins: a client text
// that contains any of `Parts` (ignoring case) gets `Reason` in front.
struct TReadableErrorRule {
    std::vector<const char*> Parts;
    const char* Reason; // UTF-8
};
const std::vector<TReadableErrorRule>& ReadableErrorRules();
