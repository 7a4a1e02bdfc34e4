/*
 * Manages the feature windows inside the multiple-document area: each is made by a registered
 * factory, wrapped in a ChildFrame, placed where it last was and bound to its ribbon context and
 * context bar while active. AddFeatureContext records each kind with its context but no factory,
 * and RegisterFeatureWindows later adds the factories, so the kinds map is the shared state behind
 * opening, activation and closing. Activation flows from the area through onSubWindowActivated,
 * which unbinds the previous child and binds the new one; a real close flows through
 * onChildFrameClosed, which saves the place, unbinds and hands over to the child now active.
 * DropChildren must run before the area's frames are destroyed so that teardown triggers none of
 * these callbacks.
 */
#include "WindowManager.h"

#include "MainStatusBar.h"
#include "core/base/SettingsFile.h"
#include "core/frame/WindowSettings.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/frame/TFm_Wait.h"
#include "gui/shell/BarBinding.h"
#include "gui/shell/BarCommand.h"
#include "gui/shell/ChildWindow.h"
#include "gui/shell/ContextBar.h"
#include "gui/widgets/Ribbon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>

namespace {

// Shown through TFm_Wait::Execute before a factory runs.
const QString LoadingText = QStringLiteral("正在加载数据,请稍后.......");
// Dynamic property holding the name a child was opened under; ChildClassName reads it, and every
// later lookup of a child's kind, context or saved place goes through it.
const char* ChildClassProperty = "quorvaneChildClass";

// The frame of one child window; tells the main window when it has closed
// (only on a real close: frames destroyed with the main window say nothing).
class ChildFrame : public QMdiSubWindow {
public:
    // Set by OpenChild to reach onChildFrameClosed; DropChildren clears it before deleting frames.
    std::function<void(QMdiSubWindow*)> onClosed;
    // Where the window goes back to from maximised or minimised: the last
    // place it had in neither state.
    QRect normalPlace;

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QMdiSubWindow::moveEvent(event);
        // Both moves and resizes are noted after the base handler, so geometry() is already the
        // new one.
        notePlace();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QMdiSubWindow::resizeEvent(event);
        notePlace();
    }
    void notePlace()
    {
        // Skipping both states keeps the restored rectangle: a frame at (10,10,600,400) that is
        // then maximised keeps that rectangle, and saveChildPlace writes it rather than the whole
        // area.
        if (!isMaximized() && !isMinimized())
            normalPlace = geometry();
    }
    void closeEvent(QCloseEvent* event) override
    {
        // When the child refuses to close, the base handler leaves the event ignored and nothing
        // is reported.
        QMdiSubWindow::closeEvent(event);
        if (event->isAccepted() && onClosed)
            onClosed(this);
    }
};

} // namespace

// Parented to the area, so it is destroyed with it; the hint label lives on the viewport, beneath
// the frames.
WindowManager::WindowManager(QMdiArea* area, ChildHost* host, MainStatusBar* status, Ribbon* ribbon)
    : QObject(area), mdi_(area), host_(host), status_(status), ribbon_(ribbon)
{
    setObjectName(QStringLiteral("WindowManager"));
    emptyHint_ = new QLabel(EmptyWorkspaceText, mdi_->viewport());
    emptyHint_->setObjectName(QStringLiteral("EmptyWorkspaceHint"));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setWordWrap(true);
    emptyHint_->setStyleSheet(QStringLiteral("color: #1d3f70;"));
    emptyHint_->setGeometry(mdi_->viewport()->rect());
    // The filter only keeps the hint sized to the viewport (see eventFilter).
    mdi_->viewport()->installEventFilter(this);
    // Closing a window brings back the one used before it (a generator
    // window closed among several leaves the previous generator window, with
    // its tab, rather than whichever was opened first); Ctrl+Tab follows the
    // same order.
    mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &WindowManager::onSubWindowActivated);
    // The status bar gets callbacks rather than pointers; boundChild_ is a guarded pointer, so a
    // destroyed child reads as null.
    status_->BoundChild = [this]() -> const QWidget* { return boundChild_.data(); };
    status_->ActiveChild = [this]() -> const QWidget* { return ActiveChild(); };
}

WindowManager::~WindowManager() = default;

// Order matters: without the filter and the connection removed, deleting frames would still call
// onSubWindowActivated; the binding goes before the children it refers to, and each onClosed is
// cleared so no place is saved during teardown.
void WindowManager::DropChildren()
{
    mdi_->viewport()->removeEventFilter(this);
    disconnect(mdi_, nullptr, this, nullptr);
    binding_.reset();
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (auto* frame = dynamic_cast<ChildFrame*>(sub))
            frame->onClosed = nullptr;
        delete sub;
    }
}

