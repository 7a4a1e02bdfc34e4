#pragma once
// The load test's statistics display of a window: every snapshot `runs`
// publishes (500 ms) is shown in the two labels (slowest and fastest
// answer) and in the host's status text panel while the window is
// shown. When the window stops being shown (hidden, closed, destroyed) the
// status text panel is emptied once, so the status texts of reading and
// generation stay readable the rest of the time.

#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;
class ChildHost;
class RunStatsPublisher;
struct TRunStatsSnapshot;

class RunStatsDisplay : public QObject {
    Q_OBJECT
public:
    // Lives as long as `window`, which `host` and `runs` outlive (either
    // null: shows nothing).
    RunStatsDisplay(ChildHost* host, RunStatsPublisher* runs, QWidget* window, QLabel* maxLabel, QLabel* minLabel);
    ~RunStatsDisplay() override;

    void show(const TRunStatsSnapshot& stats);

private:
    ChildHost* host_;
    QWidget* window_;
    QPointer<QLabel> maxLabel_;
    QPointer<QLabel> minLabel_;
    bool shown_ = false;
};
