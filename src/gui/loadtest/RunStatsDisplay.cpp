/*
 * Shows each published statistics snapshot in the two labels and in the host's status text while
 * the window is visible. It clears that text once when the window stops being visible.
 */
#include "RunStatsDisplay.h"

#include "RunStatsPublisher.h"
#include "core/loadtest/RunStats.h"
#include "gui/shell/ChildHost.h"

#include <QLabel>

RunStatsDisplay::RunStatsDisplay(ChildHost* host, RunStatsPublisher* runs, QWidget* window, QLabel* maxLabel,
                                 QLabel* minLabel)
    : QObject(window), host_(host), window_(window), maxLabel_(maxLabel), minLabel_(minLabel)
{
    // The callback is tied to this object, so it stops when the display is destroyed.
    if (runs)
        runs->OnPublished(this, [this](const TRunStatsSnapshot& stats) { show(stats); });
}

// The window's status text goes with the window (the host forgets it).
RunStatsDisplay::~RunStatsDisplay() = default;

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
        host_->SetWindowStatusText(window_, ChildHost::StatusPanel::Text, StatusText(stats));
    } else if (shown_) {
        shown_ = false;
        host_->SetWindowStatusText(window_, ChildHost::StatusPanel::Text, QString());
    }
}