bool WindowManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == mdi_->viewport())
        emptyHint_->setGeometry(mdi_->viewport()->rect());
    return QObject::eventFilter(watched, event);
}

QMdiSubWindow* WindowManager::ActiveFrame() const
{
    // The area can report no active frame, for example while focus is in the ribbon; the last
    // activated frame then stands in.
    return mdi_->activeSubWindow() ? mdi_->activeSubWindow() : lastActive_.data();
}

// Only the child bound to its bar is searched; the first action whose command key matches decides,
// and a disabled one ends the search with false.
bool WindowManager::TriggerCommandKey(const QKeySequence& key)
{
    auto* window = dynamic_cast<ChildWindow*>(boundChild_.data());
    if (!window)
        return false;
    for (const auto& [name, action] : window->barActions()) {
        if (action && action->property(CommandKeyProperty).value<QKeySequence>() == key) {
            if (!action->isEnabled())
                return false;
            action->trigger();
            return true;
        }
    }
    return false;
}

void WindowManager::NextWindowOrLeaveGrid(bool back, QWidget* window)
{
    // With several windows Ctrl+Tab cycles them in activation history order; only with a single
    // window does it move focus out of a grid.
    if (mdi_->subWindowList().size() > 1) {
        back ? mdi_->activatePreviousSubWindow() : mdi_->activateNextSubWindow();
        return;
    }
    // Grids and code panes keep Tab for themselves; Ctrl+Tab leaves them.
    // A grid inside a grid (a fixed band) counts as the outer one.
    QWidget* grid = nullptr;
    // Walks from the focus widget up to the window; a later match overwrites an earlier one, so
    // the outermost grid wins.
    for (QWidget* w = QApplication::focusWidget(); w && w != window; w = w->parentWidget()) {
        if (w->inherits("QAbstractItemView") || w->inherits("QsciScintilla"))
            grid = w;
    }
    if (!grid)
        return;
    QWidget* next = grid;
    // Goes round the focus chain until a widget outside the grid qualifies; if it comes back to
    // the grid itself, focus stays where it is.
    do {
        next = back ? next->previousInFocusChain() : next->nextInFocusChain();
    } while (next != grid
             && (grid->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || !next->isVisible()
                 || !next->isEnabled() || next->window() != window));
    if (next != grid)
        next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void WindowManager::RegisterChildFactory(const QString& className, ChildFactory factory, int context, ChildCount count)
{
    // A second registration under the same name replaces the first.
    kinds_[className] = ChildKind{std::move(factory), context, count};
}

void WindowManager::AddFeatureContext(const Feature& feature)
{
    features_ << feature;
    int context = -1;
    // Only a feature with a context gets a ribbon context and a bar; the kind is recorded with a
    // null factory, so OpenChild says the feature is not installed until RegisterFeatureWindows.
    if (feature.context) {
        context = ribbon_->AddContext(feature.context->name, feature.context->colour);
        ContextBar* bar = feature.context->makeBar(ribbon_, context);
        bars_[context] = bar;
        // The bar's close button closes the active child only when it belongs to this same
        // context.
        connect(bar, &ContextBar::closeRequested, this, [this, context] { CloseActiveChildOfContext(context); });
    }
    kinds_[feature.classId] = ChildKind{nullptr, context, feature.count};
}

void WindowManager::RegisterFeatureWindows()
{
    for (const Feature& feature : std::as_const(features_)) {
        // Keeps the context that AddFeatureContext stored for the class and adds the factory.
        const ChildKind kind = kinds_.value(feature.classId);
        RegisterChildFactory(feature.classId, feature.makeWindow, kind.context, feature.count);
    }
}

int WindowManager::ContextOf(const QString& className) const
{
    // Unknown names give -1.
    return kinds_.contains(className) ? kinds_.value(className).context : -1;
}

ContextBar* WindowManager::contextBar(int context) const
{
    // A missing context, such as -1, gives null.
    return bars_.value(context);
}

QString WindowManager::ChildClassName(const QWidget* child)
{
    return child ? child->property(ChildClassProperty).toString() : QString();
}

QWidget* WindowManager::OpenChild(const QString& className)
{
    // A kind without a factory counts as not installed.
    const auto kind = kinds_.constFind(className);
    if (kind == kinds_.constEnd() || !kind->factory) {
        MessageBoxes::ShowInformation(QStringLiteral("此功能尚未安装."));
        return nullptr;
    }
    TFm_Wait::Execute(LoadingText);
    QWidget* child = nullptr;
    // The factory runs inside MessageBoxes::Guard; if no child comes out, no frame is made.
    MessageBoxes::Guard([&] { child = kind->factory(host_); });
    if (!child)
        return nullptr;
    if (child->objectName().isEmpty())
        child->setObjectName(className.startsWith(QLatin1Char('T')) ? className.mid(1) : className);
    child->setProperty(ChildClassProperty, className);

    auto* frame = new ChildFrame;
    frame->setWidget(child);
    // An accepted close deletes the frame and with it the child.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(mdi_->window()->windowIcon());
    frame->onClosed = [this](QMdiSubWindow* sub) { onChildFrameClosed(sub); };
    mdi_->addSubWindow(frame);
    // Placed before activation, so the frame is activated where it will stay.
    placeChild(frame, className);
    mdi_->setActiveSubWindow(frame);
    // Activation normally arrives through the area; make sure it ran even when
    // the frame was already the active one (an area without focus).
    if (lastActive_ != frame)
        onSubWindowActivated(frame);
    return child;
}

void WindowManager::OpenOrActivateChild(const QString& className)
{
    // Kinds that allow many windows always open a new one; AtMostOne reuses the newest existing
    // one.
    const bool atMostOne = kinds_.value(className).count == ChildCount::AtMostOne;
    if (!atMostOne || !ActivateChild(className))
        OpenChild(className);
}

bool WindowManager::ActivateChild(const QString& className)
{
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList(QMdiArea::CreationOrder);
    // Walks creation order backwards, so the newest matching window wins.
    for (qsizetype i = subs.size() - 1; i >= 0; --i) {
        if (!subs[i]->widget() || ChildClassName(subs[i]->widget()) != className)
            continue;
        // A minimised match comes back maximised.
        if (subs[i]->isMinimized())
            subs[i]->showMaximized();
        mdi_->setActiveSubWindow(subs[i]);
        subs[i]->raise();
        return true;
    }
    return false;
}

QWidget* WindowManager::ActiveChild() const
{
    const QMdiSubWindow* sub = mdi_->activeSubWindow();
    if (!sub)
        sub = lastActive_.data();
    return sub ? sub->widget() : nullptr;
}

QWidget* WindowManager::ActiveChildOfClass(const QString& className) const
{
    QWidget* child = ActiveChild();
    return child && ChildClassName(child) == className ? child : nullptr;
}

QList<QWidget*> WindowManager::Children() const
{
    QList<QWidget*> list;
    // In creation order; frames without a widget are skipped.
    for (const QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->widget())
            list << sub->widget();
    }
    return list;
}

