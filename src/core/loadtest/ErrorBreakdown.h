#pragma once
// The error breakdown of a load-test run, as the tester window shows it
// beside the figures and the command line prints it at the end.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <vector>

struct TRequestRecord;

// The distinct error texts of a run's requests (transport failures and HTTP
// error statuses) with their counts, largest first. Texts that differ only
// in the time they name ("after 3 ms") count as one.
class TErrorBreakdown {
public:
    struct Entry {
        QString Text;
        std::int64_t Count = 0;
    };

    void Clear() { counts_.clear(); }
    void Add(const TRequestRecord& record);
    void Add(const std::vector<TRequestRecord>& records);
    // Largest count first; equal counts by text.
    std::vector<Entry> Entries() const;
    bool IsEmpty() const { return counts_.empty(); }
    // "错误分布:" then "  <count>  <text>" per text, the kShownTexts largest;
    // the rest in one line "  其它 N 种, 共 M 次"; none without errors.
    QStringList Lines() const;
    // The same lines for entries counted elsewhere (a Locust master), in any
    // order; their texts are shown with control characters escaped.
    static QStringList LinesOf(std::vector<Entry> entries);
    // The texts of those lines: the title, one text's line (%1 the count,
    // %2 the text) and the line of the rest (%1 texts, %2 times).
    static QString Title();
    static QString LinePattern();
    static QString RestPattern();
    static constexpr std::size_t kShownTexts = 20;

    // The text a record counts under (control characters escaped).
    static QString KeyOf(const QString& errorMessage);

private:
    std::map<QString, std::int64_t> counts_;
};
