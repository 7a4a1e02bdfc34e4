#include "loadtest/RunFigures.h"

#include <gtest/gtest.h>

TEST(RunFigures, RateAndPercentileTexts)
{
    EXPECT_EQ(RateText(RunFigures(0, {}, 0)), QStringLiteral("每秒请求数: 0.0"));
    EXPECT_EQ(PercentilesText(RunFigures(0, {}, 0)), QStringLiteral("耗时 p50/p90/p99: 未知"));

    std::vector<std::int64_t> micros;
    for (int i = 100; i >= 1; --i) // 1 ms .. 100 ms, in no particular order
        micros.push_back(i * 1000);
    const TRunFigures f = RunFigures(100, micros, 0.8);
    EXPECT_EQ(RateText(f), QStringLiteral("每秒请求数: 125.0"));
    EXPECT_EQ(PercentilesText(f), QStringLiteral("耗时 p50: 50.0 ms  p90: 90.0 ms  p99: 99.0 ms"));
}

TEST(RunFigures, HistogramBinsCoverEveryValue)
{
    EXPECT_TRUE(LatencyHistogram({}, 10).empty());

    const std::vector<THistogramBin> same = LatencyHistogram({5000, 5000, 5000}, 10);
    ASSERT_EQ(same.size(), 1u);
    EXPECT_EQ(same[0].Count, 3);
    EXPECT_DOUBLE_EQ(same[0].FromMs, 5.0);

    // 0 ms .. 10 ms in 4 bins of 2.5 ms; the slowest falls into the last bin.
    const std::vector<THistogramBin> bins = LatencyHistogram({0, 1000, 2499, 2500, 6000, 9999, 10000}, 4);
    ASSERT_EQ(bins.size(), 4u);
    const int counts[] = {3, 1, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bins[std::size_t(i)].Count, counts[i]) << i;
        EXPECT_DOUBLE_EQ(bins[std::size_t(i)].FromMs, 2.5 * i) << i;
    }
    EXPECT_DOUBLE_EQ(bins[3].ToMs, 10.0);
}

TEST(RunFigures, SamplesAreDifferencesAndRestartAfterAReset)
{
    const TRunSample a = SampleBetween(1.0, 100, 90, 250, 200);
    EXPECT_EQ(a.Completed, 150);
    EXPECT_EQ(a.Succeeded, 110);
    const TRunSample b = SampleBetween(1.5, 250, 200, 40, 30); // a new start reset the counts
    EXPECT_EQ(b.Completed, 40);
    EXPECT_EQ(b.Succeeded, 30);
}
