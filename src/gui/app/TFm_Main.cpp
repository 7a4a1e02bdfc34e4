#include "TFm_Main.h"

#include "BarCommand.h"
#include "ChildWindow.h"
#include "ChildWindows.h"
#include "ContextBar.h"
#include "core/frame/AppPaths.h"
#include "core/frame/DemoMode.h"
#include "core/frame/SettingsFile.h"
#include "core/frame/WindowSettings.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/frame/Pictures.h"
#include "gui/frame/TFm_Config.h"
#include "gui/frame/TFm_Wait.h"
#include "gui/frame/WindowPlacement.h"
#include "gui/widgets/FocusRing.h"
#include "gui/widgets/Ribbon.h"
#include "gui/widgets/RibbonGroup.h"
#include "gui/widgets/RibbonPage.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TFm_Main* Fm_Main = nullptr;

namespace {

const QString LoadingText = QStringLiteral("正在加载数据,请稍后.......");
const char* ChildClassProperty = "quorvaneChildClass";

// The frame of one child window; tells the main window when it has closed
// (only on a real close: frames destroyed with the main window say nothing).
class ChildFrame : public QMdiSubWindow {
public:
    std::function<void(QMdiSubWindow*)> onClosed;
    // Where the window goes back to from maximised or minimised: the last
    // place it had in neither state.
    QRect normalPlace;

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QMdiSubWindow::moveEvent(event);
        notePlace();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QMdiSubWindow::resizeEvent(event);
        notePlace();
    }
    void notePlace()
    {
        if (!isMaximized() && !isMinimized())
            normalPlace = geometry();
    }
    void closeEvent(QCloseEvent* event) override
    {
        QMdiSubWindow::closeEvent(event);
        if (event->isAccepted() && onClosed)
            onClosed(this);
    }
};

QIcon icon(const QString& glyph, QColor color)
{
    return Pictures::CommandIcon(glyph, color);
}

using namespace Pictures::CommandColor;

// Where this copy keeps its files (the user asks where the settings went).
QString DataFoldersHelpText()
{
    const DataFolders folders = CurrentDataFolders();
    return QStringLiteral("文件位置 (%1):\n设置文件: %2\n本地数据库: %3\n演示数据: %4\n团队模板: %5")
        .arg(CurrentDataLayout() == DataLayout::Installed ? QStringLiteral("已安装, 保存在用户目录中")
                                                          : QStringLiteral("便携, 保存在程序目录中"),
             folders.settingsFile, folders.localStore, folders.demoFolder, folders.templatesFolder);
}

// Settings of the windows' look are a convenience: one that cannot be read
// or written is said in the program's output and the window goes on.
template <class F>
void QuietlyWithSettings(const char* what, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        qWarning().noquote() << what << QString::fromUtf8(e.what());
    }
}

} // namespace

TFm_Main::TFm_Main(QWidget* parent) : QMainWindow(parent)
{
    Fm_Main = this;
    SetMainWindowWidget(this);
    setObjectName(QStringLiteral("Fm_Main"));
    setWindowTitle(QStringLiteral("Quorvane"));
    {
        const QPixmap logo = Pictures::Logo(32);
        setWindowIcon(QIcon(logo.copy(0, 0, 32, 32)));
    }
    QFont f;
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
    emptyHint_ = new QLabel(EmptyWorkspaceText, mdi_->viewport());
    emptyHint_->setObjectName(QStringLiteral("EmptyWorkspaceHint"));
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setWordWrap(true);
    emptyHint_->setStyleSheet(QStringLiteral("color: #1d3f70;"));
    emptyHint_->setGeometry(mdi_->viewport()->rect());
    mdi_->viewport()->installEventFilter(this);
    // Closing a window brings back the one used before it (a generator
    // window closed among several leaves the previous generator window, with
    // its tab, rather than whichever was opened first); Ctrl+Tab follows the
    // same order.
    mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &TFm_Main::onSubWindowActivated);

    buildRibbon();
    BuildContextBars(this);
    RibbonTab3 = bars_.contains(ContextCode) ? bars_[ContextCode]->page() : nullptr;
    RibbonTab4 = bars_.contains(ContextMenu) ? bars_[ContextMenu]->page() : nullptr;
    RibbonTab5 = bars_.contains(ContextTest) ? bars_[ContextTest]->page() : nullptr;
    buildStatusBar();
    buildHelpPage();
    placeOnScreen();
    FocusRing::Install();
    {
        ColorScheme scheme = ColorScheme::Blue;
        QuietlyWithSettings("colour scheme not read:", [&] { scheme = LoadColorScheme(SettingsFile()); });
        ApplyColorScheme(scheme);
    }

    ribbon_->SelectTab(RibbonTab1);
    FRunStats = std::make_shared<TRunStats>();

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(500);
    connect(Timer, &QTimer::timeout, this, &TFm_Main::TimerTimer);
    Timer->start();

    qApp->installEventFilter(this);
    installCommandKeys();
}

