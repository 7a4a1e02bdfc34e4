#pragma once
// The main window: a multiple-document frame with the ribbon at the top and
// the status bar at the bottom. Child windows (generator, menu editor,
// tester) open maximised inside it.
//
// The main window builds the ribbon's first tab and the three contexts; the
// tab of each context is built by its feature (ContextBar, created from
// ChildWindows.cpp with the window). Child windows plug in by class name:
// RegisterChildFactory("TFm_Menu", ...) makes the ribbon command that opens
// that kind of window create it through the factory, which gets the main
// window as the window's ChildHost. A registered kind may
// own a ribbon context; the main window then shows and selects that context
// (captioned with the child's window title) whenever a child of that kind
// becomes active, binds the context's bar to the child (ChildWindow.h) and
// hides the context when the child closes.

#include "ChildHost.h"
#include "core/frame/WindowSettings.h"
#include "core/loadtest/RunStats.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class ContextBar;

class QAction;
class QIcon;
class QToolButton;
class QVBoxLayout;
class QLabel;
class QMenu;
class QKeySequence;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QTimer;
class BarBinding;
class Ribbon;
class RibbonPage;

class TFm_Main : public QMainWindow, public ChildHost {
    Q_OBJECT
public:
    explicit TFm_Main(QWidget* parent = nullptr);
    ~TFm_Main() override;

    // Context and StatusPanel: see ChildHost.

    // How many children of a kind may be open: a new one on every command,
    // or at most one (the command then brings the open one to the front).
    enum class ChildCount { Many, AtMostOne };

    // Makes a window of one kind; `host` is this main window.
    using ChildFactory = std::function<QWidget*(ChildHost* host)>;
    // `context` is the ribbon context that children of this class own, or -1.
    // Registering a class again replaces its factory, context and count.
    void RegisterChildFactory(const QString& className, ChildFactory factory, int context = -1,
                              ChildCount count = ChildCount::Many);

    // The bar of a context, built by its feature (see ChildWindow.h); the
    // main window takes the bar's tab as RibbonTab3/4/5.
    void AddContextBar(ContextBar* bar);
    ContextBar* contextBar(int context) const;

    // Shows the wait window, creates a child through the registered factory
    // and shows it maximised and active. Null when nothing is registered or
    // the factory failed (its error is shown).
    QWidget* OpenChild(const QString& className);
    // The ribbon command of a kind: for an at-most-one kind brings the open
    // child to the front (ActivateChild), otherwise opens a new one.
    void OpenOrActivateChild(const QString& className);
    // Brings the open child whose object name is className, or className
    // without its leading "T", to the front (case-insensitive); false if none.
    bool ActivateChild(const QString& className);
    QWidget* ActiveChild() const;
    // The active child when it was created as `className`, else null: the
    // commands of a contextual tab act only on a child of their own kind.
    QWidget* ActiveChildOfClass(const QString& className) const;
    QList<QWidget*> Children() const;
    // Closes the active child window, if there is one, without a question.
    void CloseActiveChild();
    // Closes the active child window only when it owns `context` (the 退出
    // of a contextual tab).
    void CloseActiveChildOfContext(int context);

    // The windows list (窗口 on tab 配置管理): every open child window by its
    // caption (a click activates it), then 层叠, 平铺 and 全部关闭.
    QMenu* WindowsMenu = nullptr;
    void FillWindowsMenu();
    // The entry of a child in the windows list.
    static QString WindowListCaption(QWidget* child);
    // Windows stepped down and right, each three quarters of the area.
    void CascadeChildren();
    void TileChildren();
    // Closes the child windows in the order they were opened; each may ask
    // first. One that stays open stops the command: it is activated and its
    // status text says so.
    void CloseAllChildren();
    // The class a child was created as ("TFm_Menu"), empty for others.
    static QString ChildClassName(const QWidget* child);

    // Runs the command of the active window whose action carries `key`
    // (BarCommand::keys) when it is enabled; false when there is none.
    bool TriggerCommandKey(const QKeySequence& key);
    // Ctrl+Tab / Ctrl+F6: the next (or previous) window; with one window,
    // Ctrl+Tab leaves a grid for the next control (Tab moves between cells).
    void NextWindowOrLeaveGrid(bool back);
    // F6: from the active window to the ribbon's tabs, from the ribbon back
    // to the control of the active window that had the focus last (Tab does
    // not leave a window; Tab from the ribbon enters the active one).
    void SwitchFocusBetweenRibbonAndWindow();

    // Ribbon contexts.
    void SetContextCaption(int context, const QString& caption);
    void ActivateContext(int context);
    void HideContext(int context);

    // Status bar texts; the progress panel has none, the keyboard panel's
    // is read-only ("小写 数字 插入").
    // SetStatusText is the main window's own text; a child's own text
    // (SetWindowStatusText) stands in its place while that child is active.
    void SetStatusText(StatusPanel panel, const QString& text) override;
    void SetWindowStatusText(QWidget* window, StatusPanel panel, const QString& text) override;
    QString StatusText(StatusPanel panel) const;
    QProgressBar* ProgressBar = nullptr;
    QProgressBar* MainProgressBar() const override { return ProgressBar; }
    // Closes the frame of `child`; the child may refuse (its closeEvent).
    void CloseChild(QWidget* child) override;

