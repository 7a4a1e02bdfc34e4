#pragma once
// Throughput and latency figures of a load-test run, as the tester window's
// 性能监控 panel shows them beside the slowest and fastest answer.

#include <QString>

#include <cstdint>
#include <vector>

struct TRunFigures {
    std::int64_t Requests = 0; // requests counted so far
    double Seconds = 0;        // since the start (to the last answer once the run is over)
    std::int64_t P50 = -1;     // nearest-rank percentiles of the elapsed times, µs; -1: none yet
    std::int64_t P90 = -1;
    std::int64_t P99 = -1;

    double RequestsPerSecond() const { return Seconds > 0 ? double(Requests) / Seconds : 0.0; }
};

TRunFigures RunFigures(std::int64_t requests, const std::vector<std::int64_t>& latenciesMicros, double seconds);

// "每秒请求数: 812.5"
QString RateText(const TRunFigures& f);
// "耗时 p50: 00:00:00.012  p90: 00:00:00.040  p99: 00:00:00.095" (the
// elapsed time text of the log lines and the slowest and fastest answer), or
// "耗时 p50/p90/p99: 未知" before the first answer.
QString PercentilesText(const TRunFigures& f);

// Elapsed times in equal-width bins from the fastest to the slowest (one bin
// when they are all equal); the counts add up to the number of values.
struct THistogramBin {
    double FromMs = 0;
    double ToMs = 0;
    int Count = 0;
};
std::vector<THistogramBin> LatencyHistogram(const std::vector<std::int64_t>& latenciesMicros, int bins);
// Bins of one round width (1, 2 or 5 times a power of ten, at least 1 ms)
// whose edges are whole multiples of that width, from the edge at or below
// the fastest value past the slowest one; at most `maxBins` of them. The
// edges are whole milliseconds, so their time texts all differ.
std::vector<THistogramBin> RoundLatencyHistogram(const std::vector<std::int64_t>& latenciesMicros, int maxBins);
// Where a time axis from 0 to `seconds` puts its labels: 0 and then round
// steps (1, 2 or 5 times a power of ten, in whole milliseconds) up to
// `seconds`, at most `maxTicks` of them.
std::vector<double> TimeAxisTicks(double seconds, int maxTicks);

// Requests and successes of one display interval of a live run: the
// difference of two successive counts (a reset in between restarts from 0).
struct TRunSample {
    double AtSeconds = 0;
    std::int64_t Completed = 0;
    std::int64_t Succeeded = 0;
};
TRunSample SampleBetween(double atSeconds, std::int64_t prevRequests, std::int64_t prevSuccesses, std::int64_t requests,
                         std::int64_t successes);

// How a run ended, for the window and the command line: "已停止: 已执行 N / 计划 M"
// after a stop, else "已完成: 已执行 N / 计划 M".
QString RunEndText(bool stopped, std::int64_t executed, std::int64_t planned);
// RunEndText with %1 and %2 in place of the executed and planned counts.
QString RunEndPattern(bool stopped);
// "总耗时: 00:00:01.234" of the whole run, in the elapsed time text.
QString WallTimeText(double seconds);

// A count axis from 0 with round steps (1, 2 or 5 times a power of ten) that
// holds `value`: 198 gives 0/50/100/150/200 (Max 200, 5 ticks).
struct TNiceAxis {
    double Max = 1;
    int TickCount = 2;
};
TNiceAxis NiceCountAxis(double value);
