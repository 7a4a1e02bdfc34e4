#pragma once
// The status bar of the main window: panel 0 the text, panel 1 the package,
// panel 2 the progress bar, panel 3 the keyboard state (小写/大写, 数字,
// 插入/覆盖). The main window has texts of its own; each child window's own
// texts are kept with it and stand in the panels while it is the active
// window, so one window's messages never stand under another.

#include "gui/shell/ChildHost.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QMainWindow;
class QProgressBar;
class QWidget;

class MainStatusBar : public QObject {
    Q_OBJECT
public:
    using StatusPanel = ChildHost::StatusPanel;

    // Builds the panels into `window`'s status bar and follows the keys
    // typed anywhere in the program (an application event filter).
    explicit MainStatusBar(QMainWindow* window);
    ~MainStatusBar() override;

    // The main window's own text of a panel; a child's own text stands in
    // its place while that child is active.
    void SetStatusText(StatusPanel panel, const QString& text);
    // A window's own text (panels Text and Package).
    void SetWindowStatusText(QWidget* window, StatusPanel panel, const QString& text);
    // Shows the texts of `child` (null: the main window's) in the panels.
    void ShowStatusOf(const QWidget* child);
    QString StatusText(StatusPanel panel) const;

    QProgressBar* ProgressBar = nullptr;
    bool CapsLockOn() const { return capsLock_; }

    // The child whose bar is bound, and the active child: a window's text
    // shows at once when it is either; the main window's text stays hidden
    // while the bound child has its own.
    std::function<const QWidget*()> BoundChild = [] { return nullptr; };
    std::function<const QWidget*()> ActiveChild = [] { return nullptr; };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPanel(StatusPanel panel, const QString& text);
    void updateKeyboardPanel();

    QList<QLabel*> panels_;
    QHash<int, QString> mainStatus_;                          // the main window's own texts by panel
    QHash<const QWidget*, QHash<int, QString>> windowStatus_; // each child's own texts by panel
    QLabel* capsLabel_ = nullptr;
    QLabel* numLabel_ = nullptr;
    QLabel* insertLabel_ = nullptr;
    bool capsLock_ = false;
    bool insert_ = true;
};
