/*
 * Implements the single progress window behind the global Fm_Progress. ShowProgress creates it on
 * first use or reuses it, resets the bar and the elapsed time, freezes painting of the calling
 * window and installs an application-wide event filter. The static update calls act on Fm_Progress
 * and do nothing while it is null. HideProgress undoes these steps, deletes the window and clears
 * the pointer, so the next ShowProgress builds a fresh one. FisOnShow marks a run in progress,
 * during which close requests are refused.
 */
#include "TFm_Progress.h"

#include "Pictures.h"
#include "ScreenCursor.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>

TFm_Progress* Fm_Progress = nullptr;

namespace {
const QString DesignedLabel = QStringLiteral("请稍候, 正在处理中...");
const QString DesignedTimer = QStringLiteral("耗时:0秒");

// Decides whether the progress window is hidden right after showing; it is false when no main
// window is registered.
bool applicationMinimised()
{
    const QWidget* main = MainWindowWidget();
    return main && main->isMinimized();
}
} // namespace

// The window has no parent, so it is not hidden or moved with the window that started the run. The
// title hint without a close hint leaves it without a close button.
TFm_Progress::TFm_Progress()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Fm_Progress"));
    setWindowTitle(QStringLiteral("处理中..."));
    setFixedSize(462, 134);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    setFont(f);

    // Created first, so every widget made after it is stacked above it.
    ImageBg = new QLabel(this);
    ImageBg->setObjectName(QStringLiteral("ImageBg"));
    ImageBg->setGeometry(rect());
    ImageBg->setScaledContents(true);
    ImageBg->setPixmap(Pictures::Background(size(), QColor(0xfd, 0xfe, 0xff), QColor(0xdc, 0xe7, 0xf5)));

    ImageInfo = new QLabel(this);
    ImageInfo->setObjectName(QStringLiteral("ImageInfo"));
    ImageInfo->setGeometry(16, 16, 32, 32);
    ImageInfo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));

    LabelInfo = new QLabel(DesignedLabel, this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setGeometry(60, 22, 380, 20);

    ProgressBarShow = new QProgressBar(this);
    ProgressBarShow->setObjectName(QStringLiteral("ProgressBarShow"));
    ProgressBarShow->setGeometry(30, 58, 402, 20);
    ProgressBarShow->setTextVisible(false);

    LabelTimer = new QLabel(DesignedTimer, this);
    LabelTimer->setObjectName(QStringLiteral("LabelTimer"));
    LabelTimer->setGeometry(30, 90, 402, 20);

    LoadImage = new BusyAnimation(this);
    LoadImage->setObjectName(QStringLiteral("LoadImage"));
    LoadImage->hide();

    // Each tick rewrites the line from FStartTime, so a late tick never makes the shown time
    // drift.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TFm_Progress::TimerTimer);
}

int TFm_Progress::ChangePorFor(int maximum)
{
    // For example, 25000 gives 50, 15000 gives 75 and 5000 gives 50. A maximum of 50 gives 0,
    // which is raised to 1 so UpdatePosition never takes a remainder by zero.
    int por;
    if (maximum >= 20000)
        por = maximum / 500;
    else if (maximum >= 10000)
        por = maximum / 200;
    else
        por = maximum / 100;
    return por < 1 ? 1 : por;
}

QString TFm_Progress::ElapsedText(qint64 seconds)
{
    if (seconds < 0)
        seconds = 0;
    // For example, 3725 seconds give h 1, m 2 and s 5, which reads 耗时:1小时2分5秒; 65 seconds read
    // 耗时:1分5秒; a negative span reads 耗时:0秒.
    const qint64 h = (seconds / 3600) % 24;
    const qint64 m = (seconds / 60) % 60;
    const qint64 s = seconds % 60;
    QString text;
    if (h > 0)
        text = QString::number(h) + QStringLiteral("小时") + QString::number(m) + QStringLiteral("分");
    else if (m > 0)
        text = QString::number(m) + QStringLiteral("分");
    text += QString::number(s) + QStringLiteral("秒");
    return QStringLiteral("耗时:") + text;
}