void TFm_Main::installCommandKeys()
{
    // One shortcut per key for the whole window: the command it runs is the
    // active window's (several windows may offer the same key).
    const char* const commandKeys[] = {"F5", "Ctrl+G", "Ctrl+S", "Ctrl+Return", "Ctrl+Enter", "Ctrl+N", "Ctrl+E"};
    for (const char* text : commandKeys) {
        const QKeySequence key(QString::fromLatin1(text));
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this, key] {
            // Ctrl+Enter on the keypad runs what Ctrl+Return runs.
            if (!TriggerCommandKey(key) && key == QKeySequence(QStringLiteral("Ctrl+Enter")))
                TriggerCommandKey(QKeySequence(QStringLiteral("Ctrl+Return")));
        });
    }
    for (const auto& [text, back] : {std::pair{"Ctrl+Tab", false}, std::pair{"Ctrl+Shift+Tab", true},
                                     std::pair{"Ctrl+F6", false}, std::pair{"Ctrl+Shift+F6", true}}) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(text)), this);
        connect(shortcut, &QShortcut::activated, this, [this, back] { NextWindowOrLeaveGrid(back); });
    }
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(f6, &QShortcut::activated, this, &TFm_Main::SwitchFocusBetweenRibbonAndWindow);
}

void TFm_Main::SwitchFocusBetweenRibbonAndWindow()
{
    QWidget* focus = QApplication::focusWidget();
    QMdiSubWindow* active = mdi_->activeSubWindow() ? mdi_->activeSubWindow() : lastActive_.data();
    const bool inRibbon = focus && ribbon_->isAncestorOf(focus);
    if (!inRibbon || !active || !active->widget()) {
        ribbon_->TabBar()->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QWidget* child = active->widget();
    QWidget* to = child->focusWidget();
    // (The window itself may hold the focus without taking keys: then its
    // first control that Tab reaches.)
    if (!to || to == child || !(to->focusPolicy() & Qt::TabFocus) || !to->isVisible() || !to->isEnabled()) {
        to = nullptr;
        for (QWidget* w = child->nextInFocusChain(); w && w != child; w = w->nextInFocusChain()) {
            if (child->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()
                && !w->focusProxy()) {
                to = w;
                break;
            }
        }
    }
    mdi_->setActiveSubWindow(active);
    if (to)
        to->setFocus(Qt::ShortcutFocusReason);
}

bool TFm_Main::TriggerCommandKey(const QKeySequence& key)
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

void TFm_Main::NextWindowOrLeaveGrid(bool back)
{
    if (mdi_->subWindowList().size() > 1) {
        back ? mdi_->activatePreviousSubWindow() : mdi_->activateNextSubWindow();
        return;
    }
    // Grids and code panes keep Tab for themselves; Ctrl+Tab leaves them.
    // A grid inside a grid (a fixed band) counts as the outer one.
    QWidget* grid = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget()) {
        if (w->inherits("QAbstractItemView") || w->inherits("QsciScintilla"))
            grid = w;
    }
    if (!grid)
        return;
    QWidget* next = grid;
    do {
        next = back ? next->previousInFocusChain() : next->nextInFocusChain();
    } while (next != grid
             && (grid->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus) || !next->isVisible()
                 || !next->isEnabled() || next->window() != window()));
    if (next != grid)
        next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

bool TFm_Main::focusNextPrevChild(bool next)
{
    QWidget* from = QApplication::focusWidget();
    if (!from || from->window() != this)
        from = this;
    QMdiSubWindow* active = mdi_->activeSubWindow() ? mdi_->activeSubWindow() : lastActive_.data();
    const auto takes = [&](QWidget* w) {
        if (w->window() != this || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isEnabled()
            || !w->isVisibleTo(this) || !w->isVisible())
            return false;
        // Inside a window: only the active one.
        for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
                return sub == active && !sub->isMinimized();
        }
        return true;
    };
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
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier
        && TriggerCommandKey(QKeySequence(Qt::Key_Escape)))
        return;
    if (event->matches(QKeySequence::Find)) {
        if (auto* window = dynamic_cast<ChildWindow*>(boundChild_.data()); window && window->startFind())
            return;
    }
    QMainWindow::keyPressEvent(event);
}

TFm_Main::~TFm_Main()
{
    qApp->removeEventFilter(this);
    mdi_->viewport()->removeEventFilter(this);
    Timer->stop();
    // Children go first, without their close handlers, while the lock they
    // may use still exists; then the lock.
    disconnect(mdi_, nullptr, this, nullptr);
    binding_.reset();
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (auto* frame = dynamic_cast<ChildFrame*>(sub))
            frame->onClosed = nullptr;
        delete sub;
    }
    FRunStats.reset();
    if (Fm_Main == this)
        Fm_Main = nullptr;
}

void TFm_Main::placeOnScreen()
{
    WindowPlace place;
    QuietlyWithSettings("window place not read:",
                        [&] { place = LoadWindowPlace(SettingsFile(), QStringLiteral("Fm_Main")); });
    const QScreen* primary = QGuiApplication::primaryScreen();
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
    setGeometry(s.x(), s.y(), s.width(), s.height() - 10);
}

