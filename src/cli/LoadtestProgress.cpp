#include "LoadtestProgress.h"

#include "CliSupport.h"

#include <algorithm>
#include <cstdio>

namespace {

// Clears from the cursor to the end of the line: a shorter line leaves no
// rest of the longer one before it.
const QString kClearToEnd = QStringLiteral("\x1b[K");

int DisplayWidth(const QString& text)
{
    int width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x1100 ? 2 : 1; // the CJK texts of this line are all wide
    return width;
}

QString Bar(std::int64_t done, int planned, int width)
{
    const std::int64_t filled = planned > 0 ? std::min<std::int64_t>(width, done * width / planned) : 0;
    return QLatin1Char('[') + QString(qsizetype(filled), QLatin1Char('#'))
        + QString(qsizetype(width - filled), QLatin1Char('.')) + QLatin1Char(']');
}

} // namespace

QString ProgressLineText(const TRunStatsSnapshot& s, int planned, double perSecond, int columns)
{
    const QString status = StatusText(s);
    const QString count = QStringLiteral("%1/%2").arg(s.RequestCount).arg(planned);
    const QString rate = QStringLiteral("%1/s").arg(perSecond, 0, 'f', 0);
    // One column stays free: writing into the last one makes some terminals wrap.
    const int room = columns - 1;
    const int fixed = DisplayWidth(status) + 2 + DisplayWidth(count) + 2 + DisplayWidth(rate);
    constexpr int kBarWidth = 30;
    constexpr int kMinBarWidth = 10;
    const int barWidth = std::min(kBarWidth, room - fixed - 3); // "[", "]" and a blank
    if (barWidth >= kMinBarWidth)
        return status + QStringLiteral("  ") + Bar(s.RequestCount, planned, barWidth) + QLatin1Char(' ') + count
            + QStringLiteral("  ") + rate;
    if (fixed <= room)
        return status + QStringLiteral("  ") + count + QStringLiteral("  ") + rate;
    return status;
}

void LoadtestProgress::Show(const TRunStatsSnapshot& s, qint64 elapsedMs)
{
    if (elapsedMs > lastMs_)
        perSecond_ = double(s.RequestCount - lastCount_) * 1000.0 / double(elapsedMs - lastMs_);
    lastCount_ = s.RequestCount;
    lastMs_ = elapsedMs;
    if (!terminal_) {
        Err(StatusText(s) + QLatin1Char('\n'));
        return;
    }
    Err(QLatin1Char('\r') + ProgressLineText(s, planned_, perSecond_, StderrColumns()) + kClearToEnd);
    lineOpen_ = true;
}

void LoadtestProgress::Finish(const TRunStatsSnapshot& s)
{
    if (!terminal_) {
        Err(StatusText(s) + QLatin1Char('\n'));
        return;
    }
    // The last picture of the line stays: the final counts and a full bar
    // when every worker finished; the rate of the last interval.
    Err(QLatin1Char('\r') + ProgressLineText(s, planned_, perSecond_, StderrColumns()) + kClearToEnd
        + QLatin1Char('\n'));
    lineOpen_ = false;
}

void LoadtestProgress::BreakLine()
{
    if (lineOpen_)
        Err(QStringLiteral("\n"));
    lineOpen_ = false;
}
