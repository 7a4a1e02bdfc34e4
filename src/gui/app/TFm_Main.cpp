/*
 * The main window: a ribbon above an MDI area, a status bar and an application menu, with the
 * child windows kept by a WindowManager that most public methods forward to. The constructor
 * builds the fixed ribbon group, lets each feature add its opener, context and extras, then
 * finishes the ribbon, places the window and applies the saved colour scheme; installFeatures
 * needs featureGroup_ from buildRibbon, and finishRibbon appends after the features. Window-wide
 * shortcuts run the active child's command for a key, and Tab skips every child window but the
 * active one. Closing asks, lets each child refuse, saves window places and emits Closed.
 */
#include "TFm_Main.h"

#include "ApplicationMenu.h"
#include "ChildWindows.h"
#include "MainStatusBar.h"
#include "core/base/SettingsFile.h"
#include "core/frame/DemoMode.h"
#include "core/frame/WindowSettings.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/frame/Pictures.h"
#include "gui/frame/TFm_Config.h"
#include "gui/frame/WindowPlacement.h"
#include "gui/shell/BarCommand.h"
#include "gui/shell/ChildWindow.h"
#include "gui/shell/ContextBar.h"
#include "gui/widgets/FocusRing.h"
#include "gui/widgets/Ribbon.h"
#include "gui/widgets/RibbonGroup.h"
#include "gui/widgets/RibbonPage.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

// Points to the main window: set in the constructor and cleared in the destructor only if it still
// points to that object.
TFm_Main* Fm_Main = nullptr;

namespace {

QIcon icon(const QString& glyph, QColor color)
{
    return Pictures::CommandIcon(glyph, color);
}

using namespace Pictures::CommandColor;

} // namespace

TFm_Main::TFm_Main(QWidget* parent) : QMainWindow(parent)
{
    Fm_Main = this;
    SetMainWindowWidget(this);
    setObjectName(QStringLiteral("Fm_Main"));
    setWindowTitle(QStringLiteral("Quorvane"));
    {
        const QPixmap logo = Pictures::Logo(32);
        // Only the top-left 32 by 32 pixels of the logo become the window icon.
        setWindowIcon(QIcon(logo.copy(0, 0, 32, 32)));
    }
    QFont f;
    // The first installed family of the list is used, with a common Linux font last.
    f.setFamilies(
        {QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPixelSize(12);
    setFont(f);

    auto* central = new QWidget(this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    ribbon_ = new Ribbon(central);
    v->addWidget(ribbon_);
    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    mdi_->setBackground(QColor(0xc9, 0xd7, 0xea));
    v->addWidget(mdi_, 1);
    setCentralWidget(central);

    status_ = new MainStatusBar(this);
    // The window's ProgressBar and the status bar's refer to one and the same widget.
    ProgressBar = status_->ProgressBar;
    appMenu_ = new ApplicationMenu(this);
    connect(appMenu_, &ApplicationMenu::exitClicked, this, &TFm_Main::CloseActiveChild);
    // Built after the status bar and ribbon, which it is given; installFeatures below adds each
    // feature's context to it.
    windows_ = new WindowManager(mdi_, this, status_, ribbon_);

    // The order is needed: installFeatures puts openers into featureGroup_, which buildRibbon
    // creates, and finishRibbon adds the exit button after them.
    buildRibbon();
    installFeatures(AllFeatures());
    finishRibbon();
    placeOnScreen();
    FocusRing::Install();
    {
        ColorScheme scheme = ColorScheme::Blue;
        // If reading the settings fails before the assignment, scheme keeps Blue.
        QuietlyWithSettings("colour scheme not read:", [&] { scheme = LoadColorScheme(SettingsFile()); });
        // Applied after finishRibbon, so the style actions exist and their checks follow the
        // loaded scheme.
        ApplyColorScheme(scheme);
    }
    // Starts on 配置管理, whatever tab the context setup may have selected.
    ribbon_->SelectTab(RibbonTab1);
    installCommandKeys();
}

TFm_Main::~TFm_Main()
{
    // Children go first, without their close handlers, while what they use
    // still exists.
    windows_->DropChildren();
    if (Fm_Main == this)
        Fm_Main = nullptr;
}

void TFm_Main::installCommandKeys()
{
    // One shortcut per key for the whole window: the command it runs is the
    // active window's (several windows may offer the same key).
    const char* const commandKeys[] = {"F5", "Ctrl+G", "Ctrl+S", "Ctrl+Return", "Ctrl+Enter", "Ctrl+N", "Ctrl+E"};
    for (const char* text : commandKeys) {
        const QKeySequence key(QString::fromLatin1(text));
        auto* shortcut = new QShortcut(key, this);
        // key is captured by value, so each handler knows which of the keys fired.
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            // Ctrl+Enter on the keypad runs what Ctrl+Return runs.
            if (!TriggerCommandKey(key) && key == QKeySequence(QStringLiteral("Ctrl+Enter")))
                TriggerCommandKey(QKeySequence(QStringLiteral("Ctrl+Return")));
        });
    }
    // back picks the direction: each Shift variant goes to the previous window.
    for (const auto& [text, back] : {std::pair{"Ctrl+Tab", false}, std::pair{"Ctrl+Shift+Tab", true},
                                     std::pair{"Ctrl+F6", false}, std::pair{"Ctrl+Shift+F6", true}}) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(text)), this);
        connect(shortcut, &QShortcut::activated, this, [this, back] { NextWindowOrLeaveGrid(back); });
    }
    // F6 alone moves the focus between ribbon and window; Ctrl+F6 above moves between windows.
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(f6, &QShortcut::activated, this, &TFm_Main::SwitchFocusBetweenRibbonAndWindow);
}

