#include "ErrorBreakdown.h"

#include "RunStats.h"

#include <QRegularExpression>

#include <algorithm>

QString TErrorBreakdown::KeyOf(const QString& errorMessage)
{
    static const QRegularExpression time(QStringLiteral(" after \\d+ (ms|milliseconds)"));
    QString key = errorMessage.trimmed();
    key.replace(time, QString());
    return key;
}

void TErrorBreakdown::Add(const TRequestRecord& record)
{
    if (record.Error && !record.ErrorMessage.trimmed().isEmpty())
        ++counts_[KeyOf(record.ErrorMessage)];
}

void TErrorBreakdown::Add(const std::vector<TRequestRecord>& records)
{
    for (const TRequestRecord& r : records)
        Add(r);
}

std::vector<TErrorBreakdown::Entry> TErrorBreakdown::Entries() const
{
    std::vector<Entry> entries;
    entries.reserve(counts_.size());
    for (const auto& [text, count] : counts_)
        entries.push_back({text, count});
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.Count > b.Count; });
    return entries;
}

QStringList TErrorBreakdown::Lines() const
{
    QStringList lines;
    if (counts_.empty())
        return lines;
    lines << QStringLiteral("错误分布:");
    for (const Entry& e : Entries())
        lines << QStringLiteral("  %1  %2").arg(e.Count).arg(e.Text);
    return lines;
}
