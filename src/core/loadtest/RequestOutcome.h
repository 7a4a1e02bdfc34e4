#pragma once
// How one finished request is counted: the one place that decides between
// 成功, 失败 and 异常, for the status line, the records behind the CSV and the
// chart, and whatever else reports outcomes.

#include <QString>

struct TRequestOutcome {
    bool Success = false; // counted in SuccessCount (else in FailureCount)
    bool Error = false;   // counted in ErrorCount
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