void TFm_Main::saveWindowPlaces()
{
    const bool maximized = isMaximized();
    const QRect normal = maximized || isMinimized() || isFullScreen() ? normalGeometry() : geometry();
    QuietlyWithSettings("window place not written:", [&] {
        SaveWindowPlace(SettingsFile(), QStringLiteral("Fm_Main"), {normal.isValid() ? normal : geometry(), maximized});
    });
    // The window used last of each kind decides that kind's place.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::ActivationHistoryOrder))
        saveChildPlace(sub);
}

void TFm_Main::saveChildPlace(QMdiSubWindow* sub)
{
    auto* frame = dynamic_cast<ChildFrame*>(sub);
    const QString className = ChildClassName(sub ? sub->widget() : nullptr);
    if (!frame || className.isEmpty())
        return;
    const QRect normal = frame->normalPlace.isValid() ? frame->normalPlace : frame->geometry();
    QuietlyWithSettings("window place not written:", [&] {
        SaveWindowPlace(SettingsFile(), className, {normal, frame->isMaximized()});
    });
}

void TFm_Main::placeChild(QMdiSubWindow* frame, const QString& className)
{
    auto* childFrame = dynamic_cast<ChildFrame*>(frame);
    WindowPlace place;
    QuietlyWithSettings("window place not read:", [&] { place = LoadWindowPlace(SettingsFile(), className); });
    const QSize area = mdi_->viewport()->size();
    if (!place.isStored()) {
        // The first time maximised; restored, three quarters of the workspace.
        if (!area.isEmpty())
            frame->setGeometry(0, 0, area.width() * 3 / 4, area.height() * 3 / 4);
        frame->showMaximized();
        return;
    }
    // Beside, not over, a window of the same kind already at that place.
    QRect wanted = place.geometry;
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
    if (childFrame)
        childFrame->normalPlace = wanted;
    if (place.maximized)
        frame->showMaximized();
    else
        frame->show();
}

void TFm_Main::ApplyColorScheme(ColorScheme scheme)
{
    scheme_ = scheme;
    ribbon_->SetColorScheme(scheme == ColorScheme::Gold ? QStringLiteral("gold") : QStringLiteral("blue"));
    if (FocusRing* ring = FocusRing::Instance())
        ring->SetColor(ribbon_->FocusColor());
    if (styleActions_[0]) {
        styleActions_[0]->setChecked(scheme == ColorScheme::Blue);
        styleActions_[1]->setChecked(scheme == ColorScheme::Gold);
    }
}

// ---------------------------------------------------------------- ribbon

void TFm_Main::buildRibbon()
{
    ribbon_->AddContext(QStringLiteral("Selection Tools"), QColor(0xf2, 0xb1, 0x3c));
    ribbon_->AddContext(QStringLiteral("Base Selection"), QColor(0x7c, 0xc0, 0x5a));
    ribbon_->AddContext(QStringLiteral("Test Selection"), QColor(0xb0, 0x8a, 0xdc));

    // 配置管理
    RibbonTab1 = ribbon_->AddTab(QStringLiteral("RibbonTab1"), QStringLiteral("配置管理"));
    RibbonGroup* config = RibbonTab1->AddGroup(QStringLiteral("配置"));
    QToolButton* db = config->AddLargeButton(QStringLiteral("BarLargeButtonDB"), QStringLiteral("数据源"),
                                             icon(QStringLiteral("源"), Teal));
    RibbonGroup* func = RibbonTab1->AddGroup(QStringLiteral("功能"));
    QToolButton* code = func->AddLargeButton(QStringLiteral("BarLargeButtonCode"), QStringLiteral("代码生成"),
                                             icon(QStringLiteral("码"), Blue));
    QToolButton* menu = func->AddLargeButton(QStringLiteral("BarLargeButtonMenu"), QStringLiteral("菜单配置"),
                                             icon(QStringLiteral("菜"), Green));
    QToolButton* test = func->AddLargeButton(QStringLiteral("BarLargeButtonCreateThread"), QStringLiteral("压力测试"),
                                             icon(QStringLiteral("压"), Purple));
    func->AddSeparator();
    QToolButton* exitApp = func->AddLargeButton(QStringLiteral("BarLargeButtonSystemExit"), QStringLiteral("退出"),
                                                icon(QStringLiteral("退"), Red));
    connect(db, &QToolButton::clicked, this, &TFm_Main::BarLargeButtonDBClick);
    connect(code, &QToolButton::clicked, this, &TFm_Main::BarLargeButtonCodeClick);
    connect(menu, &QToolButton::clicked, this, &TFm_Main::BarLargeButtonMenuClick);
    connect(test, &QToolButton::clicked, this, &TFm_Main::BarLargeButtonCreateThreadClick);
    connect(exitApp, &QToolButton::clicked, this, &TFm_Main::BarLargeButtonSystemExitClick);

    // The open child windows, and how they are laid out.
    RibbonGroup* windows = RibbonTab1->AddGroup(QStringLiteral("窗口"));
    QToolButton* list = windows->AddLargeButton(QStringLiteral("BarButtonWindows"), QStringLiteral("窗口"),
                                                icon(QStringLiteral("窗"), Teal));
    WindowsMenu = new QMenu(QStringLiteral("窗口"), list);
    WindowsMenu->setObjectName(QStringLiteral("WindowsMenu"));
    connect(WindowsMenu, &QMenu::aboutToShow, this, &TFm_Main::FillWindowsMenu);
    list->setMenu(WindowsMenu);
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
    styles->setExclusive(true);
    for (auto [action, scheme] : {std::pair{blue, ColorScheme::Blue}, std::pair{gold, ColorScheme::Gold}}) {
        action->setCheckable(true);
        styles->addAction(action);
        connect(action, &QAction::triggered, this, [this, scheme] {
            ApplyColorScheme(scheme);
            MessageBoxes::Guard([scheme] { SaveColorScheme(SettingsFile(), scheme); });
        });
    }
    styleActions_[0] = blue;
    styleActions_[1] = gold;
    quick->setMenu(styleMenu);

    connect(ribbon_, &Ribbon::applicationButtonClicked, this, [this] { ShowApplicationMenu(true); });
}

