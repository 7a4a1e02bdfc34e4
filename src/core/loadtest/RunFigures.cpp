/*
 * Turns the counts and elapsed times of a run into the figures, texts and chart scales of the
 * performance panel. RunFigures takes nearest-rank percentiles through Percentile. The two
 * histogram builders split elapsed microseconds into millisecond bins: one uses equal widths, the
 * other uses round widths chosen by RoundStep. TimeAxisTicks and NiceCountAxis scale the chart
 * axes. SampleBetween turns two successive cumulative counts into the counts of one interval.
 */
#include "RunFigures.h"

#include "RunStats.h" // Percentile, ElapsedText

#include <algorithm>
#include <cmath>

namespace {

// The first of 1, 2 or 5 times a power of ten that is at least `raw` and at
// least `least`.
std::int64_t RoundStep(double raw, std::int64_t least)
{
    // Tries 1, 2, 5, 10, 20, 50 … in rising order, so the first candidate that passes is the
    // smallest. For example, raw 3400 with least 1000 gives 5000.
    std::int64_t power = 1;
    while (true) {
        for (const std::int64_t m : {1, 2, 5}) {
            const std::int64_t step = m * power;
            if (step >= least && double(step) >= raw)
                return step;
        }
        power *= 10;
    }
}

} // namespace

TRunFigures RunFigures(std::int64_t requests, const std::vector<std::int64_t>& latenciesMicros, double seconds)
{
    TRunFigures f;
    f.Requests = requests;
    f.Seconds = seconds;
    // With no measured times the percentiles stay -1, which PercentilesText reads as unknown.
    if (!latenciesMicros.empty()) {
        f.P50 = Percentile(latenciesMicros, 50);
        f.P90 = Percentile(latenciesMicros, 90);
        f.P99 = Percentile(latenciesMicros, 99);
    }
    return f;
}

QString RateText(const TRunFigures& f)
{
    return QStringLiteral("每秒请求数: ") + QString::number(f.RequestsPerSecond(), 'f', 1);
}

QString PercentilesText(const TRunFigures& f)
{
    // Checking P50 alone is enough, because RunFigures sets all three percentiles together.
    if (f.P50 < 0)
        return QStringLiteral("耗时 p50/p90/p99: 未知");
    const auto text = [](std::int64_t micros) { return ElapsedText(std::chrono::microseconds(micros)); };
    return QStringLiteral("耗时 p50: %1  p90: %2  p99: %3").arg(text(f.P50), text(f.P90), text(f.P99));
}

std::vector<THistogramBin> LatencyHistogram(const std::vector<std::int64_t>& latenciesMicros, int bins)
{
    if (latenciesMicros.empty() || bins < 1)
        return {};
    const auto [minIt, maxIt] = std::minmax_element(latenciesMicros.begin(), latenciesMicros.end());
    const std::int64_t lo = *minIt;
    const std::int64_t hi = *maxIt;
    // If all values are equal, the width would be 0 and the index below would divide by zero, so a
    // single bin holds them all.
    if (lo == hi)
        return {THistogramBin{double(lo) / 1000.0, double(hi) / 1000.0, int(latenciesMicros.size())}};
    std::vector<THistogramBin> result(static_cast<std::size_t>(bins));
    const double width = double(hi - lo) / bins;
    for (int i = 0; i < bins; ++i) {
        result[std::size_t(i)].FromMs = (double(lo) + width * i) / 1000.0;
        // The last upper edge is hi itself, so floating error in width * i cannot leave it short
        // of the slowest value.
        result[std::size_t(i)].ToMs = i == bins - 1 ? double(hi) / 1000.0 : (double(lo) + width * (i + 1)) / 1000.0;
    }
    for (const std::int64_t v : latenciesMicros) {
        // Integer arithmetic: the slowest value lands in the last bin exactly.
        const std::int64_t index = std::min<std::int64_t>(bins - 1, (v - lo) * bins / (hi - lo));
        // Example: lo 1000, hi 5000, 4 bins. A value of 3000 goes to index 2000*4/4000 = 2. A
        // value of 5000 gives 4, which the min clamps to 3.
        ++result[std::size_t(index)].Count;
    }
    return result;
}

