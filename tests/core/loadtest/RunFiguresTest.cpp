/*
 * Pins the pure helpers behind a run's summary with hand-made numbers, so every expected output
 * can be worked out by hand. It covers the rate and percentile texts from RunFigures, fixed-width
 * and round-edged latency histograms, and sample deltas between two counter readings. It also
 * covers readable request error texts, the grouped error breakdown, end-of-run texts and the chart
 * axis helpers.
 */
#include "core/loadtest/RunFigures.h"

#include "core/loadtest/ErrorBreakdown.h"
#include "core/loadtest/HttpClient.h"
#include "core/loadtest/RequestOutcome.h"
#include "core/loadtest/RunStats.h"

#include <gtest/gtest.h>

TEST(RunFigures, RateAndPercentileTexts)
{
    // With zero requests over zero seconds the rate text shows 0.0 and the percentiles show the
    // unknown text, rather than a quotient of zero by zero.
    EXPECT_EQ(RateText(RunFigures(0, {}, 0)), QStringLiteral("每秒请求数: 0.0"));
    EXPECT_EQ(PercentilesText(RunFigures(0, {}, 0)), QStringLiteral("耗时 p50/p90/p99: 未知"));

    std::vector<std::int64_t> micros;
    for (int i = 100; i >= 1; --i) // 1 ms .. 100 ms, in no particular order
        micros.push_back(i * 1000);
    // 100 requests over 0.8 s give 100 / 0.8 = 125.0 per second. Percentiles are taken on the
    // sorted values whatever the input order, so p50 of 1..100 ms is 50 ms, printed as
    // 00:00:00.050.
    const TRunFigures f = RunFigures(100, micros, 0.8);
    EXPECT_EQ(RateText(f), QStringLiteral("每秒请求数: 125.0"));
    EXPECT_EQ(PercentilesText(f), QStringLiteral("耗时 p50: 00:00:00.050  p90: 00:00:00.090  p99: 00:00:00.099"));
}

TEST(RunFigures, HistogramBinsCoverEveryValue)
{
    EXPECT_TRUE(LatencyHistogram({}, 10).empty());

    // Equal values give a zero range, so there is a single bin starting at 5.0 ms that holds all
    // three.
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
    // The expected counts are the current reading minus the previous one: 250 - 100 = 150
    // completed and 200 - 90 = 110 succeeded.
    const TRunSample a = SampleBetween(1.0, 100, 90, 250, 200);
    EXPECT_EQ(a.Completed, 150);
    EXPECT_EQ(a.Succeeded, 110);
    // The current counts are below the previous ones, so they are taken whole as 40 and 30 instead
    // of giving negative deltas.
    const TRunSample b = SampleBetween(1.5, 250, 200, 40, 30); // a new start reset the counts
    EXPECT_EQ(b.Completed, 40);
    EXPECT_EQ(b.Succeeded, 30);
}

// The client's texts of the usual failures get a Chinese text in front; a
// status line and an unknown text stay as they are.
TEST(RequestErrors, ChineseTextsBeforeTheClientsOwn)
{
    const struct {
        const char* client;
        const char* shown;
    } cases[] = {
        {"Failed to connect to 127.0.0.1 port 18097 after 0 ms: Couldn't connect to server",
         "无法连接到服务器 (Failed to connect to 127.0.0.1 port 18097 after 0 ms: Couldn't connect to server)"},
        {"Could not resolve host: nowhere.invalid", "无法解析主机名 (Could not resolve host: nowhere.invalid)"},
        {"Operation timed out after 120000 milliseconds with 0 bytes received",
         "请求超时 (Operation timed out after 120000 milliseconds with 0 bytes received)"},
        {"Connection timed out after 30001 milliseconds", "请求超时 (Connection timed out after 30001 milliseconds)"},
        {"Recv failure: Connection reset by peer", "连接被服务器重置 (Recv failure: Connection reset by peer)"},
        {"Maximum (15) redirects followed", "重定向次数过多 (Maximum (15) redirects followed)"},
        {"SSL certificate problem: self-signed certificate",
         "TLS 安全连接失败 (SSL certificate problem: self-signed certificate)"},
        {"Out of memory", "应答过大, 无法接收 (Out of memory)"},
        {"Empty reply from server", "服务器没有返回应答 (Empty reply from server)"},
        {"HTTP/1.1 500 Internal Server Error", "HTTP/1.1 500 Internal Server Error"},
        {"HTTP/1.1 404 Not Found", "HTTP/1.1 404 Not Found"},
        {"Unsupported HTTP version in response", "Unsupported HTTP version in response"},
        {"", ""},
    };
    // A known client text gets a prefix with the client text in parentheses after it. Status
    // lines, unknown texts and the empty string pass through unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(ReadableRequestError(QString::fromUtf8(c.client)), QString::fromUtf8(c.shown)) << c.client;
    // Already readable: left alone.
    EXPECT_EQ(ReadableRequestError(kAnswerOutOfMemoryText), kAnswerOutOfMemoryText);
}