void TFm_Main::SwitchFocusBetweenRibbonAndWindow()
{
    QWidget* focus = QApplication::focusWidget();
    QMdiSubWindow* active = windows_->ActiveFrame();
    const bool inRibbon = focus && ribbon_->isAncestorOf(focus);
    // From outside the ribbon, or with no active window holding a widget, F6 lands on the tab bar;
    // only from inside the ribbon does it go to the window.
    if (!inRibbon || !active || !active->widget()) {
        ribbon_->TabBar()->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QWidget* child = active->widget();
    // The widget that last had the focus inside the child.
    QWidget* to = child->focusWidget();
    // (The window itself may hold the focus without taking keys: then its
    // first control that Tab reaches.)
    if (!to || to == child || !(to->focusPolicy() & Qt::TabFocus) || !to->isVisible() || !to->isEnabled()) {
        to = nullptr;
        // Walks the focus chain once round from the child back to it, taking the first descendant
        // that Tab would stop at; a widget with a focus proxy is passed over.
        for (QWidget* w = child->nextInFocusChain(); w && w != child; w = w->nextInFocusChain()) {
            if (child->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()
                && !w->focusProxy()) {
                to = w;
                break;
            }
        }
    }
    // The window is activated even when none of its widgets can take the focus.
    mdi_->setActiveSubWindow(active);
    if (to)
        to->setFocus(Qt::ShortcutFocusReason);
}

bool TFm_Main::focusNextPrevChild(bool next)
{
    QWidget* from = QApplication::focusWidget();
    // With the focus in another top-level window or nowhere, the walk starts from the main window
    // itself.
    if (!from || from->window() != this)
        from = this;
    QMdiSubWindow* active = windows_->ActiveFrame();
    const auto takes = [&](QWidget* w) {
        // Tab stops only at enabled, visible widgets of this window that accept Tab and have no
        // focus proxy.
        if (w->window() != this || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isEnabled()
            || !w->isVisibleTo(this) || !w->isVisible())
            return false;
        // Inside a window: only the active one.
        for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
            // The nearest enclosing sub-window decides: widgets of inactive or minimized windows
            // are passed over; widgets in no sub-window, such as the ribbon's, qualify.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
                return sub == active && !sub->isMinimized();
        }
        return true;
    };
    // Stops after one full round of the chain and then returns false, with the focus unchanged.
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (takes(w)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

void TFm_Main::keyPressEvent(QKeyEvent* event)
{
    // Escape goes first to the active window's command for it; the main window's own handling runs
    // only when no such command fires.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && TriggerCommandKey(QKeySequence(Qt::Key_Escape)))
        return;
    // Find starts the bound child's search; a child that is not a ChildWindow, or that declines,
    // lets the key go on to the base class.
    if (event->matches(QKeySequence::Find)) {
        if (auto* window = dynamic_cast<ChildWindow*>(windows_->BoundChild()); window && window->startFind())
            return;
    }
    QMainWindow::keyPressEvent(event);
}

void TFm_Main::placeOnScreen()
{
    WindowPlace place;
    QuietlyWithSettings("window place not read:",
                        [&] { place = LoadWindowPlace(SettingsFile(), QStringLiteral("Fm_Main")); });
    const QScreen* primary = QGuiApplication::primaryScreen();
    // A stored place is fitted to the screens' available areas, primary first; with none stored
    // the window covers the primary screen minus 10 pixels of height.
    if (place.isStored()) {
        // Where it was, brought onto a screen there is now.
        QList<QRect> screens;
        if (primary)
            screens << primary->availableGeometry();
        for (const QScreen* s : QGuiApplication::screens()) {
            if (s != primary)
                screens << s->availableGeometry();
        }
        setGeometry(FitOnScreens(place.geometry, screens));
        if (place.maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    if (!primary)
        return;
    const QRect s = primary->geometry();
    // For example, a 1920 by 1080 primary screen gives 1920 by 1070 at the screen's origin.
    setGeometry(s.x(), s.y(), s.width(), s.height() - 10);
}

void TFm_Main::saveWindowPlaces()
{
    const bool maximized = isMaximized();
    // While maximized, minimized or full screen the current geometry is not the normal size, so
    // normalGeometry is stored; an invalid one falls back to the current geometry.
    const QRect normal = maximized || isMinimized() || isFullScreen() ? normalGeometry() : geometry();
    QuietlyWithSettings("window place not written:", [&] {
        SaveWindowPlace(SettingsFile(), QStringLiteral("Fm_Main"), {normal.isValid() ? normal : geometry(), maximized});
    });
    // Child window places are saved after the main window's.
    windows_->SaveChildPlaces();
}

void TFm_Main::ApplyColorScheme(ColorScheme scheme)
{
    scheme_ = scheme;
    // Only Gold maps to gold; any other scheme shows blue.
    ribbon_->SetColorScheme(scheme == ColorScheme::Gold ? QStringLiteral("gold") : QStringLiteral("blue"));
    if (FocusRing* ring = FocusRing::Instance())
        ring->SetColor(ribbon_->FocusColor());
    // Before finishRibbon fills styleActions_, only the ribbon and focus ring follow the scheme.
    if (styleActions_[0]) {
        styleActions_[0]->setChecked(scheme == ColorScheme::Blue);
        styleActions_[1]->setChecked(scheme == ColorScheme::Gold);
    }
}

// ---------------------------------------------------------------- ribbon

void TFm_Main::buildRibbon()
{
    // 配置管理
    RibbonTab1 = ribbon_->AddTab(QStringLiteral("RibbonTab1"), QStringLiteral("配置管理"));
    // The 配置 group with the data-source button comes first on the tab; installFeatures then fills
    // 功能.
    RibbonGroup* config = RibbonTab1->AddGroup(QStringLiteral("配置"));
    QToolButton* db = config->AddLargeButton(QStringLiteral("BarLargeButtonDB"), QStringLiteral("数据源"),
                                             icon(QStringLiteral("源"), Teal));
    featureGroup_ = RibbonTab1->AddGroup(QStringLiteral("功能"));
    connect(db, &QToolButton::clicked, this, &TFm_Main::BarLargeButtonDBClick);
}

// The opener of each feature, its context and what else it adds.
void TFm_Main::installFeatures(const QList<Feature>& features)
{
    for (const Feature& feature : features) {
        QToolButton* opener =
            featureGroup_->AddLargeButton(feature.opener.name(), feature.opener.text(), feature.opener.icon());
        connect(opener, &QToolButton::clicked, this,
                [this, classId = feature.classId] { OpenOrActivateChild(classId); });
        // The context must exist before install runs, because install is given that context's bar.
        windows_->AddFeatureContext(feature);
        if (feature.install)
            feature.install(*this, windows_->contextBar(windows_->ContextOf(feature.classId)));
    }
}

void TFm_Main::finishRibbon()
{
    // The exit button ends the 功能 group, after every feature opener.
    featureGroup_->AddSeparator();
    const BarCommand exitCommand = ExitCommand("BarLargeButtonSystemExit");
    QToolButton* exitApp = featureGroup_->AddLargeButton(exitCommand.name(), exitCommand.text(), exitCommand.icon());
    connect(exitApp, &QToolButton::clicked, this, &TFm_Main::BarLargeButtonSystemExitClick);

    // The open child windows, and how they are laid out.
    RibbonGroup* windows = RibbonTab1->AddGroup(QStringLiteral("窗口"));
    QToolButton* list = windows->AddLargeButton(QStringLiteral("BarButtonWindows"), QStringLiteral("窗口"),
                                                icon(QStringLiteral("窗"), Teal));
    WindowsMenu = new QMenu(QStringLiteral("窗口"), list);
    WindowsMenu->setObjectName(QStringLiteral("WindowsMenu"));
    // Filled each time the menu opens, so it lists the windows open at that moment.
    connect(WindowsMenu, &QMenu::aboutToShow, this, &TFm_Main::FillWindowsMenu);
    list->setMenu(WindowsMenu);
    // A click opens the menu at once instead of triggering the button.
    list->setPopupMode(QToolButton::InstantPopup);
    QToolButton* cascade = windows->AddSmallButton(QStringLiteral("BarButtonCascade"), QStringLiteral("层叠"),
                                                   icon(QStringLiteral("叠"), Teal));
    QToolButton* tile = windows->AddSmallButton(QStringLiteral("BarButtonTile"), QStringLiteral("平铺"),
                                                icon(QStringLiteral("铺"), Teal));
    QToolButton* closeAll = windows->AddSmallButton(QStringLiteral("BarButtonCloseAll"), QStringLiteral("全部关闭"),
                                                    icon(QStringLiteral("关"), Red));
    connect(cascade, &QToolButton::clicked, this, &TFm_Main::CascadeChildren);
    connect(tile, &QToolButton::clicked, this, &TFm_Main::TileChildren);
    connect(closeAll, &QToolButton::clicked, this, &TFm_Main::CloseAllChildren);

    // Quick-access toolbar: the sub-menu 样式.
    QToolButton* quick = ribbon_->QuickAccessButton();
    quick->setText(QStringLiteral("样式"));
    auto* styleMenu = new QMenu(QStringLiteral("样式"), quick);
    styleMenu->setObjectName(QStringLiteral("BarSubItemStyle"));
    QAction* blue = styleMenu->addAction(QStringLiteral("蓝色"));
    blue->setObjectName(QStringLiteral("BarButtonBlue"));
    QAction* gold = styleMenu->addAction(QStringLiteral("金色"));
    gold->setObjectName(QStringLiteral("BarButtonSilver"));
    auto* styles = new QActionGroup(styleMenu);
    // Exclusive, so exactly one of the two scheme actions can be checked.
    styles->setExclusive(true);
    for (auto [action, scheme] : {std::pair{blue, ColorScheme::Blue}, std::pair{gold, ColorScheme::Gold}}) {
        action->setCheckable(true);
        styles->addAction(action);
        connect(action, &QAction::triggered, this, [this, scheme] {
            // Applied before saving: a failed write is reported by Guard and the new scheme still
            // stays in effect.
            ApplyColorScheme(scheme);
            MessageBoxes::Guard([scheme] { SaveColorScheme(SettingsFile(), scheme); });
        });
    }
    styleActions_[0] = blue;
    styleActions_[1] = gold;
    quick->setMenu(styleMenu);

    // The application button opens the application menu.
    connect(ribbon_, &Ribbon::applicationButtonClicked, this, [this] { ShowApplicationMenu(true); });
}

// ---------------------------------------------------------------- the parts

void TFm_Main::RegisterChildFactory(const QString& className, ChildFactory factory, int context, ChildCount count)
{
    // This method and the ones below forward to the window manager, which holds the children,
    // their contexts and context bars.
    windows_->RegisterChildFactory(className, std::move(factory), context, count);
}

void TFm_Main::RegisterFeatureWindows()
{
    windows_->RegisterFeatureWindows();
}

int TFm_Main::ContextOf(const QString& className) const
{
    return windows_->ContextOf(className);
}

ContextBar* TFm_Main::contextBar(int context) const
{
    return windows_->contextBar(context);
}

RibbonPage* TFm_Main::ContextPage(const QString& className) const
{
    ContextBar* bar = contextBar(ContextOf(className));
    // Null when the class has no context bar.
    return bar ? bar->page() : nullptr;
}

QWidget* TFm_Main::OpenChild(const QString& className)
{
    return windows_->OpenChild(className);
}

void TFm_Main::OpenOrActivateChild(const QString& className)
{
    windows_->OpenOrActivateChild(className);
}

bool TFm_Main::ActivateChild(const QString& className)
{
    return windows_->ActivateChild(className);
}

QWidget* TFm_Main::ActiveChild() const
{
    return windows_->ActiveChild();
}

QWidget* TFm_Main::ActiveChildOfClass(const QString& className) const
{
    return windows_->ActiveChildOfClass(className);
}

QList<QWidget*> TFm_Main::Children() const
{
    return windows_->Children();
}

void TFm_Main::CloseActiveChild()
{
    windows_->CloseActiveChild();
}

void TFm_Main::CloseChild(QWidget* child)
{
    windows_->CloseChild(child);
}

bool TFm_Main::TriggerCommandKey(const QKeySequence& key)
{
    return windows_->TriggerCommandKey(key);
}

void TFm_Main::NextWindowOrLeaveGrid(bool back)
{
    windows_->NextWindowOrLeaveGrid(back, this);
}

void TFm_Main::FillWindowsMenu()
{
    windows_->FillWindowsMenu(WindowsMenu);
}

void TFm_Main::CascadeChildren()
{
    windows_->CascadeChildren();
}

void TFm_Main::TileChildren()
{
    windows_->TileChildren();
}

void TFm_Main::CloseAllChildren()
{
    windows_->CloseAllChildren();
}

QLabel* TFm_Main::EmptyWorkspaceHint() const
{
    return windows_->EmptyWorkspaceHint();
}

void TFm_Main::SetStatusText(StatusPanel panel, const QString& text)
{
    status_->SetStatusText(panel, text);
}

void TFm_Main::SetWindowStatusText(QWidget* window, StatusPanel panel, const QString& text)
{
    status_->SetWindowStatusText(window, panel, text);
}

QString TFm_Main::StatusText(StatusPanel panel) const
{
    return status_->StatusText(panel);
}

QProgressBar* TFm_Main::MainProgressBar() const
{
    return status_->ProgressBar;
}

bool TFm_Main::CapsLockOn() const
{
    return status_->CapsLockOn();
}

void TFm_Main::ShowApplicationMenu(bool show)
{
    appMenu_->Show(show);
}

QToolButton* TFm_Main::AddApplicationMenuCommand(const QString& name, const QString& caption, const QIcon& icon)
{
    return appMenu_->AddCommand(name, caption, icon);
}

QWidget* TFm_Main::HelpPage() const
{
    return appMenu_->Page();
}

QLabel* TFm_Main::LogoImage() const
{
    return appMenu_->Logo();
}

void TFm_Main::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // After the base class has resized, the application menu lays itself out for the new size.
    appMenu_->Relayout();
}

// ---------------------------------------------------------------- commands

void TFm_Main::BarLargeButtonDBClick()
{
    // Connecting to Oracle leaves the demo database: said before the dialog.
    if (IsDemoTarget() && !MessageBoxes::AskOkCancel(DemoDataSourceQuestion, QStringLiteral("数据源")))
        return;
    // Errors of the dialog are reported by Guard; the dialog is local and goes when exec returns.
    MessageBoxes::Guard([this] {
        TFm_Config dialog(this);
        dialog.exec();
    });
}

void TFm_Main::BarLargeButtonSystemExitClick()
{
    // close runs closeEvent, which asks for confirmation first.
    close();
}

void TFm_Main::closeEvent(QCloseEvent* event)
{
    if (!MessageBoxes::AskOkCancel(QStringLiteral("是否确定退出?"), QStringLiteral("提示"))) {
        // Cancel keeps the window open and nothing is saved.
        event->ignore();
        return;
    }
    // Children go with the main window without being closed one by one;
    // those holding work that would be lost ask first.
    for (QWidget* child : Children()) {
        auto* window = dynamic_cast<ChildWindow*>(child);
        // The first child that refuses ends the close; the children before it were only asked,
        // none closed.
        if (window && !window->confirmClose()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // Places are saved only on an accepted close, before Closed is emitted.
    saveWindowPlaces();
    emit Closed();
}