// ---------------------------------------------------------------- status bar

void TFm_Main::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);

    auto* panel0 = new QLabel(bar);
    panel0->setObjectName(QStringLiteral("StatusPanel0"));
    auto* panel1 = new QLabel(bar);
    panel1->setObjectName(QStringLiteral("StatusPanel1"));
    panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel1->setMinimumWidth(80);
    auto* panel2 = new QWidget(bar);
    panel2->setObjectName(QStringLiteral("StatusPanel2"));
    panel2->setMinimumWidth(180);
    auto* h2 = new QHBoxLayout(panel2);
    h2->setContentsMargins(2, 1, 2, 1);
    ProgressBar = new QProgressBar(panel2);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setMaximumHeight(16);
    ProgressBar->hide();
    h2->addWidget(ProgressBar);

    auto* panel3 = new QWidget(bar);
    panel3->setObjectName(QStringLiteral("StatusPanel3"));
    auto* h3 = new QHBoxLayout(panel3);
    h3->setContentsMargins(2, 0, 2, 0);
    h3->setSpacing(8);
    capsLabel_ = new QLabel(panel3);
    capsLabel_->setObjectName(QStringLiteral("KeyCapsLock"));
    numLabel_ = new QLabel(QStringLiteral("数字"), panel3);
    numLabel_->setObjectName(QStringLiteral("KeyNumLock"));
    insertLabel_ = new QLabel(panel3);
    insertLabel_->setObjectName(QStringLiteral("KeyInsert"));
    h3->addWidget(capsLabel_);
    h3->addWidget(numLabel_);
    h3->addWidget(insertLabel_);

    bar->addWidget(panel0, 1);
    bar->addWidget(panel1);
    bar->addWidget(panel2);
    bar->addWidget(panel3);
    panels_ = {panel0, panel1};
    updateKeyboardPanel();
}

void TFm_Main::showPanel(StatusPanel panel, const QString& text)
{
    const int i = int(panel);
    if (i >= 0 && i < panels_.size())
        panels_[i]->setText(text);
}

void TFm_Main::SetStatusText(StatusPanel panel, const QString& text)
{
    mainStatus_[int(panel)] = text;
    const QWidget* active = boundChild_ ? boundChild_.data() : nullptr;
    if (!active || !windowStatus_.value(active).contains(int(panel)))
        showPanel(panel, text);
}

void TFm_Main::SetWindowStatusText(QWidget* window, StatusPanel panel, const QString& text)
{
    if (!window) {
        SetStatusText(panel, text);
        return;
    }
    if (!windowStatus_.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] { windowStatus_.remove(window); });
    windowStatus_[window][int(panel)] = text;
    if (window == boundChild_ || window == ActiveChild())
        showPanel(panel, text);
}

void TFm_Main::showStatusOf(const QWidget* child)
{
    for (StatusPanel panel : {StatusPanel::Text, StatusPanel::Package}) {
        const QHash<int, QString> own = child ? windowStatus_.value(child) : QHash<int, QString>();
        showPanel(panel, own.value(int(panel), mainStatus_.value(int(panel))));
    }
}

QString TFm_Main::StatusText(StatusPanel panel) const
{
    const int i = int(panel);
    if (i >= 0 && i < panels_.size())
        return panels_[i]->text();
    if (panel == StatusPanel::Keyboard)
        return capsLabel_->text() + QLatin1Char(' ') + numLabel_->text() + QLatin1Char(' ') + insertLabel_->text();
    return QString();
}

void TFm_Main::updateKeyboardPanel()
{
    capsLabel_->setText(capsLock_ ? QStringLiteral("大写") : QStringLiteral("小写"));
    insertLabel_->setText(insert_ ? QStringLiteral("插入") : QStringLiteral("覆盖"));
}

