#include "RequestOutcome.h"

#include "frame/TextUtil.h"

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
