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