void WindowManager::CloseActiveChild()
{
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    if (!sub)
        sub = lastActive_.data();
    if (sub)
        sub->close();
}

void WindowManager::CloseActiveChildOfContext(int context)
{
    QWidget* child = ActiveChild();
    // Closes nothing when the active child belongs to another context.
    if (!child || kinds_.value(ChildClassName(child)).context != context)
        return;
    CloseChild(child);
}

void WindowManager::CloseChild(QWidget* child)
{
    // The frame is the child's parent after setWidget; for a widget not in a frame nothing
    // happens.
    if (auto* sub = child ? qobject_cast<QMdiSubWindow*>(child->parentWidget()) : nullptr)
        sub->close();
}

QString WindowManager::WindowListCaption(QWidget* child)
{
    // A window's own list caption wins; an empty one falls back to the title.
    if (auto* window = dynamic_cast<ChildWindow*>(child)) {
        const QString caption = window->windowListCaption();
        if (!caption.isEmpty())
            return caption;
    }
    return child ? child->windowTitle() : QString();
}

void WindowManager::FillWindowsMenu(QMenu* menu)
{
    // Rebuilt each time it is shown; the active child gets the check mark.
    menu->clear();
    QWidget* active = ActiveChild();
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : subs) {
        QWidget* child = sub->widget();
        if (!child)
            continue;
        QAction* a = menu->addAction(WindowListCaption(child));
        a->setCheckable(true);
        a->setChecked(child == active);
        // The guarded pointer makes an entry whose window has since closed do nothing.
        connect(a, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(sub)] {
            if (!frame)
                return;
            if (frame->isMinimized())
                frame->showNormal();
            mdi_->setActiveSubWindow(frame);
        });
    }
    if (subs.isEmpty())
        menu->addAction(QStringLiteral("没有打开的窗口"))->setEnabled(false);
    menu->addSeparator();
    QAction* cascade = menu->addAction(QStringLiteral("层叠"), this, &WindowManager::CascadeChildren);
    QAction* tile = menu->addAction(QStringLiteral("平铺"), this, &WindowManager::TileChildren);
    QAction* closeAll = menu->addAction(QStringLiteral("全部关闭"), this, &WindowManager::CloseAllChildren);
    for (QAction* a : {cascade, tile, closeAll})
        a->setEnabled(!subs.isEmpty());
}

