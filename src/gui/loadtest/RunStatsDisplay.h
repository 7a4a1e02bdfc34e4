#pragma once
// The load test's statistics display of a window: every snapshot the main
// window publishes (500 ms) is shown in the two labels (slowest and fastest
// answer) and in the main window's status text panel while the window is
// shown. When the window stops being shown (hidden, closed, destroyed) the
// status text panel is emptied once, so the status texts of reading and
// generation stay readable the rest of the time.

#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;
class TFm_Main;
struct TRunStatsSnapshot;

class RunStatsDisplay : public QObject {
    Q_OBJECT
public:
    // Lives as long as `window`.
    RunStatsDisplay(TFm_Main* main, QWidget* window, QLabel* maxLabel, QLabel* minLabel);
    ~RunStatsDisplay() override;

    void show(const TRunStatsSnapshot& stats);

private:
    QPointer<TFm_Main> main_;
    QWidget* window_;
    QPointer<QLabel> maxLabel_;
    QPointer<QLabel> minLabel_;
    bool shown_ = false;
};