// Qt offers no portable way to read the lock keys, so the panel follows the
// keys as they are typed: Caps Lock and Insert toggle, and a letter typed
// without Shift shows from its case whether Caps Lock is on (this corrects a
// state that was set before the program started). Insert starts as on.
bool TFm_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && emptyHint_ && watched == mdi_->viewport())
        emptyHint_->setGeometry(mdi_->viewport()->rect());
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched) == QApplication::focusWidget()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) {
            if (key->key() == Qt::Key_CapsLock) {
                capsLock_ = !capsLock_;
            } else if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
                insert_ = !insert_;
            } else if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z && key->text().size() == 1) {
                const bool upper = key->text().at(0).isUpper();
                const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
                capsLock_ = upper != shift;
            }
            updateKeyboardPanel();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- help page

void TFm_Main::buildHelpPage()
{
    helpPage_ = new QWidget(this);
    helpPage_->setObjectName(QStringLiteral("HelpPage"));
    helpPage_->setAutoFillBackground(true);
    helpPage_->setStyleSheet(
        QStringLiteral("#HelpPage { background: white; }"
                       "#HelpNav { background: qlineargradient(x1:0,y1:0,x2:0,y2:1, stop:0 #2b5797, stop:1 #1d3f70); }"
                       "#HelpNav QToolButton { color: white; border: none; padding: 8px 16px; text-align: left; }"
                       "#HelpNav QToolButton:hover { background: #3d6db5; }"
                       "#HelpNav QToolButton:checked { background: #f7f9fc; color: #1d3f70; }"));
    auto* h = new QHBoxLayout(helpPage_);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    auto* nav = new QWidget(helpPage_);
    nav->setObjectName(QStringLiteral("HelpNav"));
    nav->setAttribute(Qt::WA_StyledBackground, true);
    nav->setFixedWidth(150);
    auto* nv = new QVBoxLayout(nav);
    nv->setContentsMargins(0, 8, 0, 8);
    nv->setSpacing(2);
    auto* back = new QToolButton(nav);
    back->setObjectName(QStringLiteral("HelpBack"));
    back->setText(QStringLiteral("←"));
    connect(back, &QToolButton::clicked, this, [this] { ShowApplicationMenu(false); });
    auto* pageTab = new QToolButton(nav);
    pageTab->setObjectName(QStringLiteral("HelpPageTab"));
    pageTab->setText(QStringLiteral("帮助"));
    pageTab->setCheckable(true);
    pageTab->setChecked(true);
    pageTab->setToolButtonStyle(Qt::ToolButtonTextOnly);
    pageTab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* exit = new QToolButton(nav);
    exit->setObjectName(QStringLiteral("AppMenuExit"));
    exit->setText(QStringLiteral("退出"));
    exit->setProperty("caption", QStringLiteral("退出"));
    exit->setIcon(icon(QStringLiteral("退"), Red));
    exit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    exit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(exit, &QToolButton::clicked, this, [this] {
        ShowApplicationMenu(false);
        CloseActiveChild();
    });
    nv->addWidget(back, 0, Qt::AlignLeft);
    nv->addWidget(pageTab);
    for (QToolButton* command : appMenuCommands_) {
        command->setParent(nav);
        nv->addWidget(command);
        command->show();
    }
    nv->addWidget(exit);
    appMenuNav_ = nv;
    nv->addStretch();
    h->addWidget(nav);

    auto* content = new QWidget(helpPage_);
    content->setObjectName(QStringLiteral("HelpContent"));
    auto* cv = new QVBoxLayout(content);
    cv->setContentsMargins(32, 24, 32, 24);
    auto* title = new QLabel(QStringLiteral("帮助"), content);
    QFont tf = font();
    tf.setPixelSize(22);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: #1d3f70;"));
    auto* text = new QLabel(
        QStringLiteral(
            "Quorvane 代码生成器\n\n"
            "窗口\n"
            "数据源 (配置管理): Oracle 的地址、端口、服务名、用户和密码; 连接后即可读取表. 演示模式 (quorvane --demo) "
            "使用自带的演示数据库.\n"
            "代码生成: 选择表名后 读取表信息, 在表格中调整列的选项 (标题、查询、列表、主键等), 选择类名前缀和存储目录 "
            "(src 下含 action、service、entity、dao 四个文件夹的目录, 缺少时可创建), 然后 生成代码; "
            "各层代码在各自的页中, "
            "可修改、查找, 写入项目 逐个文件比较后写入存储目录, 导出全部 写到另一个文件夹.\n"
            "菜单配置 (窗口 菜单管理): 以树形维护 system_menu 表: 新建、修改、删除、保存、取消, 导出SQL "
            "写出所选菜单及其下级.\n"
            "压力测试: 历史计划中保存、另存为、新建计划; 启动线程 以所设线程数提交请求, "
            "结果区显示计数、耗时分布和错误分布; "
            "导出结果 写出 CSV, 导出 Locust 脚本 写出可由 Locust 运行的脚本.\n"
            "窗口 (配置管理): 在打开的窗口之间切换, 层叠、平铺、全部关闭.\n\n"
            "键盘\n"
            "F5 读取表信息; Ctrl+G 生成代码; Ctrl+S 保存 (写入项目、保存计划、保存菜单); Ctrl+N 新建; Ctrl+E 修改; "
            "Ctrl+Enter 启动线程; Esc 停止线程或取消编辑; Ctrl+F 查找, F3 / Shift+F3 下一个 / 上一个; "
            "Ctrl+Tab 或 Ctrl+F6 下一个窗口 (Ctrl+Shift+Tab 上一个), 在表格或代码中 Ctrl+Tab 离开它; "
            "Tab / Shift+Tab 在窗口中的输入框之间移动, 有焦点的控件带一圈彩色边框; "
            "F6 在功能区和当前窗口之间切换 (功能区的标签页用 ← → 选择); "
            "表格中 Tab 逐格移动, 在最后一格 (Shift+Tab 在第一格) 离开表格; "
            "菜单管理 编辑时 Tab 经过各字段后到 保存 和 取消, 再回到第一个字段. "
            "每个按钮的提示中写有它的快捷键. 样式 (蓝色 / 金色) 和各窗口的位置、大小在下次启动时保持.\n\n%1")
            .arg(DataFoldersHelpText()),
        content);
    text->setWordWrap(true);
    text->setObjectName(QStringLiteral("HelpText"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cv->addWidget(title);
    cv->addWidget(text);
    cv->addStretch();
    h->addWidget(content, 1);

    // The logo is placed by hand in the page's bottom-right corner.
    logo_ = new QLabel(helpPage_);
    logo_->setObjectName(QStringLiteral("ImageLogo"));
    logo_->setPixmap(Pictures::Logo(64));
    logo_->resize(logo_->pixmap().size());
    helpPage_->hide();
}

void TFm_Main::layoutHelpPage()
{
    helpPage_->setGeometry(0, 0, width(), height());
    logo_->move(helpPage_->width() - logo_->width(), helpPage_->height() - logo_->height());
}

QToolButton* TFm_Main::AddApplicationMenuCommand(const QString& name, const QString& caption, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setAccessibleName(caption);
    button->setProperty("caption", caption);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QToolButton::clicked, this, [this] { ShowApplicationMenu(false); });
    appMenuCommands_ << button;
    if (appMenuNav_) {
        button->setParent(appMenuNav_->parentWidget());
        appMenuNav_->insertWidget(appMenuNav_->count() - 2, button); // above 退出 and the stretch
        button->show();
    } else {
        button->hide(); // until the menu is built
    }
    return button;
}

void TFm_Main::ShowApplicationMenu(bool show)
{
    if (show) {
        layoutHelpPage();
        helpPage_->raise();
        helpPage_->show();
    } else {
        helpPage_->hide();
    }
}

void TFm_Main::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    layoutHelpPage();
}

