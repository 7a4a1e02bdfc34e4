#pragma once
// The child windows of the main window: the kinds registered from the
// features (Feature.h), their ribbon contexts and bars, opening, activating
// and closing windows in the multiple-document area, binding the active
// window to its bar (ChildWindow.h), the windows list with 层叠, 平铺 and
// 全部关闭, and the hint of the empty workspace.

#include "gui/shell/ChildHost.h"
#include "gui/shell/Feature.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class BarBinding;
class ContextBar;
class MainStatusBar;
class QKeySequence;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QWidget;
class Ribbon;

class WindowManager : public QObject {
    Q_OBJECT
public:
    // Makes a window of one kind; `host` is the main window.
    using ChildFactory = std::function<QWidget*(ChildHost* host)>;

    // Works in `area`; `host` is handed to every factory, `status` shows the
    // active window's texts, `ribbon` holds the contexts.
    WindowManager(QMdiArea* area, ChildHost* host, MainStatusBar* status, Ribbon* ribbon);
    ~WindowManager() override;

    // The ribbon context of a feature and its bar; the kind without its
    // window factory until RegisterFeatureWindows.
    void AddFeatureContext(const Feature& feature);
    // The window factories of every feature added.
    void RegisterFeatureWindows();
    // `context` is the number of a ribbon context (ContextOf) that children
    // of this class own, or -1. Registering a class again replaces its
    // factory, context and count.
    void RegisterChildFactory(const QString& className, ChildFactory factory, int context = -1,
                              ChildCount count = ChildCount::Many);

    // The ribbon context of a feature (-1: none) and its bar.
    int ContextOf(const QString& className) const;
    ContextBar* contextBar(int context) const;

    QWidget* OpenChild(const QString& className);
    void OpenOrActivateChild(const QString& className);
    bool ActivateChild(const QString& className);
    QWidget* ActiveChild() const;
    QWidget* ActiveChildOfClass(const QString& className) const;
    QList<QWidget*> Children() const;
    // The child whose bar is bound (a ChildWindow), or null.
    QWidget* BoundChild() const { return boundChild_; }
    // The frame that is active, or was last (the area forgets it while the
    // main window has no focus).
    QMdiSubWindow* ActiveFrame() const;
    void CloseActiveChild();
    void CloseActiveChildOfContext(int context);
    void CloseChild(QWidget* child);
    static QString ChildClassName(const QWidget* child);
    static QString WindowListCaption(QWidget* child);

    void FillWindowsMenu(QMenu* menu);
    void CascadeChildren();
    void TileChildren();
    void CloseAllChildren();

    bool TriggerCommandKey(const QKeySequence& key);
    // With one window, Ctrl+Tab leaves a grid or code pane for the next
    // control of `window`; with more, it goes to the next window.
    void NextWindowOrLeaveGrid(bool back, QWidget* window);

    QLabel* EmptyWorkspaceHint() const { return emptyHint_; }
    static const QString EmptyWorkspaceText;

    // Each kind's place for the next start, from the window of that kind
    // used last.
    void SaveChildPlaces();

    // Before the main window goes: children without their close handlers.
    void DropChildren();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ChildKind {
        ChildFactory factory;
        int context = -1;
        ChildCount count = ChildCount::Many;
    };
    void onSubWindowActivated(QMdiSubWindow* sub);
    void onChildFrameClosed(QMdiSubWindow* sub);
    void activateChild(QWidget* child);
    void deactivateChild();
    void updateEmptyHint(QMdiSubWindow* closing = nullptr);
    void saveChildPlace(QMdiSubWindow* sub);
    // The stored place of the kind (maximised the first time), beside, not
    // over, an open window of the same kind.
    void placeChild(QMdiSubWindow* frame, const QString& className);

    QMdiArea* mdi_;
    ChildHost* host_;
    MainStatusBar* status_;
    Ribbon* ribbon_;
    QLabel* emptyHint_ = nullptr;
    QList<Feature> features_;
    QHash<QString, ChildKind> kinds_;
    QHash<int, ContextBar*> bars_;
    QPointer<QMdiSubWindow> lastActive_;
    QPointer<QWidget> boundChild_;
    std::unique_ptr<BarBinding> binding_;
};
