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

    // Clears the counts and both elapsed texts (and the latency list).
    void Reset();

    // One log writer's update (caller holds nothing; this takes LogLock).
    // `elapsedMicros` < 0 means "no measurement" and is left out of the
    // latency list.
    void AddResult(const QString& timer, const QString& message, const QString& error,
                   const QString& successText, std::int64_t elapsedMicros);

    // Copies taken under LogLock.
    TRunStatsSnapshot Snapshot() const;
    std::vector<std::int64_t> LatenciesMicros() const;

private:
    TRunStatsSnapshot stats_;
    std::vector<std::int64_t> latencies_;
};

// "线程数:N (成功:S/失败:F/异常:E)" — the status bar text of the statistics.
QString StatusText(const TRunStatsSnapshot& s);
// "最大耗时: " + MaxElapsed and "最小耗时: " + MinElapsed.
QString MaxTimerText(const TRunStatsSnapshot& s);
QString MinTimerText(const TRunStatsSnapshot& s);

// Elapsed time text "hh:nn:ss.zzz" (hours wrap at 24); negative counts as 0.
QString ElapsedText(std::chrono::microseconds elapsed);
// Local wall-clock time stamp "yyyy-mm-dd hh:nn:ss" of a log line.
QString LogTimeStamp();

// Nearest-rank percentile (p in 0..100) of unsorted values; 0 when empty.
std::int64_t Percentile(std::vector<std::int64_t> values, double p);
