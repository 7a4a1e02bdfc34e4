/*
 * Counts failed requests by error text, merging texts that differ only in a stated duration, and
 * turns the counts into the breakdown lines. Entries() and LinesOf() both order by count first.
 */
#include "ErrorBreakdown.h"

#include "RunStats.h"
#include "core/base/TextUtil.h"

#include <QRegularExpression>

#include <algorithm>

QString TErrorBreakdown::KeyOf(const QString& errorMessage)
{
    // Example: "timeout after 30 ms" and "timeout after 5000 ms" both become the key "timeout".
    static const QRegularExpression time(QStringLiteral(" after \\d+ (ms|milliseconds)"));
    QString key = errorMessage.trimmed();
    key.replace(time, QString());
    return EscapeControls(key);
}

void TErrorBreakdown::Add(const TRequestRecord& record)
{
    // Records with no error, or with only whitespace as the message, are not counted.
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
    // counts_ is a map, so entries arrive sorted by text; the stable sort by count keeps that
    // order among equal counts.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.Count > b.Count; });
    return entries;
}

QStringList TErrorBreakdown::Lines() const
{
    return LinesOf(Entries());
}

QStringList TErrorBreakdown::LinesOf(std::vector<Entry> entries)
{
    QStringList lines;
    if (entries.empty())
        return lines;
    // Sorted again because entries from elsewhere may come in any order; ties fall back to the
    // text.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.Count != b.Count ? a.Count > b.Count : a.Text < b.Text;
    });
    lines << Title();
    std::int64_t restCount = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Example: 23 texts give 20 lines, then one rest line naming 3 texts and their summed
        // count.
        if (i < kShownTexts)
            lines << LinePattern().arg(entries[i].Count).arg(EscapeControls(entries[i].Text));
        else
            restCount += entries[i].Count;
    }
    if (entries.size() > kShownTexts)
        lines << RestPattern().arg(entries.size() - kShownTexts).arg(restCount);
    return lines;
}

QString TErrorBreakdown::Title()
{
    return QStringLiteral("错误分布:");
}

QString TErrorBreakdown::LinePattern()
{
    return QStringLiteral("  %1  %2");
}

QString TErrorBreakdown::RestPattern()
{
    return QStringLiteral("  其它 %1 种, 共 %2 次");
}
