#include "RunFigures.h"

#include "RunStats.h" // Percentile

#include <algorithm>
#include <cmath>

namespace {

QString Ms(std::int64_t micros)
{
    return QString::number(double(micros) / 1000.0, 'f', 1) + QStringLiteral(" ms");
}

} // namespace

TRunFigures RunFigures(std::int64_t requests, const std::vector<std::int64_t>& latenciesMicros, double seconds)
{
    TRunFigures f;
    f.Requests = requests;
    f.Seconds = seconds;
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
    if (f.P50 < 0)
        return QStringLiteral("耗时 p50/p90/p99: 未知");
    return QStringLiteral("耗时 p50: %1  p90: %2  p99: %3").arg(Ms(f.P50), Ms(f.P90), Ms(f.P99));
}

std::vector<THistogramBin> LatencyHistogram(const std::vector<std::int64_t>& latenciesMicros, int bins)
{
    if (latenciesMicros.empty() || bins < 1)
        return {};
    const auto [minIt, maxIt] = std::minmax_element(latenciesMicros.begin(), latenciesMicros.end());
    const std::int64_t lo = *minIt;
    const std::int64_t hi = *maxIt;
    if (lo == hi)
        return {THistogramBin{double(lo) / 1000.0, double(hi) / 1000.0, int(latenciesMicros.size())}};
    std::vector<THistogramBin> result(static_cast<std::size_t>(bins));
    const double width = double(hi - lo) / bins;
    for (int i = 0; i < bins; ++i) {
        result[std::size_t(i)].FromMs = (double(lo) + width * i) / 1000.0;
        result[std::size_t(i)].ToMs = i == bins - 1 ? double(hi) / 1000.0 : (double(lo) + width * (i + 1)) / 1000.0;
    }
    for (const std::int64_t v : latenciesMicros) {
        // Integer arithmetic: the slowest value lands in the last bin exactly.
        const std::int64_t index = std::min<std::int64_t>(bins - 1, (v - lo) * bins / (hi - lo));
        ++result[std::size_t(index)].Count;
    }
    return result;
}

TRunSample SampleBetween(double atSeconds, std::int64_t prevRequests, std::int64_t prevSuccesses, std::int64_t requests,
                         std::int64_t successes)
{
    TRunSample s;
    s.AtSeconds = atSeconds;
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
    return QStringLiteral("总耗时: %1 s").arg(seconds, 0, 'f', 3);
}

TNiceAxis NiceCountAxis(double value)
{
    // At most four steps; a step is never below 1 (counts are whole).
    const double raw = std::max(value, 1.0) / 4.0;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * power;
        if (step >= raw - 1e-9)
            break;
    }
    step = std::max(step, 1.0);
    const double steps = std::max(1.0, std::ceil(std::max(value, 1.0) / step - 1e-9));
    return TNiceAxis{steps * step, int(steps) + 1};
}