// ---------------------------------------------------------------- children

void TFm_Main::RegisterChildFactory(const QString& className, ChildFactory factory, int context, ChildCount count)
{
    kinds_[className] = ChildKind{std::move(factory), context, count};
}

void TFm_Main::AddContextBar(ContextBar* bar)
{
    bars_[bar->context()] = bar;
    connect(bar, &ContextBar::closeRequested, this,
            [this, context = bar->context()] { CloseActiveChildOfContext(context); });
}

ContextBar* TFm_Main::contextBar(int context) const
{
    return bars_.value(context);
}

QString TFm_Main::ChildClassName(const QWidget* child)
{
    return child ? child->property(ChildClassProperty).toString() : QString();
}

QWidget* TFm_Main::OpenChild(const QString& className)
{
    const auto kind = kinds_.constFind(className);
    if (kind == kinds_.constEnd() || !kind->factory) {
        MessageBoxes::ShowInformation(QStringLiteral("此功能尚未安装."));
        return nullptr;
    }
    TFm_Wait::Execute(LoadingText);
    QWidget* child = nullptr;
    MessageBoxes::Guard([&] { child = kind->factory(this); });
    if (!child)
        return nullptr;
    if (child->objectName().isEmpty())
        child->setObjectName(className.startsWith(QLatin1Char('T')) ? className.mid(1) : className);
    child->setProperty(ChildClassProperty, className);

    auto* frame = new ChildFrame;
    frame->setWidget(child);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(windowIcon());
    frame->onClosed = [this](QMdiSubWindow* sub) { onChildFrameClosed(sub); };
    mdi_->addSubWindow(frame);
    placeChild(frame, className);
    mdi_->setActiveSubWindow(frame);
    // Activation normally arrives through the area; make sure it ran even when
    // the frame was already the active one (an area without focus).
    if (lastActive_ != frame)
        onSubWindowActivated(frame);
    return child;
}

