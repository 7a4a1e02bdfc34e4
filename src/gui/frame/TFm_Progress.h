#pragma once
// The progress window: a stay-on-top box with a progress bar and a running
// elapsed-time line, shown for the length of a generation run.
//
// At most one exists; Fm_Progress points to it and is null while none is
// shown. A caller opens it with ShowProgress, drives it through the static
// operations below (which do nothing while no window is shown) and must call
// HideProgress on every path out of its run, errors included. Show does both:
// the window it shows goes when the returned guard goes.
//
//   const ProgressGuard progress = TFm_Progress::Show(this, 9, QString(), QString());
//   ... TFm_Progress::UpdatePosition(step) ...   // an exception hides it too
//
// While it is shown, mouse input to every other window of the program is
// swallowed, so the frozen window under it cannot be clicked into a second
// run while the first one is still going.

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>

class QLabel;
class QProgressBar;
class QTimer;
class BusyAnimation;
class ProgressGuard;

class TFm_Progress : public QWidget {
    Q_OBJECT
public:
    static void ShowProgress(QWidget* parent, int maximum, const QString& label, const QString& caption);
    static void HideProgress();
    // ShowProgress, with HideProgress when the guard is destroyed.
    [[nodiscard]] static ProgressGuard Show(QWidget* parent, int maximum, const QString& label, const QString& caption);

    static void UpdatePosition(int NewPosition);
    static void UpdateMax(int NewMax);
    static void ReSetMax(int Max);
    static void SetLabelInfo(const QString& NewLabel);

    // The bar moves only at multiples of this: M/500 from 20000, M/200 from
    // 10000, otherwise M/100; never below 1.
    static int ChangePorFor(int maximum);
    // "耗时:" + [h"小时" m"分" | m"分"] + s"秒" for an elapsed time in seconds;
    // hours are the hour of the day (0 to 23).
    static QString ElapsedText(qint64 seconds);

    QLabel* ImageBg = nullptr;
    QLabel* ImageInfo = nullptr;
    QLabel* LabelInfo = nullptr;
    QProgressBar* ProgressBarShow = nullptr;
    QLabel* LabelTimer = nullptr;
    BusyAnimation* LoadImage = nullptr;
    QTimer* Timer = nullptr;

    int FChangePor = 1;
    bool FisOnShow = false;
    QDateTime FStartTime;
    QPointer<QWidget> FParentForm;

    // One timer tick (also called by the one-second timer).
    void TimerTimer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TFm_Progress();
    void installInputHook();
    void removeInputHook();
    bool hookInstalled_ = false;
};

extern TFm_Progress* Fm_Progress;

// Hides the progress window when destroyed (or on hide()), however the run
// that showed it ends. One guard per run: a nested ShowProgress reuses the
// same window, which the first guard to go takes down.
class [[nodiscard]] ProgressGuard {
public:
    ProgressGuard() = default;
    ProgressGuard(ProgressGuard&& other) noexcept : active_(std::exchange(other.active_, false)) { }
    ProgressGuard& operator=(ProgressGuard&& other) noexcept
    {
        if (this != &other) {
            hide();
            active_ = std::exchange(other.active_, false);
        }
        return *this;
    }
    ~ProgressGuard() { hide(); }

    // Takes the window down now; the guard then does nothing more.
    void hide()
    {
        if (std::exchange(active_, false))
            TFm_Progress::HideProgress();
    }

private:
    friend class TFm_Progress;
    explicit ProgressGuard(bool active) : active_(active) { }
    bool active_ = false;
};
