#pragma once
// The main window: the frame with the ribbon at the top, the
// multiple-document area and the status bar at the bottom. It builds tab
// 配置管理 and puts together four parts, each with one job:
//   - WindowManager: the feature windows, their contexts and bars, the
//     windows list (WindowManager.h);
//   - MainStatusBar: the status panels and the keyboard state;
//   - ApplicationMenu: the help page with the features' commands;
//   - the features themselves (Features.cpp), each described once (Feature.h).
// A feature window sees the main window only as its ChildHost.

#include "WindowManager.h"
#include "core/frame/WindowSettings.h"
#include "gui/shell/ChildHost.h"
#include "gui/shell/Feature.h"

#include <QMainWindow>
#include <QString>

class ApplicationMenu;
class QAction;
class ContextBar;
class MainStatusBar;
class QKeySequence;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QToolButton;
class Ribbon;
class RibbonGroup;
class RibbonPage;

class TFm_Main : public QMainWindow, public ChildHost, public FeatureHost {
    Q_OBJECT
public:
    // Builds the frame with the features of AllFeatures(), their windows not
    // yet registered (RegisterChildWindows).
    explicit TFm_Main(QWidget* parent = nullptr);
    ~TFm_Main() override;

    WindowManager* Windows() const { return windows_; }
    MainStatusBar* StatusBarPanels() const { return status_; }
    ApplicationMenu* AppMenu() const { return appMenu_; }

    // The windows (see WindowManager).
    using ChildFactory = WindowManager::ChildFactory;
    // The window factories of the features (until then their openers say
    // that the feature is not installed).
    void RegisterFeatureWindows();
    void RegisterChildFactory(const QString& className, ChildFactory factory, int context = -1,
                              ChildCount count = ChildCount::Many);
    int ContextOf(const QString& className) const;
    ContextBar* contextBar(int context) const;
    // The bar of a feature's context, or null.
    ContextBar* BarOf(const QString& className) const { return contextBar(ContextOf(className)); }
    // The tab of a feature's context (RibbonTab3 ...), or null.
    RibbonPage* ContextPage(const QString& className) const;
    QWidget* OpenChild(const QString& className);
    void OpenOrActivateChild(const QString& className);
    // Brings the newest open child created as `className` to the front;
    // false if there is none.
    bool ActivateChild(const QString& className);
    QWidget* ActiveChild() const;
    QWidget* ActiveChildOfClass(const QString& className) const;
    QList<QWidget*> Children() const;
    void CloseActiveChild();
    void CloseChild(QWidget* child) override;
    static QString ChildClassName(const QWidget* child) { return WindowManager::ChildClassName(child); }
    static QString WindowListCaption(QWidget* child) { return WindowManager::WindowListCaption(child); }
    bool TriggerCommandKey(const QKeySequence& key);
    void NextWindowOrLeaveGrid(bool back);
    // F6: from the active window to the ribbon's tabs, from the ribbon back
    // to the control of the active window that had the focus last (Tab does
    // not leave a window; Tab from the ribbon enters the active one).
    void SwitchFocusBetweenRibbonAndWindow();

    // The windows list (窗口 on tab 配置管理).
    QMenu* WindowsMenu = nullptr;
    void FillWindowsMenu();
    void CascadeChildren();
    void TileChildren();
    void CloseAllChildren();
    QLabel* EmptyWorkspaceHint() const;
    static inline const QString& EmptyWorkspaceText = WindowManager::EmptyWorkspaceText;

    // The status bar (see MainStatusBar).
    void SetStatusText(StatusPanel panel, const QString& text) override;
    void SetWindowStatusText(QWidget* window, StatusPanel panel, const QString& text) override;
    QString StatusText(StatusPanel panel) const;
    QProgressBar* MainProgressBar() const override;
    QProgressBar* ProgressBar = nullptr;
    bool CapsLockOn() const;

    // The application menu (see ApplicationMenu).
    void ShowApplicationMenu(bool show);
    QToolButton* AddApplicationMenuCommand(const QString& name, const QString& caption, const QIcon& icon) override;
    QWidget* HelpPage() const;
    QLabel* LogoImage() const;
    QObject* FeatureParent() override { return this; }

    // Tab 配置管理: 数据源 (the connection dialog) and 退出 (the program).
    void BarLargeButtonDBClick();
    void BarLargeButtonSystemExitClick();

    // The colour scheme of the 样式 menu (蓝色, 金色): the ribbon and the
    // focus ring take it; choosing one keeps it for the next start.
    void ApplyColorScheme(ColorScheme scheme);
    ColorScheme CurrentColorScheme() const { return scheme_; }

    Ribbon* ribbon() const { return ribbon_; }
    QMdiArea* mdiArea() const { return mdi_; }
    RibbonPage* RibbonTab1 = nullptr;

signals:
    // The window was closed after the user confirmed; the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Escape and Ctrl+F that no control took: the active window's 停止 /
    // 取消 and its find.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab outside the windows (the ribbon) go only to what is
    // shown: never to a page or pane that is not shown, nor into a window
    // other than the active one.
    bool focusNextPrevChild(bool next) override;

private:
    void buildRibbon();
    void installFeatures(const QList<Feature>& features);
    // 退出 after the openers, the windows list, the styles, the application button.
    void finishRibbon();
    void placeOnScreen();
    // The main window's and each child window's place, for the next start.
    void saveWindowPlaces();
    void installCommandKeys();

    Ribbon* ribbon_ = nullptr;
    ColorScheme scheme_ = ColorScheme::Blue;
    QAction* styleActions_[2] = {nullptr, nullptr};
    QMdiArea* mdi_ = nullptr;
    RibbonGroup* featureGroup_ = nullptr; // 功能: one opener per feature, then 退出
    MainStatusBar* status_ = nullptr;
    ApplicationMenu* appMenu_ = nullptr;
    WindowManager* windows_ = nullptr;
};

// The main window, from its creation to its destruction.
extern TFm_Main* Fm_Main;