void TFm_Main::OpenOrActivateChild(const QString& className)
{
    const bool atMostOne = kinds_.value(className).count == ChildCount::AtMostOne;
    if (!atMostOne || !ActivateChild(className))
        OpenChild(className);
}

bool TFm_Main::ActivateChild(const QString& className)
{
    const QString wanted = className.toUpper();
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = subs.size() - 1; i >= 0; --i) {
        const QWidget* child = subs[i]->widget();
        if (!child)
            continue;
        const QString name = child->objectName().toUpper();
        if (name == wanted || QStringLiteral("T") + name == wanted) {
            if (subs[i]->isMinimized())
                subs[i]->showMaximized();
            mdi_->setActiveSubWindow(subs[i]);
            subs[i]->raise();
            return true;
        }
    }
    return false;
}

QWidget* TFm_Main::ActiveChild() const
{
    const QMdiSubWindow* sub = mdi_->activeSubWindow();
    if (!sub)
        sub = lastActive_.data();
    return sub ? sub->widget() : nullptr;
}

QWidget* TFm_Main::ActiveChildOfClass(const QString& className) const
{
    QWidget* child = ActiveChild();
    return child && ChildClassName(child) == className ? child : nullptr;
}

QList<QWidget*> TFm_Main::Children() const
{
    QList<QWidget*> list;
    for (const QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->widget())
            list << sub->widget();
    }
    return list;
}

void TFm_Main::CloseActiveChild()
{
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    if (!sub)
        sub = lastActive_.data();
    if (sub)
        sub->close();
}

void TFm_Main::CloseActiveChildOfContext(int context)
{
    QWidget* child = ActiveChild();
    if (!child || kinds_.value(ChildClassName(child)).context != context)
        return;
    CloseChild(child);
}

void TFm_Main::CloseChild(QWidget* child)
{
    if (auto* sub = child ? qobject_cast<QMdiSubWindow*>(child->parentWidget()) : nullptr)
        sub->close();
}

QString TFm_Main::WindowListCaption(QWidget* child)
{
    if (auto* window = dynamic_cast<ChildWindow*>(child)) {
        const QString caption = window->windowListCaption();
        if (!caption.isEmpty())
            return caption;
    }
    return child ? child->windowTitle() : QString();
}

void TFm_Main::FillWindowsMenu()
{
    WindowsMenu->clear();
    QWidget* active = ActiveChild();
    const QList<QMdiSubWindow*> subs = mdi_->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : subs) {
        QWidget* child = sub->widget();
        if (!child)
            continue;
        QAction* a = WindowsMenu->addAction(WindowListCaption(child));
        a->setCheckable(true);
        a->setChecked(child == active);
        connect(a, &QAction::triggered, this, [this, frame = QPointer<QMdiSubWindow>(sub)] {
            if (!frame)
                return;
            if (frame->isMinimized())
                frame->showNormal();
            mdi_->setActiveSubWindow(frame);
        });
    }
    if (subs.isEmpty())
        WindowsMenu->addAction(QStringLiteral("没有打开的窗口"))->setEnabled(false);
    WindowsMenu->addSeparator();
    QAction* cascade = WindowsMenu->addAction(QStringLiteral("层叠"), this, &TFm_Main::CascadeChildren);
    QAction* tile = WindowsMenu->addAction(QStringLiteral("平铺"), this, &TFm_Main::TileChildren);
    QAction* closeAll = WindowsMenu->addAction(QStringLiteral("全部关闭"), this, &TFm_Main::CloseAllChildren);
    for (QAction* a : {cascade, tile, closeAll})
        a->setEnabled(!subs.isEmpty());
}

void TFm_Main::CascadeChildren()
{
    // Each window gets three quarters of the area (or its minimum, if larger),
    // stepped down and right so that every title bar stays visible; the steps
    // start over at the top left when the next one would leave the area.
    const QSize area = mdi_->viewport()->size();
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
    if (QMdiSubWindow* active = mdi_->activeSubWindow())
        active->raise();
}

void TFm_Main::TileChildren()
{
    mdi_->tileSubWindows();
}

void TFm_Main::CloseAllChildren()
{
    // One window after the other; a window that keeps itself open (its user
    // chose to go on editing) stops the command there, says so, and is shown.
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        QWidget* child = sub->widget();
        QString caption = WindowListCaption(child);
        if (caption.endsWith(QLatin1Char('*')))
            caption.chop(1); // the unsaved mark
        if (sub->close())
            continue;
        mdi_->setActiveSubWindow(sub);
        SetWindowStatusText(
            child, StatusPanel::Text,
            QStringLiteral("全部关闭在窗口 \"%1\" 处停止 (该窗口仍打开); 其后的窗口没有关闭.").arg(caption));
        return;
    }
}

