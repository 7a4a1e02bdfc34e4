#pragma once
// What a child window has bound to its context's bar during one activation.
// The main window binds the window's bar actions (bindActions), hands the
// binding to ChildWindow::activated and undoes all of it on deactivation.

#include "ContextBar.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <utility>

class QAction;
class QToolButton;

// (button objectName, action): the action drives that button of the bar.
using BarActions = QList<std::pair<QString, QAction*>>;

class BarBinding {
public:
    explicit BarBinding(ContextBar* bar = nullptr);
    ~BarBinding() { release(); }
    BarBinding(const BarBinding&) = delete;
    BarBinding& operator=(const BarBinding&) = delete;

    // The bar of the window's context; null for a window without one.
    ContextBar* bar() const { return bar_; }
    template <class Bar>
    Bar* as() const
    {
        return qobject_cast<Bar*>(bar_.data());
    }

    // Binds each action to the bar's action button of its name. An action
    // whose name matches no button is reported as a warning: its button
    // would otherwise stay disabled without a word.
    void bindActions(const BarActions& actions);
    // `button` shows and triggers `action` until release.
    void bind(QToolButton* button, QAction* action);
    // QObject::connect, undone on release.
    template <class... Args>
    QMetaObject::Connection connect(Args&&... args)
    {
        QMetaObject::Connection c = QObject::connect(std::forward<Args>(args)...);
        connections_ << c;
        return c;
    }

    // `filter` watches the events of `box` (a box of the bar), until release.
    void filterEvents(QObject* box, QObject* filter);

    // Unbinds every button (back to its designed look, disabled) and drops
    // every connection.
    void release();

    // Records the look `button` was built with and shows it, disabled: the
    // look of an action button no window is bound to.
    static void keepDesignedLook(QToolButton* button);

private:
    QPointer<ContextBar> bar_;
    QList<std::pair<QPointer<QToolButton>, QPointer<QAction>>> bound_;
    QList<QMetaObject::Connection> connections_;
    QList<std::pair<QPointer<QObject>, QPointer<QObject>>> filters_;
};