TEST(RequestErrors, BreakdownCountsTextsLargestFirst)
{
    TErrorBreakdown breakdown;
    EXPECT_TRUE(breakdown.Lines().isEmpty());
    // The lambda sets only Error and ErrorMessage. The record with Error false is in the list but
    // is not counted in any line.
    const auto record = [](bool error, const QString& text) {
        TRequestRecord r;
        r.Error = error;
        r.ErrorMessage = text;
        return r;
    };
    breakdown.Add({record(true, QStringLiteral("b")), record(true, QStringLiteral("a")),
                   record(true, QStringLiteral("请求超时 (Connection timed out after 30001 milliseconds)")),
                   record(true, QStringLiteral("请求超时 (Connection timed out after 29999 milliseconds)")),
                   record(false, QString()), record(true, QStringLiteral("a"))});
    // Lines are the header, then "  count  text" by descending count. The two timeout texts differ
    // only in their millisecond number, so they merge into one line of count 2 with that tail
    // dropped. Among equal counts "a" comes before the timeout line, and "b" with count 1 is last.
    EXPECT_EQ(breakdown.Lines(),
              (QStringList{QStringLiteral("错误分布:"), QStringLiteral("  2  a"),
                           QStringLiteral("  2  请求超时 (Connection timed out)"), QStringLiteral("  1  b")}));
}

TEST(RunEnd, StoppedAndFinishedRunsSaySo)
{
    // The first argument picks the stopped or finished wording. Executed and planned counts are
    // printed as given.
    EXPECT_EQ(RunEndText(true, 1573, 4000), QStringLiteral("已停止: 已执行 1573 / 计划 4000"));
    EXPECT_EQ(RunEndText(false, 200, 200), QStringLiteral("已完成: 已执行 200 / 计划 200"));
    // Seconds are cut, not rounded, to milliseconds. So 0.3124 gives .312, and 83.0456 gives
    // 00:01:23.045, where rounding would have given .046.
    EXPECT_EQ(WallTimeText(0.3124), QStringLiteral("总耗时: 00:00:00.312"));
    EXPECT_EQ(WallTimeText(83.0456), QStringLiteral("总耗时: 00:01:23.045"));
}

TEST(RunFigures, RoundHistogramEdgesAreWholeDistinctMilliseconds)
{
    // RoundLatencyHistogram picks a round width of whole milliseconds that keeps the bin count
    // within maxBins, and starts at a multiple of that width at or below the smallest value.
    // Unlike LatencyHistogram, a value on an edge opens the next bin. In the first case, 3000 µs
    // falls in [3, 4) ms and gives the fourth bin.
    const struct {
        std::vector<std::int64_t> micros;
        int maxBins;
        double fromMs, widthMs;
        std::vector<int> counts;
    } cases[] = {
        // A fast local server: all under 3 ms. Equal thirds of the range
        // would have edges 0.2, 1.13, 2.07 ... that read the same in ms.
        {{200, 900, 1500, 2999, 3000}, 12, 0, 1, {2, 1, 1, 1}},
        // 10.0 .. 12.0 ms: the old twelfths gave the labels 10, 10, 11, 11, ...
        {{10000, 10400, 11000, 12000}, 12, 10, 1, {2, 1, 1}},
        // 0 .. 25 s in at most 12 bins: 5 s wide (2 s is less than 25 s / 12).
        {{0, 4999999, 5000000, 25000000}, 12, 0, 5000, {2, 1, 0, 0, 0, 1}},
        // One value: one bin of 1 ms around it.
        {{7300, 7300}, 12, 7, 1, {2}},
    };
    for (const auto& c : cases) {
        // For 7300 µs the start is floored to 7 ms, giving one bin 7..8 ms that holds both values.
        const std::vector<THistogramBin> bins = RoundLatencyHistogram(c.micros, c.maxBins);
        ASSERT_EQ(bins.size(), c.counts.size()) << c.micros.back();
        int total = 0;
        for (std::size_t i = 0; i < bins.size(); ++i) {
            EXPECT_DOUBLE_EQ(bins[i].FromMs, c.fromMs + c.widthMs * double(i)) << i;
            EXPECT_DOUBLE_EQ(bins[i].ToMs, c.fromMs + c.widthMs * double(i + 1)) << i;
            EXPECT_EQ(bins[i].Count, c.counts[i]) << i;
            total += bins[i].Count;
        }
        // The bin counts must add up to the number of inputs, so no value falls outside every bin,
        // and the bin count stays within maxBins.
        EXPECT_EQ(total, int(c.micros.size()));
        EXPECT_LE(int(bins.size()), c.maxBins);
    }
    EXPECT_TRUE(RoundLatencyHistogram({}, 12).empty());
}

