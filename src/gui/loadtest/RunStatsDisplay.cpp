#include "RunStatsDisplay.h"

#include "app/TFm_Main.h"
#include "loadtest/RunStats.h"

#include <QLabel>

RunStatsDisplay::RunStatsDisplay(TFm_Main* main, QWidget* window, QLabel* maxLabel, QLabel* minLabel)
    : QObject(window), main_(main), window_(window), maxLabel_(maxLabel), minLabel_(minLabel)
{
    if (main)
        connect(main, &TFm_Main::RunStatsPublished, this, &RunStatsDisplay::show);
}

RunStatsDisplay::~RunStatsDisplay()
{
    if (shown_ && main_)
        main_->SetStatusText(TFm_Main::StatusPanel::Text, QString());
}

void RunStatsDisplay::show(const TRunStatsSnapshot& stats)
{
    if (!main_)
        return;
    if (window_->isVisible()) {
        shown_ = true;
        if (maxLabel_)
            maxLabel_->setText(MaxTimerText(stats));
        if (minLabel_)
            minLabel_->setText(MinTimerText(stats));
        main_->SetStatusText(TFm_Main::StatusPanel::Text, StatusText(stats));
    } else if (shown_) {
        shown_ = false;
        main_->SetStatusText(TFm_Main::StatusPanel::Text, QString());
    }
}
