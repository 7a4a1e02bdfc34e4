/*
 * Keeps the counts and per-request records of a run under LogLock, and turns them into the status,
 * elapsed-time and time-stamp texts. Each AddResult classifies one request, updates the counts and
 * the slowest and fastest elapsed texts, and appends a record. Snapshot, LatenciesMicros, Records
 * and RecordsFrom copy what they need under the same lock, so a reader never sees a half-done
 * update. Reset empties everything, so RecordsFrom indexes start again from 0.
 */
#include "RunStats.h"

#include "RequestOutcome.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

void TRunStats::Reset()
{
    std::lock_guard<std::mutex> lock(LogLock);
    stats_ = TRunStatsSnapshot();
    records_.clear();
    // shrink_to_fit releases the memory of a large run, which clear alone would keep as capacity.
    records_.shrink_to_fit();
}

void TRunStats::AddResult(const QString& timer, const QString& message, const QString& error,
                          const QString& successText, std::int64_t elapsedMicros)
{
    // Only the elapsed time is known here; number -1, start 0 and status 0 mark the rest as
    // unknown, and the CSV leaves those fields empty.
    TRequestFacts facts;
    facts.ElapsedMicros = elapsedMicros;
    AddResult(timer, message, error, successText, facts);
}

void TRunStats::AddResult(const QString& timer, const QString& message, const QString& error,
                          const QString& successText, const TRequestFacts& facts)
{
    TRequestRecord record;
    record.Facts = facts;
    // Classification happens before the lock is taken, so the lock covers only the counting.
    const TRequestOutcome outcome = ClassifyRequest(message, error, successText);
    record.Error = outcome.Error;
    record.Success = outcome.Success;
    if (record.Error)
        record.ErrorMessage = error;

    std::lock_guard<std::mutex> lock(LogLock);
    ++stats_.RequestCount;
    // The first result sets both texts. After that, for example, 00:00:01.200 replaces a maximum
    // of 00:00:00.950.
    if (stats_.MaxElapsed.isEmpty() || QString::compare(timer, stats_.MaxElapsed) > 0)
        stats_.MaxElapsed = timer;
    if (stats_.MinElapsed.isEmpty() || QString::compare(timer, stats_.MinElapsed) < 0)
        stats_.MinElapsed = timer;
    // Errors are counted apart from success, so a record can add to ErrorCount and also to
    // SuccessCount or FailureCount. Success plus failure always equals RequestCount.
    if (record.Error)
        ++stats_.ErrorCount;
    if (record.Success)
        ++stats_.SuccessCount;
    else
        ++stats_.FailureCount;
    records_.push_back(std::move(record));
}

TRunStatsSnapshot TRunStats::Snapshot() const
{
    std::lock_guard<std::mutex> lock(LogLock);
    return stats_;
}

std::vector<std::int64_t> TRunStats::LatenciesMicros() const
{
    std::lock_guard<std::mutex> lock(LogLock);
    std::vector<std::int64_t> latencies;
    latencies.reserve(records_.size());
    for (const TRequestRecord& r : records_)
        if (r.Facts.ElapsedMicros >= 0)
            latencies.push_back(r.Facts.ElapsedMicros);
    return latencies;
}

std::vector<TRequestRecord> TRunStats::Records() const
{
    std::lock_guard<std::mutex> lock(LogLock);
    return records_;
}

std::vector<TRequestRecord> TRunStats::RecordsFrom(std::size_t from) const
{
    std::lock_guard<std::mutex> lock(LogLock);
    // A from at or past the end, for example after a Reset, gives an empty list.
    if (from >= records_.size())
        return {};
    return std::vector<TRequestRecord>(records_.begin() + std::ptrdiff_t(from), records_.end());
}

QString StatusTextPattern()
{
    return QStringLiteral("线程数:%1 (") + OutcomeLabel(ERequestOutcome::Success) + QStringLiteral(":%2/")
        + OutcomeLabel(ERequestOutcome::Failure) + QStringLiteral(":%3/") + OutcomeLabel(ERequestOutcome::Error)
        + QStringLiteral(":%4)");
}

QString StatusText(const TRunStatsSnapshot& s)
{
    // Each arg fills the lowest marker still left, so the four counts land in %1 to %4 in order.
    return StatusTextPattern().arg(s.RequestCount).arg(s.SuccessCount).arg(s.FailureCount).arg(s.ErrorCount);
}

QString MaxTimerText(const TRunStatsSnapshot& s)
{
    return QStringLiteral("最大耗时: ") + s.MaxElapsed;
}

QString MinTimerText(const TRunStatsSnapshot& s)
{
    return QStringLiteral("最小耗时: ") + s.MinElapsed;
}

QString ElapsedText(std::chrono::microseconds elapsed)
{
    // Microseconds are cut to whole milliseconds, not rounded. Example: 3723456000 µs gives
    // 3723456 ms, which shows as 01:02:03.456.
    const std::int64_t ms = std::max<std::int64_t>(0, elapsed.count() / 1000);
    const std::int64_t h = (ms / 3600000) % 24;
    const std::int64_t n = (ms / 60000) % 60;
    const std::int64_t s = (ms / 1000) % 60;
    const std::int64_t z = ms % 1000;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(n, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(z, 3, 10, QLatin1Char('0'));
}

QString LogTimeStamp()
{
    // Thousands of workers stamp their lines within the same few seconds, and
    // each conversion to local time checks the zone file and takes the C
    // library's process-wide zone lock. The text of the current second is
    // made once and shared; a new second (a zone change included) makes it
    // again.
    static std::mutex mutex;
    static qint64 madeFor = -1;
    static QString text;
    // madeFor starts at -1, so the first call always builds the text.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    std::lock_guard<std::mutex> lock(mutex);
    if (now != madeFor) {
        text = QDateTime::fromSecsSinceEpoch(now).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        madeFor = now;
    }
    return text;
}

std::int64_t Percentile(std::vector<std::int64_t> values, double p)
{
    if (values.empty())
        return 0;
    // values is taken by value, so this sort changes only the local copy.
    std::sort(values.begin(), values.end());
    // Nearest rank: ceil(p/100 × n), kept in 1..n. With 10 values, p 90 gives rank 9, the ninth
    // smallest. p 0 gives rank 0, which is clamped to 1, the smallest.
    auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * double(values.size())));
    rank = std::clamp<std::size_t>(rank, 1, values.size());
    return values[rank - 1];
}
