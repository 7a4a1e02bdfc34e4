#pragma once
// Run statistics of a load test and the lock that guards them.
//
// One TRunStats is shared by the user-interface thread (reset, display), the
// request workers (which never lock it) and the log writers (which hold
// LogLock for their whole update). Elapsed times are fixed-width texts, so
// the ordinal comparison of two texts orders them as times within one day.

#include <QString>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

// What a worker knows of its request besides the texts: its number, when it
// was sent (wall clock, ms since the epoch; 0 when it never was), how long
// it took (-1: not measured) and the HTTP status of the answer (0: none).
struct TRequestFacts {
    int Number = -1;
    qint64 StartedMsecs = 0;
    std::int64_t ElapsedMicros = -1;
    int HttpStatus = 0;
};

// One finished request as the statistics counted it.
struct TRequestRecord {
    TRequestFacts Facts;
    bool Success = false; // counted in SuccessCount (else in FailureCount)
    bool Error = false;   // counted in ErrorCount
    QString ErrorMessage;
};

struct TRunStatsSnapshot {
    std::int64_t RequestCount = 0;
    std::int64_t SuccessCount = 0;
    std::int64_t FailureCount = 0;
    std::int64_t ErrorCount = 0;
    QString MaxElapsed;
    QString MinElapsed;
};

class TRunStats {
public:
    // Guards every member below. Taken by log writers, the display and reset.
    mutable std::mutex LogLock;

    // Clears the counts and both elapsed texts (and the request records).
    void Reset();

    // One log writer's update (caller holds nothing; this takes LogLock).
    // Every update also keeps a record of the request; an elapsed time < 0
    // means "no measurement" and is left out of the latencies.
    void AddResult(const QString& timer, const QString& message, const QString& error, const QString& successText,
                   const TRequestFacts& facts);
    void AddResult(const QString& timer, const QString& message, const QString& error, const QString& successText,
                   std::int64_t elapsedMicros);

    // Copies taken under LogLock.
    TRunStatsSnapshot Snapshot() const;
    std::vector<std::int64_t> LatenciesMicros() const;
    // The records of the requests counted since the last reset, in the order
    // they were counted.
    std::vector<TRequestRecord> Records() const;
    // Only the records from index `from` on (a display that follows a run
    // takes the new ones at each tick).
    std::vector<TRequestRecord> RecordsFrom(std::size_t from) const;

private:
    TRunStatsSnapshot stats_;
    std::vector<TRequestRecord> records_;
};

// "线程数:N (成功:S/失败:F/异常:E)" — the status bar text of the statistics.
QString StatusText(const TRunStatsSnapshot& s);
// StatusText with %1 … %4 in place of the four counts (the outcome labels in it).
QString StatusTextPattern();
// "最大耗时: " + MaxElapsed and "最小耗时: " + MinElapsed.
QString MaxTimerText(const TRunStatsSnapshot& s);
QString MinTimerText(const TRunStatsSnapshot& s);

// Elapsed time text "hh:nn:ss.zzz" (hours wrap at 24); negative counts as 0.
QString ElapsedText(std::chrono::microseconds elapsed);
// Local wall-clock time stamp "yyyy-mm-dd hh:nn:ss" of a log line.
QString LogTimeStamp();

// Nearest-rank percentile (p in 0..100) of unsorted values; 0 when empty.
std::int64_t Percentile(std::vector<std::int64_t> values, double p);