    // The load test's run statistics with their LogLock: created with this
    // window and released with it, after its child windows. The tester window
    // hands SharedRunStats() to the load-test engine, whose worker and log
    // writer threads keep the statistics alive until they are done.
    TRunStats& RunStats() const { return *FRunStats; }
    std::shared_ptr<TRunStats> SharedRunStats() const override { return FRunStats; }
    QMetaObject::Connection OnRunStatsPublished(QObject* receiver,
                                                std::function<void(const TRunStatsSnapshot&)> show) override;

    // Every 500 ms: publishes a snapshot of the run statistics
    // (RunStatsPublished) for the windows that display them.
    void TimerTimer();

    // Ribbon commands of tab 配置管理.
    void BarLargeButtonDBClick();
    void BarLargeButtonCodeClick();
    void BarLargeButtonMenuClick();
    void BarLargeButtonCreateThreadClick();
    void BarLargeButtonSystemExitClick();

    // The application menu's full-window page 帮助.
    void ShowApplicationMenu(bool show);
    // A feature's command on the application menu, above 退出; a click
    // closes the menu, then runs what the caller connects to the button.
    QToolButton* AddApplicationMenuCommand(const QString& name, const QString& caption, const QIcon& icon);
    QWidget* HelpPage() const { return helpPage_; }
    QLabel* LogoImage() const { return logo_; }
    // Shown in the empty workspace: what to do first.
    QLabel* EmptyWorkspaceHint() const { return emptyHint_; }
    static const QString EmptyWorkspaceText;

    // The colour scheme of the 样式 menu (蓝色, 金色): the ribbon and the
    // focus ring take it; choosing one keeps it for the next start.
    void ApplyColorScheme(ColorScheme scheme);
    ColorScheme CurrentColorScheme() const { return scheme_; }

    Ribbon* ribbon() const { return ribbon_; }
    QMdiArea* mdiArea() const { return mdi_; }
    RibbonPage* RibbonTab1 = nullptr;
    RibbonPage* RibbonTab3 = nullptr;
    RibbonPage* RibbonTab4 = nullptr;
    RibbonPage* RibbonTab5 = nullptr;
    QTimer* Timer = nullptr;

    // Keyboard state as shown in panel 3.
    bool CapsLockOn() const { return capsLock_; }

signals:
    void RunStatsPublished(const TRunStatsSnapshot& stats);
    // The window was closed after the user confirmed; the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape and Ctrl+F that no control took: the active window's 停止 /
    // 取消 and its find.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab outside the windows (the ribbon) go only to what is
    // shown: never to a page or pane that is not shown, nor into a window
    // other than the active one.
    bool focusNextPrevChild(bool next) override;

private:
    struct ChildKind {
        ChildFactory factory;
        int context = -1;
        ChildCount count = ChildCount::Many;
    };
    void buildRibbon();
    void buildStatusBar();
    void buildHelpPage();
    void placeOnScreen();
    // The main window's and each child window's place, for the next start.
    void saveWindowPlaces();
    void saveChildPlace(QMdiSubWindow* sub);
    void placeChild(QMdiSubWindow* frame, const QString& className);
    void onSubWindowActivated(QMdiSubWindow* sub);
    void onChildFrameClosed(QMdiSubWindow* sub);
    void activateChild(QWidget* child);
    void deactivateChild();
    void updateKeyboardPanel();
    void layoutHelpPage();
    void installCommandKeys();

    Ribbon* ribbon_ = nullptr;
    ColorScheme scheme_ = ColorScheme::Blue;
    QAction* styleActions_[2] = {nullptr, nullptr};
    QMdiArea* mdi_ = nullptr;
    QList<QLabel*> panels_;
    QHash<int, QString> mainStatus_;                          // the main window's own texts by panel
    QHash<const QWidget*, QHash<int, QString>> windowStatus_; // each child's own texts by panel
    void showPanel(StatusPanel panel, const QString& text);
    // The texts of `child` (or the main window's, for none) into the panels.
    void showStatusOf(const QWidget* child);
    QLabel* capsLabel_ = nullptr;
    QLabel* numLabel_ = nullptr;
    QLabel* insertLabel_ = nullptr;
    QWidget* helpPage_ = nullptr;
    QLabel* logo_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    // Shows the empty workspace's hint when no window is open but `closing`.
    void updateEmptyHint(QMdiSubWindow* closing = nullptr);
    QList<QToolButton*> appMenuCommands_; // placed into the menu by buildHelpPage
    QVBoxLayout* appMenuNav_ = nullptr;
    QHash<QString, ChildKind> kinds_;
    QHash<int, ContextBar*> bars_;
    QPointer<QMdiSubWindow> lastActive_;
    // The child whose bar is bound, and what it bound.
    QPointer<QWidget> boundChild_;
    std::unique_ptr<BarBinding> binding_;
    std::shared_ptr<TRunStats> FRunStats;
    bool capsLock_ = false;
    bool insert_ = true;
};

// The main window, from its creation to its destruction.
extern TFm_Main* Fm_Main;