void WindowManager::CascadeChildren()
{
    // Each window gets three quarters of the area (or its minimum, if larger),
    // stepped down and right so that every title bar stays visible; the steps
    // start over at the top left when the next one would leave the area.
    const QSize area = mdi_->viewport()->size();
    // In an 800×600 area each window is 600×450; the offsets go 0, 28, 56 and so on, and the ninth
    // window (x 224, 224+600 > 800) starts over at 0,0.
    const int step = 28;
    int x = 0;
    int y = 0;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isHidden())
            continue;
        if (sub->isMinimized() || sub->isMaximized())
            sub->showNormal();
        const QSize least = sub->minimumSizeHint().expandedTo(sub->minimumSize());
        const int w = std::min(area.width(), std::max(area.width() * 3 / 4, least.width()));
        const int h = std::min(area.height(), std::max(area.height() * 3 / 4, least.height()));
        if (x + w > area.width() || y + h > area.height())
            x = y = 0;
        sub->setGeometry(x, y, w, h);
        sub->raise();
        x += step;
        y += step;
    }
    // The active window is raised last so it ends on top.
    if (QMdiSubWindow* active = mdi_->activeSubWindow())
        active->raise();
}

void WindowManager::TileChildren()
{
    mdi_->tileSubWindows();
}

void WindowManager::CloseAllChildren()
{
    // One window after the other; a window that keeps itself open (its user
    // chose to go on editing) stops the command there, says so, and is shown.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* child = sub->widget();
        QString caption = WindowListCaption(child);
        // Strips one trailing '*' from the caption quoted in the message.
        if (caption.endsWith(QLatin1Char('*')))
            caption.chop(1); // the unsaved mark
        // close() returns false when the child kept itself open.
        if (sub->close())
            continue;
        mdi_->setActiveSubWindow(sub);
        status_->SetWindowStatusText(
            child, ChildHost::StatusPanel::Text,
            QStringLiteral("全部关闭在窗口 \"%1\" 处停止 (该窗口仍打开); 其后的窗口没有关闭.").arg(caption));
        return;
    }
}

void WindowManager::onSubWindowActivated(QMdiSubWindow* sub)
{
    // The area also reports activation when the whole main window regains
    // focus (after a dialog); only a change of child counts.
    updateEmptyHint();
    // A repeat of the same frame only refreshes the hint.
    if (!sub || sub == lastActive_)
        return;
    deactivateChild();
    lastActive_ = sub;
    QWidget* child = sub->widget();
    if (!child)
        return;
    const int context = kinds_.value(ChildClassName(child)).context;
    // Only kinds with a context change the ribbon; the context caption takes the child's title.
    if (context >= 0) {
        ribbon_->SetContextCaption(context, child->windowTitle());
        ribbon_->ActivateContext(context);
    }
    activateChild(child);
    status_->ShowStatusOf(child);
}

// Binds the child's context bar to the child: each action button to the
// child's action named for it, then whatever the child connects itself.
void WindowManager::activateChild(QWidget* child)
{
    ContextBar* bar = bars_.value(kinds_.value(ChildClassName(child)).context);
    // Only the bar of the newly active child keeps its close buttons enabled.
    for (ContextBar* b : std::as_const(bars_))
        b->setCloseButtonsEnabled(b == bar);
    auto* window = dynamic_cast<ChildWindow*>(child);
    if (!window)
        return;
    // A fresh binding each activation; deactivateChild has already dropped the previous one.
    binding_ = std::make_unique<BarBinding>(bar);
    boundChild_ = child;
    // Named actions are bound first so the child's own connections in activated() come on top of
    // them.
    binding_->bindActions(window->barActions());
    window->activated(*binding_);
}

void WindowManager::deactivateChild()
{
    if (boundChild_) {
        // The child hears deactivated() while its binding still exists.
        if (auto* window = dynamic_cast<ChildWindow*>(boundChild_.data()))
            window->deactivated();
    }
    boundChild_ = nullptr;
    binding_.reset();
    for (ContextBar* b : std::as_const(bars_))
        b->setCloseButtonsEnabled(false);
}

