#include "TFm_Wait.h"

#include "Pictures.h"
#include "ScreenCursor.h"
#include "WindowPlacement.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>

namespace {
QList<TFm_Wait*> g_open;
const QString DesignedText = QStringLiteral("正在加载数据,请稍后......");
} // namespace

TFm_Wait::TFm_Wait() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Fm_Wait"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(312, 60);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    WaitPanel = new QFrame(this);
    WaitPanel->setObjectName(QStringLiteral("WaitPanel"));
    WaitPanel->setFrameShape(QFrame::Box);
    WaitPanel->setStyleSheet(QStringLiteral(
        "#WaitPanel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e4edf8);"
        " border: 1px solid #7a9cc8; }"));
    outer->addWidget(WaitPanel);

    auto* row = new QHBoxLayout(WaitPanel);
    row->setContentsMargins(14, 0, 10, 0);
    row->setSpacing(12);
    LoadImage = new BusyAnimation(WaitPanel);
    LoadImage->setObjectName(QStringLiteral("LoadImage"));
    LabelInfo = new QLabel(DesignedText, WaitPanel);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    row->addWidget(LoadImage);
    row->addWidget(LabelInfo, 1);
}

TFm_Wait::~TFm_Wait()
{
    restoreCursor();
}

const QList<TFm_Wait*>& TFm_Wait::OpenWindows()
{
    return g_open;
}

TFm_Wait* TFm_Wait::Execute(const QString& AMsg)
{
    auto* w = new TFm_Wait();
    if (!AMsg.isEmpty())
        w->LabelInfo->setText(AMsg);
    w->FCursor = ScreenCursor::Get();
    ScreenCursor::Set(Qt::WaitCursor);
    g_open.append(w);
    CenterOnMainWindow(w);
    w->show();
    w->LoadImage->Start(100);
    w->repaint();
    // Handled at the next processing of events, after the caller's work.
    // Queued only now: showing a window delivers the events already posted to it.
    QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
    return w;
}

void TFm_Wait::closeEvent(QCloseEvent* event)
{
    LoadImage->Stop();
    restoreCursor();
    event->accept();
}

// Each window puts back the cursor it saw. When an older window goes away
// while a newer one is still up (queued closes run oldest first), the older
// window's cursor is handed on to the newer one, so the last window to go
// restores the cursor from before the first: nested waits never leave the
// hourglass behind.
void TFm_Wait::restoreCursor()
{
    if (restored_)
        return;
    restored_ = true;
    const qsizetype at = g_open.indexOf(this);
    if (at < 0)
        return;
    if (at + 1 < g_open.size())
        g_open[at + 1]->FCursor = FCursor;
    else
        ScreenCursor::Set(FCursor);
    g_open.removeAt(at);
}