void TFm_Main::onSubWindowActivated(QMdiSubWindow* sub)
{
    // The area also reports activation when the whole main window regains
    // focus (after a dialog); only a change of child counts.
    updateEmptyHint();
    if (!sub || sub == lastActive_)
        return;
    deactivateChild();
    lastActive_ = sub;
    QWidget* child = sub->widget();
    if (!child)
        return;
    const int context = kinds_.value(ChildClassName(child)).context;
    if (context >= 0) {
        SetContextCaption(context, child->windowTitle());
        ActivateContext(context);
    }
    activateChild(child);
    showStatusOf(child);
}

// Binds the child's context bar to the child: each action button to the
// child's action named for it, then whatever the child connects itself.
void TFm_Main::activateChild(QWidget* child)
{
    ContextBar* bar = bars_.value(kinds_.value(ChildClassName(child)).context);
    for (ContextBar* b : std::as_const(bars_))
        b->setCloseButtonsEnabled(b == bar);
    auto* window = dynamic_cast<ChildWindow*>(child);
    if (!window)
        return;
    binding_ = std::make_unique<BarBinding>(bar);
    boundChild_ = child;
    binding_->bindActions(window->barActions());
    window->activated(*binding_);
}

void TFm_Main::deactivateChild()
{
    if (boundChild_) {
        if (auto* window = dynamic_cast<ChildWindow*>(boundChild_.data()))
            window->deactivated();
    }
    boundChild_ = nullptr;
    binding_.reset();
    for (ContextBar* b : std::as_const(bars_))
        b->setCloseButtonsEnabled(false);
}

void TFm_Main::onChildFrameClosed(QMdiSubWindow* sub)
{
    saveChildPlace(sub);
    QWidget* child = sub->widget();
    if (child && child == boundChild_)
        deactivateChild();
    const int context = kinds_.value(ChildClassName(child)).context;
    if (context >= 0)
        HideContext(context);
    if (lastActive_ == sub)
        lastActive_ = nullptr;
    // The child that is active now shows its own context again.
    QMdiSubWindow* now = mdi_->activeSubWindow();
    if (!now || now == sub)
        showStatusOf(nullptr);
    if (now && now != sub) {
        lastActive_ = nullptr;
        onSubWindowActivated(now);
    }
    updateEmptyHint(sub);
}

const QString TFm_Main::EmptyWorkspaceText =
    QStringLiteral("先连接数据库: 配置管理 → 数据源 (或以 quorvane --demo 打开演示数据库).\n"
                   "然后 代码生成: 输入表名, 读取表信息 (F5), 生成代码 (Ctrl+G), 写入项目 (Ctrl+S).\n"
                   "或 菜单配置: 维护 system_menu 表; 压力测试: 保存计划, 启动线程 (Ctrl+Enter).");

void TFm_Main::updateEmptyHint(QMdiSubWindow* closing)
{
    bool empty = true;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (sub != closing)
            empty = false;
    }
    emptyHint_->setVisible(empty);
    if (!empty)
        emptyHint_->lower();
}

void TFm_Main::SetContextCaption(int context, const QString& caption)
{
    ribbon_->SetContextCaption(context, caption);
}

void TFm_Main::ActivateContext(int context)
{
    ribbon_->ActivateContext(context);
}

void TFm_Main::HideContext(int context)
{
    ribbon_->HideContext(context);
}

// ---------------------------------------------------------------- commands

void TFm_Main::BarLargeButtonDBClick()
{
    // Connecting to Oracle leaves the demo database: said before the dialog.
    if (IsDemoTarget() && !MessageBoxes::AskOkCancel(DemoDataSourceQuestion, QStringLiteral("数据源")))
        return;
    MessageBoxes::Guard([this] {
        TFm_Config dialog(this);
        dialog.exec();
    });
}

void TFm_Main::BarLargeButtonCodeClick()
{
    OpenOrActivateChild(QStringLiteral("TFm_Code"));
}

void TFm_Main::BarLargeButtonMenuClick()
{
    OpenOrActivateChild(QStringLiteral("TFm_Menu"));
}

void TFm_Main::BarLargeButtonCreateThreadClick()
{
    OpenOrActivateChild(QStringLiteral("TFm_Test"));
}

void TFm_Main::BarLargeButtonSystemExitClick()
{
    close();
}

void TFm_Main::closeEvent(QCloseEvent* event)
{
    if (!MessageBoxes::AskOkCancel(QStringLiteral("是否确定退出?"), QStringLiteral("提示"))) {
        event->ignore();
        return;
    }
    // Children go with the main window without being closed one by one;
    // those holding work that would be lost ask first.
    for (QWidget* child : Children()) {
        auto* window = dynamic_cast<ChildWindow*>(child);
        if (window && !window->confirmClose()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    saveWindowPlaces();
    emit Closed();
}

QMetaObject::Connection TFm_Main::OnRunStatsPublished(QObject* receiver,
                                                      std::function<void(const TRunStatsSnapshot&)> show)
{
    return connect(this, &TFm_Main::RunStatsPublished, receiver, std::move(show));
}

// Every 500 ms: the statistics of the load test, for whoever shows them.
void TFm_Main::TimerTimer()
{
    emit RunStatsPublished(FRunStats->Snapshot());
}