std::vector<THistogramBin> RoundLatencyHistogram(const std::vector<std::int64_t>& latenciesMicros, int maxBins)
{
    if (latenciesMicros.empty() || maxBins < 1)
        return {};
    const auto [minIt, maxIt] = std::minmax_element(latenciesMicros.begin(), latenciesMicros.end());
    // Negative values count as 0, both here and in the binning below, so no index falls before the
    // first bin.
    const std::int64_t lo = std::max<std::int64_t>(0, *minIt);
    const std::int64_t hi = std::max<std::int64_t>(0, *maxIt);
    // Widths of whole milliseconds: the time texts of the edges show
    // milliseconds, so no two edges read the same.
    std::int64_t step = RoundStep(double(hi - lo) / maxBins, 1000);
    std::int64_t start = 0;
    std::int64_t count = 0;
    // Flooring lo to a multiple of step can add a bin beyond maxBins; the step then grows until
    // the bins fit. Example: lo 2500, hi 11000 µs, maxBins 4. Raw 2125 gives step 5000, start 0
    // and count 11000/5000+1 = 3.
    while (true) {
        start = lo / step * step;
        // The count includes the bin that holds hi, so a hi lying exactly on an edge opens one
        // more bin.
        count = (hi - start) / step + 1;
        if (count <= maxBins)
            break;
        // Passing step + 1 makes RoundStep return the next larger round value, never the same one.
        step = RoundStep(double(step) + 1, 1000);
    }
    std::vector<THistogramBin> result(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        result[std::size_t(i)].FromMs = double(start + step * i) / 1000.0;
        result[std::size_t(i)].ToMs = double(start + step * (i + 1)) / 1000.0;
    }
    for (const std::int64_t v : latenciesMicros)
        ++result[std::size_t((std::max<std::int64_t>(0, v) - start) / step)].Count;
    return result;
}

std::vector<double> TimeAxisTicks(double seconds, int maxTicks)
{
    // A non-positive or NaN length, or room for fewer than two ticks, gives the single tick 0.
    if (!(seconds > 0) || maxTicks < 2)
        return {0.0};
    // In whole milliseconds, as the time texts show them.
    const auto total = std::int64_t(std::floor(seconds * 1000.0));
    // Example: 12.5 s with 6 ticks. The total is 12500 ms and the raw step is 2500, which rounds
    // to 5000, so the ticks are 0, 5 and 10.
    const std::int64_t step = RoundStep(double(total) / (maxTicks - 1), 1);
    std::vector<double> ticks;
    for (std::int64_t t = 0; t <= total; t += step)
        ticks.push_back(double(t) / 1000.0);
    return ticks;
}

TRunSample SampleBetween(double atSeconds, std::int64_t prevRequests, std::int64_t prevSuccesses, std::int64_t requests,
                         std::int64_t successes)
{
    TRunSample s;
    s.AtSeconds = atSeconds;
    // A count lower than the previous one means the statistics were reset in between, so the
    // interval counts from 0.
    const bool reset = requests < prevRequests || successes < prevSuccesses;
    s.Completed = reset ? requests : requests - prevRequests;
    s.Succeeded = reset ? successes : successes - prevSuccesses;
    return s;
}

QString RunEndPattern(bool stopped)
{
    return (stopped ? QStringLiteral("已停止") : QStringLiteral("已完成")) + QStringLiteral(": 已执行 %1 / 计划 %2");
}

QString RunEndText(bool stopped, std::int64_t executed, std::int64_t planned)
{
    return RunEndPattern(stopped).arg(executed).arg(planned);
}

QString WallTimeText(double seconds)
{
    // Seconds are rounded to whole microseconds; ElapsedText then cuts them to milliseconds.
    return QStringLiteral("总耗时: ") + ElapsedText(std::chrono::microseconds(std::llround(seconds * 1e6)));
}

TNiceAxis NiceCountAxis(double value)
{
    // At most four steps; a step is never below 1 (counts are whole).
    const double raw = std::max(value, 1.0) / 4.0;
    // power is the power of ten at or below raw, and the loop picks the smallest 1, 2, 5 or 10
    // multiple that reaches raw.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        // The 1e-9 slack keeps a raw value that equals a round step, apart from floating error,
        // from skipping past that step.
        if (step >= raw - 1e-9)
            break;
    }
    // Example: value 1 gives raw 0.25 and step 0.5, which is raised to 1. That yields 1 step, Max
    // 1 and 2 ticks.
    step = std::max(step, 1.0);
    // Rounding up makes Max hold value, and at least one step keeps an axis when the value is 0.
    const double steps = std::max(1.0, std::ceil(std::max(value, 1.0) / step - 1e-9));
    return TNiceAxis{steps * step, int(steps) + 1};
}
