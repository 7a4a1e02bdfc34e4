#include "RunStatsDisplay.h"

#include "core/loadtest/RunStats.h"
#include "gui/app/ChildHost.h"

#include <QLabel>

RunStatsDisplay::RunStatsDisplay(ChildHost* host, QWidget* window, QLabel* maxLabel, QLabel* minLabel)
    : QObject(window), host_(host), window_(window), maxLabel_(maxLabel), minLabel_(minLabel)
{
    if (host)
        host->OnRunStatsPublished(this, [this](const TRunStatsSnapshot& stats) { show(stats); });
}

RunStatsDisplay::~RunStatsDisplay()
{
    if (shown_ && host_)
        host_->SetStatusText(ChildHost::StatusPanel::Text, QString());
}

void RunStatsDisplay::show(const TRunStatsSnapshot& stats)
{
    if (!host_)
        return;
    if (window_->isVisible()) {
        shown_ = true;
        if (maxLabel_)
            maxLabel_->setText(MaxTimerText(stats));
        if (minLabel_)
            minLabel_->setText(MinTimerText(stats));
        host_->SetStatusText(ChildHost::StatusPanel::Text, StatusText(stats));
    } else if (shown_) {
        shown_ = false;
        host_->SetStatusText(ChildHost::StatusPanel::Text, QString());
    }
}
