/*
 * Turns the request records of a run into CSV bytes. RunCsv sorts its own copy by worker number,
 * writes the header and one CR LF ended row per record, and puts the UTF-8 byte-order mark in
 * front. WriteRunCsv hands those bytes to WriteFileWhole. OutcomeText picks the outcome word, and
 * an error takes precedence over success or failure.
 */
#include "RunCsv.h"

#include "RequestOutcome.h"
#include "core/base/AppError.h"
#include "core/base/FileSet.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Returns the text unchanged unless it holds a comma, quote, CR or LF. Otherwise it doubles each
// quote and wraps the whole text in quotes, so a"b,c becomes "a""b,c".
QString Field(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString OutcomeText(const TRequestRecord& record)
{
    // An error wins over the success flag, so a record with both Error and Success set still reads
    // as the error word.
    if (record.Error)
        return OutcomeLabel(ERequestOutcome::Error);
    return OutcomeLabel(record.Success ? ERequestOutcome::Success : ERequestOutcome::Failure);
}

QByteArray RunCsv(std::vector<TRequestRecord> records)
{
    // stable_sort keeps records that share a number in the order they were counted. Records
    // without a number (-1) come first.
    std::stable_sort(records.begin(), records.end(),
                     [](const TRequestRecord& a, const TRequestRecord& b) { return a.Facts.Number < b.Facts.Number; });
    QString text = QStringLiteral("线程序号,开始时间,耗时(ms),HTTP状态,结果,错误信息\r\n");
    for (const TRequestRecord& r : records) {
        const TRequestFacts& f = r.Facts;
        // A start of 0 (never sent) leaves the field empty instead of printing the epoch.
        const QString started = f.StartedMsecs > 0
            ? QDateTime::fromMSecsSinceEpoch(f.StartedMsecs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
            : QString();
        // Microseconds become milliseconds with three decimals: 12345 µs gives 12.345.
        const QString elapsed =
            f.ElapsedMicros >= 0 ? QString::number(double(f.ElapsedMicros) / 1000.0, 'f', 3) : QString();
        const QString status = f.HttpStatus > 0 ? QString::number(f.HttpStatus) : QString();
        // Only the error message goes through Field. The number, time and elapsed fields are built
        // from digits and date punctuation alone, so they never need quoting.
        text += QStringList{f.Number >= 0 ? QString::number(f.Number) : QString(),
                            started,
                            elapsed,
                            status,
                            OutcomeText(r),
                            Field(r.ErrorMessage)}
                    .join(QLatin1Char(','));
        text += QLatin1String("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void WriteRunCsv(const QString& path, const std::vector<TRequestRecord>& records)
{
    // Whole or not at all, also on a full disk (see FileSet.h).
    WriteFileWhole(path, RunCsv(records));
}