TEST(RunChartAxis, TimeTicksAreRoundAndFewEnough)
{
    // Ticks start at 0 and step by a round amount without passing the span. A span of 60 with step
    // 10 includes 60 itself. A span below the smallest step, or a span of zero, leaves only the 0
    // tick.
    EXPECT_EQ(TimeAxisTicks(4.512, 5), (std::vector<double>{0, 2, 4}));
    EXPECT_EQ(TimeAxisTicks(0.75, 4), (std::vector<double>{0, 0.5}));
    EXPECT_EQ(TimeAxisTicks(60, 7), (std::vector<double>{0, 10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(TimeAxisTicks(0.0004, 5), (std::vector<double>{0}));
    EXPECT_EQ(TimeAxisTicks(0, 5), (std::vector<double>{0}));
}

TEST(RunChartAxis, RoundStepsThatHoldTheValue)
{
    const struct {
        double value, max;
        int ticks;
    } cases[] = {{198, 200, 5}, {200, 200, 5}, {201, 300, 4}, {10, 10, 3},     {7, 8, 5},
                 {3, 3, 4},     {0, 1, 2},     {1, 1, 2},     {4000, 4000, 5}, {4400, 6000, 4}};
    for (const auto& c : cases) {
        // NiceCountAxis gives a round maximum not below the value, and a tick count that divides
        // it evenly. So 201 gives 300 with 4 ticks (step 100), and 4400 gives 6000 with 4 ticks
        // (step 2000). A value of 0 still gets a maximum of 1, so the axis keeps a height.
        const TNiceAxis axis = NiceCountAxis(c.value);
        EXPECT_EQ(axis.Max, c.max) << c.value;
        EXPECT_EQ(axis.TickCount, c.ticks) << c.value;
    }
}

// Thousands of distinct texts (a server that puts a number in each status
// line) print the largest 20 and one line for the rest; control characters
// are escaped, also in texts counted elsewhere (a Locust master).
TEST(RequestErrors, BreakdownShowsTheLargestTwentyAndOneLineForTheRest)
{
    TErrorBreakdown breakdown;
    std::vector<TRequestRecord> records;
    // Each text is used once, and E0000..E0002 twice, so there are 4003 records. The output is 22
    // lines: the header, 20 texts and one remainder line. The remainder covers 4000 - 20 = 3980
    // kinds, each seen once, so 3980 times.
    for (int i = 0; i < 4000; ++i) {
        TRequestRecord r;
        r.Error = true;
        r.ErrorMessage = QStringLiteral("HTTP/1.1 500 E%1").arg(i, 4, 10, QLatin1Char('0'));
        records.push_back(r);
        if (i < 3)
            records.push_back(r); // E0000..E0002 twice
    }
    breakdown.Add(records);
    const QStringList lines = breakdown.Lines();
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[0], QStringLiteral("错误分布:"));
    EXPECT_EQ(lines[1], QStringLiteral("  2  HTTP/1.1 500 E0000"));
    EXPECT_EQ(lines[3], QStringLiteral("  2  HTTP/1.1 500 E0002"));
    EXPECT_EQ(lines[4], QStringLiteral("  1  HTTP/1.1 500 E0003"));
    EXPECT_EQ(lines[20], QStringLiteral("  1  HTTP/1.1 500 E0019"));
    EXPECT_EQ(lines[21], QStringLiteral("  其它 3980 种, 共 3980 次"));

    // LinesOf takes texts already counted. Control characters are printed as escapes such as \x1B,
    // \t and \n, so each entry stays on one line. An empty input gives no lines at all, not even
    // the header.
    EXPECT_EQ(TErrorBreakdown::LinesOf({{QStringLiteral("a\x1b]0;t\x07\tb\n"), 3}, {QStringLiteral("z"), 5}}),
              (QStringList{QStringLiteral("错误分布:"), QStringLiteral("  5  z"),
                           QStringLiteral("  3  a\\x1B]0;t\\x07\\tb\\n")}));
    EXPECT_EQ(TErrorBreakdown::LinesOf({}), QStringList());
}