void WindowManager::onChildFrameClosed(QMdiSubWindow* sub)
{
    // Saved first, while the frame still has its geometry.
    saveChildPlace(sub);
    QWidget* child = sub->widget();
    if (child && child == boundChild_)
        deactivateChild();
    const int context = kinds_.value(ChildClassName(child)).context;
    // The context tab is hidden even if another window of the same kind remains; the reactivation
    // below shows it again.
    if (context >= 0)
        ribbon_->HideContext(context);
    if (lastActive_ == sub)
        lastActive_ = nullptr;
    // The child that is active now shows its own context again.
    QMdiSubWindow* now = mdi_->activeSubWindow();
    // The closing frame may still be the one the area reports as active.
    if (!now || now == sub)
        status_->ShowStatusOf(nullptr);
    if (now && now != sub) {
        // Cleared so that the same-frame check in onSubWindowActivated cannot skip the rebinding.
        lastActive_ = nullptr;
        onSubWindowActivated(now);
    }
    // The closing frame is still listed by the area, so it is passed in to be left out.
    updateEmptyHint(sub);
}

const QString WindowManager::EmptyWorkspaceText =
    QStringLiteral("先连接数据库: 配置管理 → 数据源 (或以 quorvane --demo 打开演示数据库).\n"
                   "然后 代码生成: 输入表名, 读取表信息 (F5), 生成代码 (Ctrl+G), 写入项目 (Ctrl+S).\n"
                   "或 菜单配置: 维护 system_menu 表; 压力测试: 保存计划, 启动线程 (Ctrl+Enter).");

void WindowManager::updateEmptyHint(QMdiSubWindow* closing)
{
    // Closing the only window gives empty = true, and the hint is shown again.
    bool empty = true;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub != closing)
            empty = false;
    }
    emptyHint_->setVisible(empty);
    if (!empty)
        emptyHint_->lower();
}

void WindowManager::SaveChildPlaces()
{
    // The window used last of each kind decides that kind's place.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::ActivationHistoryOrder))
        saveChildPlace(sub);
}

void WindowManager::saveChildPlace(QMdiSubWindow* sub)
{
    auto* frame = dynamic_cast<ChildFrame*>(sub);
    const QString className = ChildClassName(sub ? sub->widget() : nullptr);
    if (!frame || className.isEmpty())
        return;
    // A frame that was never in the normal state has no valid normalPlace; its current geometry is
    // used instead.
    const QRect normal = frame->normalPlace.isValid() ? frame->normalPlace : frame->geometry();
    QuietlyWithSettings("window place not written:", [&] {
        SaveWindowPlace(SettingsFile(), className, {normal, frame->isMaximized()});
    });
}

void WindowManager::placeChild(QMdiSubWindow* frame, const QString& className)
{
    auto* childFrame = dynamic_cast<ChildFrame*>(frame);
    WindowPlace place;
    QuietlyWithSettings("window place not read:", [&] { place = LoadWindowPlace(SettingsFile(), className); });
    const QSize area = mdi_->viewport()->size();
    // No stored place means the first time this kind opens.
    if (!place.isStored()) {
        // The first time maximised; restored, three quarters of the workspace.
        if (!area.isEmpty())
            frame->setGeometry(0, 0, area.width() * 3 / 4, area.height() * 3 / 4);
        frame->showMaximized();
        return;
    }
    // Beside, not over, a window of the same kind already at that place.
    QRect wanted = place.geometry;
    // Repeats until no other frame's normal place starts at the wanted corner: stored at (40,40)
    // with frames already at (40,40) and (68,68), the new one lands at (96,96).
    for (bool taken = true; taken;) {
        taken = false;
        for (const QMdiSubWindow* other : mdi_->subWindowList()) {
            const auto* f = dynamic_cast<const ChildFrame*>(other);
            if (other != frame && f && f->normalPlace.topLeft() == wanted.topLeft()) {
                wanted.translate(28, 28);
                taken = true;
            }
        }
    }
    if (!area.isEmpty())
        wanted = FitOnScreens(wanted, {QRect(QPoint(0, 0), area)});
    frame->setGeometry(wanted);
    // Recorded now because the frame may be maximised next, and notePlace skips maximised frames.
    if (childFrame)
        childFrame->normalPlace = wanted;
    if (place.maximized)
        frame->showMaximized();
    else
        frame->show();
}