void TFm_Progress::ShowProgress(QWidget* parent, int maximum, const QString& label, const QString& caption)
{
    ScreenCursor::Set(Qt::WaitCursor);
    if (!Fm_Progress)
        Fm_Progress = new TFm_Progress();
    TFm_Progress* w = Fm_Progress;
    // Restarted on each call, including one that reuses a visible window.
    w->LoadImage->Start(100);
    // An empty caption or label keeps the earlier text, which for a reused window is that of the
    // previous run.
    if (!caption.isEmpty())
        w->setWindowTitle(caption);
    if (!label.isEmpty())
        w->LabelInfo->setText(label);
    w->ProgressBarShow->setMaximum(maximum);
    w->FChangePor = ChangePorFor(maximum);
    w->ProgressBarShow->setValue(0);

    // A second ShowProgress with another parent unfreezes the previous one.
    if (w->FParentForm && w->FParentForm != parent)
        w->FParentForm->setUpdatesEnabled(true);
    w->FParentForm = parent;

    // The elapsed time counts from the latest ShowProgress, even when the window was already up.
    w->FStartTime = QDateTime::currentDateTime();
    w->Timer->start();
    // Only a window that is not yet visible is centred and marked as running; a nested call leaves
    // its position alone.
    if (!w->isVisible()) {
        w->FisOnShow = true;
        CenterOnMainWindow(w);
        w->show();
        w->repaint();
    }
    // The window still exists while hidden, so the update calls keep working on it.
    if (applicationMinimised())
        w->hide();
    // The caller's window stops repainting until HideProgress, or a call with another parent,
    // turns updates back on.
    if (w->FParentForm)
        w->FParentForm->setUpdatesEnabled(false);
    // hookInstalled_ makes repeated calls install the filter only once.
    w->installInputHook();
}

ProgressGuard TFm_Progress::Show(QWidget* parent, int maximum, const QString& label, const QString& caption)
{
    ShowProgress(parent, maximum, label, caption);
    // The guard is active, so destroying it runs HideProgress.
    return ProgressGuard(true);
}

void TFm_Progress::HideProgress()
{
    if (TFm_Progress* w = Fm_Progress) {
        w->removeInputHook();
        if (w->FParentForm)
            w->FParentForm->setUpdatesEnabled(true);
        // FisOnShow is cleared before close(); otherwise closeEvent would refuse the close.
        w->FisOnShow = false;
        w->Timer->stop();
        w->LoadImage->Stop();
        w->close();
        // The global is cleared before the delete, so nothing reached during destruction sees a
        // window that is going away.
        Fm_Progress = nullptr;
        delete w;
    }
    ScreenCursor::Set(Qt::ArrowCursor);
    // Lets the arrow cursor and the unfrozen parent repaint at once.
    QCoreApplication::processEvents();
}

void TFm_Progress::UpdatePosition(int NewPosition)
{
    TFm_Progress* w = Fm_Progress;
    // Only positions that are a multiple of FChangePor reach the bar, which limits repaints and
    // event processing. With a maximum of 25000, the bar moves every 50 steps.
    if (!w || !w->FisOnShow || NewPosition % w->FChangePor != 0)
        return;
    w->ProgressBarShow->setValue(NewPosition);
    QCoreApplication::processEvents();
}

void TFm_Progress::UpdateMax(int NewMax)
{
    TFm_Progress* w = Fm_Progress;
    if (!w)
        return;
    w->ProgressBarShow->setMaximum(NewMax);
    QCoreApplication::processEvents();
    // processEvents may have run HideProgress and deleted w, so the step is stored only if the
    // same window is still current.
    if (Fm_Progress == w)
        w->FChangePor = ChangePorFor(NewMax);
}

void TFm_Progress::ReSetMax(int Max)
{
    TFm_Progress* w = Fm_Progress;
    if (!w)
        return;
    // Unlike UpdateMax, this also rewinds the bar to 0 and processes no events.
    w->ProgressBarShow->setMaximum(Max);
    w->ProgressBarShow->setValue(0);
    w->FChangePor = ChangePorFor(Max);
}

void TFm_Progress::SetLabelInfo(const QString& NewLabel)
{
    if (Fm_Progress)
        Fm_Progress->LabelInfo->setText(NewLabel);
}

void TFm_Progress::TimerTimer()
{
    LabelTimer->setText(ElapsedText(FStartTime.secsTo(QDateTime::currentDateTime())));
}

void TFm_Progress::installInputHook()
{
    if (!hookInstalled_) {
        qApp->installEventFilter(this);
        hookInstalled_ = true;
    }
}

void TFm_Progress::removeInputHook()
{
    if (hookInstalled_) {
        qApp->removeEventFilter(this);
        hookInstalled_ = false;
    }
}

// The input hook: mouse input meant for any window but this one is dropped.
bool TFm_Progress::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        // A modal box shown during the run (an error, a question) must stay
        // usable; everything else but the progress window is blocked.
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && widget->window() != this && !widget->window()->isModal())
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// No way to close it from the keyboard either: it goes with HideProgress.
void TFm_Progress::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
}

// No close box and no closing by the window manager during a run.
void TFm_Progress::closeEvent(QCloseEvent* event)
{
    // While a run is marked, every close request is ignored. HideProgress clears the flag first so
    // that its own close() goes through.
    if (FisOnShow)
        event->ignore();
    else
        event->accept();
}
