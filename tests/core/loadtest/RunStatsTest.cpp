/*
 * Covers TRunStats, which turns each request's result into success, failure and error counts and
 * keeps the slowest and fastest elapsed texts. It also covers the free helpers that format elapsed
 * times, status labels and log timestamps, and that pick percentiles. Snapshot copies the counts
 * out for display, and Reset returns everything to the empty state.
 */
#include "core/loadtest/RunStats.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace std::chrono;

TEST(RunStats, ElapsedTextFormat)
{
    // ElapsedText cuts to whole milliseconds, so 999 µs gives .000. It wraps hours modulo 24, so
    // 25 h gives 01, and it shows a negative duration as zero.
    const struct {
        microseconds elapsed;
        const char* text;
    } cases[] = {
        {microseconds(0), "00:00:00.000"},
        {microseconds(999), "00:00:00.000"},
        {milliseconds(1047), "00:00:01.047"},
        {milliseconds(9999), "00:00:09.999"},
        {milliseconds(10000), "00:00:10.000"},
        {hours(1) + minutes(2) + seconds(3) + milliseconds(4), "01:02:03.004"},
        {hours(25) + milliseconds(5), "01:00:00.005"}, // hours wrap at 24
        {microseconds(-5000), "00:00:00.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElapsedText(c.elapsed), QString::fromLatin1(c.text)) << c.text;
}

TEST(RunStats, SlowestAndFastestByTextOrderInEitherArrivalOrder)
{
    // The extremes are compared as texts, and the fixed-width format makes text order match time
    // order. Both arrival orders are run so that neither the first nor the last value wins by
    // default.
    for (const bool tenFirst : {false, true}) {
        TRunStats stats;
        const QString a = tenFirst ? "00:00:10.000" : "00:00:09.999";
        const QString b = tenFirst ? "00:00:09.999" : "00:00:10.000";
        stats.AddResult(a, {}, {}, "ok", 1);
        stats.AddResult(b, {}, {}, "ok", 1);
        const TRunStatsSnapshot s = stats.Snapshot();
        EXPECT_EQ(s.MaxElapsed, QStringLiteral("00:00:10.000"));
        EXPECT_EQ(s.MinElapsed, QStringLiteral("00:00:09.999"));
    }
}

TEST(RunStats, ClassifiesEachOutcome)
{
    // Each result counts as exactly one of success or failure, and error is counted on top of
    // failure. The message holds the answer followed by the error text, and only the part before
    // the error is searched for the success text. That is why "o" followed by the error "k
    // refused" is no success.
    const struct {
        const char* what;
        QString message;
        QString error;
        QString success;
        int successes, failures, errors;
    } cases[] = {
        {"success text found", "{\"ok\":true}", "", "ok", 1, 0, 0},
        {"not found", "nothing", "", "ok", 0, 1, 0},
        {"search is case-sensitive", "{\"OK\":true}", "", "ok", 0, 1, 0},
        {"empty success text never found", "{\"ok\":true}", "", "", 0, 1, 0},
        // A request that ended with an error is never a success, and the
        // success text is searched in the answer only.
        {"error whose text holds the success text", "refused: ok", "refused: ok", "ok", 0, 1, 1},
        {"answer with the success text, then an error", "{\"ok\"Operation timed out", "Operation timed out", "ok", 0, 1,
         1},
        {"success text across answer and error",
         "o"
         "k refused",
         "k refused", "ok", 0, 1, 1},
        {"blank-only error after a good answer", QStringLiteral("{\"ok\":true}\r\n"), QStringLiteral("\r\n"), "ok", 1,
         0, 0},
        {"error counts with failure", "HTTP/1.1 500 Internal Server Error", "HTTP/1.1 500 Internal Server Error", "ok",
         0, 1, 1},
        {"blank-only error is no error", "x", QStringLiteral(" \r\n\t"), "ok", 0, 1, 0},
    };
    for (const auto& c : cases) {
        TRunStats stats;
        // A fresh TRunStats per case, so each snapshot reflects exactly one result.
        stats.AddResult("00:00:00.001", c.message, c.error, c.success, 1000);
        const TRunStatsSnapshot s = stats.Snapshot();
        EXPECT_EQ(s.RequestCount, 1) << c.what;
        EXPECT_EQ(s.SuccessCount, c.successes) << c.what;
        EXPECT_EQ(s.FailureCount, c.failures) << c.what;
        EXPECT_EQ(s.ErrorCount, c.errors) << c.what;
    }
}

TEST(RunStats, DisplayTextsAndReset)
{
    TRunStats stats;
    // Before any result the two extreme labels have an empty value after the colon.
    EXPECT_EQ(MaxTimerText(stats.Snapshot()), QStringLiteral("最大耗时: "));
    EXPECT_EQ(MinTimerText(stats.Snapshot()), QStringLiteral("最小耗时: "));

    TRunStatsSnapshot s;
    s.RequestCount = 1000;
    s.SuccessCount = 997;
    s.FailureCount = 3;
    s.ErrorCount = 2;
    // StatusText lays out the request count, then success, failure and error counts in that order,
    // with no spaces inside the brackets.
    EXPECT_EQ(StatusText(s), QStringLiteral("线程数:1000 (成功:997/失败:3/异常:2)"));

    // One result of 1047 ms sets the maximum. Reset then clears the counts, both extremes and the
    // latency list.
    stats.AddResult("00:00:01.047", "x", "e", "x", 1047000);
    EXPECT_EQ(MaxTimerText(stats.Snapshot()), QStringLiteral("最大耗时: 00:00:01.047"));
    stats.Reset();
    const TRunStatsSnapshot cleared = stats.Snapshot();
    EXPECT_EQ(StatusText(cleared), QStringLiteral("线程数:0 (成功:0/失败:0/异常:0)"));
    EXPECT_TRUE(cleared.MaxElapsed.isEmpty());
    EXPECT_TRUE(cleared.MinElapsed.isEmpty());
    EXPECT_TRUE(stats.LatenciesMicros().empty());
}

TEST(RunStats, TimeStampAndPercentiles)
{
    // Only the shape of the timestamp is checked, four-digit year down to seconds, since its value
    // is the current time.
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
    EXPECT_TRUE(stamp.match(LogTimeStamp()).hasMatch()) << LogTimeStamp().toStdString();

    std::vector<std::int64_t> values;
    for (int i = 100; i >= 1; --i)
        values.push_back(i);
    // The values 100..1 come in reverse order, so sorting is needed. p50 is 50, p99 is 99 and p100
    // is the largest value. A single value is returned for any percentile, and an empty list gives
    // 0.
    EXPECT_EQ(Percentile(values, 50), 50);
    EXPECT_EQ(Percentile(values, 99), 99);
    EXPECT_EQ(Percentile(values, 100), 100);
    EXPECT_EQ(Percentile({7}, 90), 7);
    EXPECT_EQ(Percentile({}, 50), 0);
}
