#pragma once
// The ribbon tab of one context and its items, built once by the feature that
// owns the context (ChildWindows.cpp creates the bars with the main window).
// A derived bar keeps typed pointers to its items. Its action buttons come
// from the feature's command table (BarCommand): each takes caption, icon,
// enabled state and command from the active child's action bound to it
// (ChildWindow::barActions); unbound it shows its designed caption and icon
// and is disabled.

#include <QList>
#include <QObject>
#include <QString>

class QToolButton;
class Ribbon;
class RibbonGroup;
class RibbonPage;
struct BarCommand;

class ContextBar : public QObject {
    Q_OBJECT
public:
    // Adds the tab `tabName` (caption `caption`) of `context` to `ribbon`;
    // the bar lives as long as the tab.
    ContextBar(Ribbon* ribbon, int context, const QString& tabName, const QString& caption);

    int context() const { return context_; }
    RibbonPage* page() const { return page_; }

    // Action buttons of `command` in `group`: large, small, or small and not
    // yet placed (for RibbonGroup::AddRow).
    QToolButton* addLargeButton(RibbonGroup* group, const BarCommand& command);
    QToolButton* addSmallButton(RibbonGroup* group, const BarCommand& command);
    QToolButton* makeSmallButton(RibbonGroup* group, const BarCommand& command);
    const QList<QToolButton*>& actionButtons() const { return actionButtons_; }
    QToolButton* actionButton(const QString& name) const;

    // A button of `command` (ExitCommand) that closes the active child
    // window when it is one of this context's windows (closeRequested), and
    // is disabled while it is not (the tab of a context stays shown while
    // another kind of window is active).
    enum class Size { Large, Small };
    QToolButton* addCloseButton(RibbonGroup* group, const BarCommand& command, Size size);
    void setCloseButtonsEnabled(bool enabled);
    const QList<QToolButton*>& closeButtons() const { return closeButtons_; }

signals:
    // A close button was clicked; the main window closes the active child
    // if it belongs to this context.
    void closeRequested();

private:
    QToolButton* addActionButton(QToolButton* button);

    int context_;
    RibbonPage* page_;
    QList<QToolButton*> actionButtons_;
    QList<QToolButton*> closeButtons_;
};
