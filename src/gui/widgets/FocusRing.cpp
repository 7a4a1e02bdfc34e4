#include "FocusRing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegion>
#include <QTabBar>
#include <QTimer>
#include <QWidget>

namespace {

QPointer<FocusRing> g_ring;

// The frame drawn over the control; only its band is part of it.
class RingFrame : public QWidget {
public:
    explicit RingFrame(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("FocusRingFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QRect r = rect();
        const int w = FocusRing::Width;
        p.fillRect(QRect(r.left(), r.top(), r.width(), w), color);
        p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), color);
        p.fillRect(QRect(r.left(), r.top(), w, r.height()), color);
        p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), color);
    }
};

// The control the user sees for a focus widget: a spin box rather than the
// text part it hands its focus to. A tab bar stays itself (a tab widget
// hands its focus to it): its current tab is where the focus is. So does a
// button: a message box's row of buttons hands its focus to one of them.
QWidget* controlOf(QWidget* focus)
{
    QWidget* w = focus;
    while (w && !w->isWindow() && !qobject_cast<QTabBar*>(w) && !qobject_cast<QAbstractButton*>(w) && w->parentWidget()
           && w->parentWidget()->focusProxy() == w)
        w = w->parentWidget();
    return w;
}

// Where the frame lives: the child window or window the control is in.
QWidget* hostOf(QWidget* control)
{
    for (QWidget* p = control->parentWidget(); p; p = p->parentWidget()) {
        if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p))
            return p;
    }
    return nullptr;
}

} // namespace

FocusRing::FocusRing() : color_(0x1a, 0x56, 0xc7) { }

FocusRing* FocusRing::Install()
{
    if (g_ring)
        return g_ring;
    g_ring = new FocusRing;
    g_ring->setParent(qApp);
    connect(qApp, &QApplication::focusChanged, g_ring, [](QWidget*, QWidget* now) { g_ring->follow(now); });
    g_ring->follow(QApplication::focusWidget());
    return g_ring;
}

FocusRing* FocusRing::Instance()
{
    return g_ring;
}

void FocusRing::SetColor(const QColor& color)
{
    color_ = color;
    if (auto* frame = static_cast<RingFrame*>(frame_.data())) {
        frame->color = color;
        frame->update();
    }
}

QRect FocusRing::RingRect() const
{
    if (!target_)
        return QRect();
    if (auto* tabs = qobject_cast<QTabBar*>(target_.data()); tabs && tabs->currentIndex() >= 0)
        return tabs->tabRect(tabs->currentIndex()).intersected(tabs->rect());
    return target_->rect();
}

void FocusRing::follow(QWidget* focus)
{
    QWidget* control = controlOf(focus);
    if (control != target_) {
        // The control and the widgets between it and the frame's host tell
        // when it moves, resizes, shows or hides.
        for (const QPointer<QWidget>& w : std::as_const(watched_)) {
            if (w)
                w->removeEventFilter(this);
        }
        watched_.clear();
        if (auto* tabs = qobject_cast<QTabBar*>(target_.data()))
            disconnect(tabs, nullptr, this, nullptr);
        target_ = control;
        for (QWidget* w = target_; w && !w->isWindow(); w = w->parentWidget()) {
            w->installEventFilter(this);
            watched_ << w;
        }
        if (auto* tabs = qobject_cast<QTabBar*>(target_.data()))
            connect(tabs, &QTabBar::currentChanged, this, &FocusRing::place);
    }
    place();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
    case QEvent::ParentChange:
        // Placed once the events of this change are through (a window being
        // taken apart sends them from its destructor).
        if (watched != frame_ && !placePending_) {
            placePending_ = true;
            QTimer::singleShot(0, this, [this] {
                placePending_ = false;
                place();
            });
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FocusRing::hideFrame()
{
    if (frame_ && !frame_->isHidden())
        frame_->hide();
}

void FocusRing::place()
{
    QWidget* control = target_;
    if (!control || control->isWindow() || !control->isVisible() || control->window()->windowType() == Qt::Popup) {
        hideFrame();
        return;
    }
    QWidget* host = hostOf(control);
    if (!host) {
        hideFrame();
        return;
    }
    const QRect ring = RingRect();
    const QRect inHost(control->mapTo(host, ring.topLeft()), ring.size());
    // Cut to what the control's parents show of it (a scrolled form).
    QRect shown = host->rect();
    QWidget* branch = control;
    for (QWidget* a = control->parentWidget(); a && a != host; a = a->parentWidget()) {
        shown &= QRect(a->mapTo(host, QPoint(0, 0)), a->size());
        branch = a;
    }
    shown &= inHost;
    if (shown.isEmpty() || ring.isEmpty()) {
        hideFrame();
        return;
    }
    if (!frame_)
        frame_ = new RingFrame(host);
    else if (frame_->parentWidget() != host)
        frame_->setParent(host);
    auto* frame = static_cast<RingFrame*>(frame_.data());
    frame->color = color_;
    frame->setGeometry(inHost);
    const QRect local(QPoint(0, 0), inHost.size());
    QRegion band = QRegion(local).subtracted(QRegion(local.adjusted(Width, Width, -Width, -Width)));
    frame->setMask(band.intersected(QRegion(shown.translated(-inHost.topLeft()))));
    // Just above the control's branch: what lies over the control (a page
    // raised over it, another child window) lies over its ring too.
    QWidget* above = nullptr;
    const QObjectList& siblings = host->children();
    for (qsizetype i = siblings.indexOf(branch) + 1; i > 0 && i < siblings.size(); ++i) {
        auto* w = qobject_cast<QWidget*>(siblings[i]);
        if (w && w != frame && !w->isWindow()) {
            above = w;
            break;
        }
    }
    if (above)
        frame->stackUnder(above);
    else
        frame->raise();
    frame->show();
    frame->update();
}
