#pragma once
// The main window: a multiple-document frame with the ribbon at the top and
// the status bar at the bottom. Child windows (generator, menu editor,
// tester) open maximised inside it.
//
// Child windows plug in by class name: RegisterChildFactory("TFm_Menu", ...)
// makes the ribbon command that opens that kind of window create it through
// the factory. A registered kind may own a ribbon context; the main window
// then shows and selects that context (captioned with the child's window
// title) whenever a child of that kind becomes active, and hides it when the
// child closes. ChildActivated / ChildClosed let the child windows do the
// rest of their activation and close work (bind ribbon items, fill boxes).

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class TRunStats;

class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QProgressBar;
class QSpinBox;
class QTimer;
class QToolButton;
class Ribbon;
class RibbonPage;
class RibbonRadioGroup;

class TFm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit TFm_Main(QWidget* parent = nullptr);
    ~TFm_Main() override;

    // Ribbon contexts, in the order the tabs 操作, 菜单, 测试管理 are assigned to them.
    enum Context { ContextCode = 0, ContextMenu = 1, ContextTest = 2 };

    using ChildFactory = std::function<QWidget*(TFm_Main* owner)>;
    // `context` is the ribbon context that children of this class own, or -1.
    void RegisterChildFactory(const QString& className, ChildFactory factory, int context = -1);

    // Shows the wait window, creates a child through the registered factory
    // and shows it maximised and active. Null when nothing is registered.
    QWidget* OpenChild(const QString& className);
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
    // The class a child was created as ("TFm_Menu"), empty for others.
    static QString ChildClassName(const QWidget* child);

    // Ribbon contexts.
    void SetContextCaption(int context, const QString& caption);
    void ActivateContext(int context);
    void HideContext(int context);

    // Status bar: 0 status text, 1 package, 2 progress bar, 3 keyboard state.
    void SetStatusText(int panel, const QString& text);
    QString StatusText(int panel) const;
    QProgressBar* ProgressBar = nullptr;

    // The load test's run statistics with their LogLock: created with this
    // window and released with it, after its child windows. The tester window
    // hands SharedRunStats() to the load-test engine, whose worker and log
    // writer threads keep the statistics alive until they are done.
    TRunStats& RunStats() const { return *FRunStats; }
    const std::shared_ptr<TRunStats>& SharedRunStats() const { return FRunStats; }
    std::mutex& LogLock() const;

    // The tester window, once created (cleared when it is destroyed).
    QPointer<QWidget> FTestWindow;
    // Every 500 ms: while the tester window is shown, its labels LabelMaxTimer
    // and LabelMinTimer and status panel 0 show the run statistics.
    void TimerTimer();

    // Ribbon commands of tab 配置管理.
    void BarLargeButtonDBClick();
    void BarLargeButtonCodeClick();
    void BarLargeButtonMenuClick();
    void BarLargeButtonCreateThreadClick();
    void BarLargeButtonSystemExitClick();

    // The application menu's full-window page 帮助.
    void ShowApplicationMenu(bool show);
    QWidget* HelpPage() const { return helpPage_; }
    QLabel* LogoImage() const { return logo_; }

    Ribbon* ribbon() const { return ribbon_; }
    QMdiArea* mdiArea() const { return mdi_; }
    RibbonPage* RibbonTab1 = nullptr;
    RibbonPage* RibbonTab3 = nullptr;
    RibbonPage* RibbonTab4 = nullptr;
    RibbonPage* RibbonTab5 = nullptr;
    QTimer* Timer = nullptr;

    // Keyboard state as shown in panel 3.
    bool CapsLockOn() const { return capsLock_; }
    bool InsertOn() const { return insert_; }

signals:
    void ChildActivated(QWidget* child);
    void ChildClosed(QWidget* child);
    // The window was closed after the user confirmed; the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ChildKind {
        ChildFactory factory;
        int context = -1;
    };
    void buildRibbon();
    void buildStatusBar();
    void buildHelpPage();
    void placeOnScreen();
    void onSubWindowActivated(QMdiSubWindow* sub);
    void onChildFrameClosed(QMdiSubWindow* sub);
    void updateKeyboardPanel();
    void layoutHelpPage();

    Ribbon* ribbon_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QList<QLabel*> panels_;
    QLabel* capsLabel_ = nullptr;
    QLabel* numLabel_ = nullptr;
    QLabel* insertLabel_ = nullptr;
    QWidget* helpPage_ = nullptr;
    QLabel* logo_ = nullptr;
    QHash<QString, ChildKind> kinds_;
    QPointer<QMdiSubWindow> lastActive_;
    std::shared_ptr<TRunStats> FRunStats;
    bool testerWasShown_ = false;
    bool capsLock_ = false;
    bool insert_ = true;
};

// The main window, from its creation to its destruction.
extern TFm_Main* Fm_Main;
