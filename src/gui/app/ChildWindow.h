#pragma once
// How a feature window plugs into the main window.
//
// The main window owns the ribbon but knows none of its contextual tabs. Each
// feature builds the tab of its context as a ContextBar (in its own folder;
// ChildWindows.cpp creates the bars when the main window is created) and
// registers its window kind there too. The window derives from ChildWindow:
//
//   class TFm_Menu : public QWidget, public ChildWindow {
//   public:
//       explicit TFm_Menu(QWidget* owner);       // creates appendAction_ ...
//       QList<QAction*> barActions() const override { return {appendAction_, saveAction_}; }
//       void activated(BarBinding& bar) override
//       {
//           auto* menuBar = bar.as<MenuEditorBar>();
//           menuBar->BarComboType->setCurrentText(typeFilter_);
//           bar.connect(menuBar->BarComboType, &QComboBox::currentTextChanged, this, &TFm_Menu::filterChanged);
//       }
//   };
//
// While the window is the active child, every action button of its bar takes
// caption, icon, enabled state and command from the window's action of the
// same objectName (appendAction_->setObjectName("BarLargeButtonAppend")).
// Connections made through BarBinding::connect (and buttons bound with
// BarBinding::bind) last until the window is deactivated, so a bar box only
// ever edits the active window. Deactivation comes when another child window
// becomes active and when the window closes, never when the main window is
// destroyed with its children.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <utility>

class QAction;
class QIcon;
class QToolButton;
class RibbonPage;
class TFm_Main;

// The ribbon tab of one context and its items, built once by the feature that
// owns the context. A derived bar keeps typed pointers to its items.
class ContextBar : public QObject {
    Q_OBJECT
public:
    // Adds the tab `tabName` (caption `caption`) of `context` to the main
    // window's ribbon; the bar lives as long as the tab.
    ContextBar(TFm_Main* main, int context, const QString& tabName, const QString& caption);

    int context() const { return context_; }
    RibbonPage* page() const { return page_; }

    // A button that takes its caption, icon, enabled state and command from
    // the active child's action of the same objectName. Unbound it shows its
    // designed caption and icon and is disabled.
    QToolButton* addActionButton(QToolButton* button);
    const QList<QToolButton*>& actionButtons() const { return actionButtons_; }
    QToolButton* actionButton(const QString& name) const;

    // A button that closes the active child window when it is one of this
    // context's windows, and is disabled while it is not (the tab of a
    // context stays shown while another kind of window is active).
    QToolButton* addCloseButton(QToolButton* button);
    void setCloseButtonsEnabled(bool enabled);
    const QList<QToolButton*>& closeButtons() const { return closeButtons_; }

private:
    TFm_Main* main_;
    int context_;
    RibbonPage* page_;
    QList<QToolButton*> actionButtons_;
    QList<QToolButton*> closeButtons_;
};

// What a child window has bound to a bar during one activation. The main
// window hands it to ChildWindow::activated and undoes all of it on
// deactivation.
class BarBinding {
public:
    explicit BarBinding(ContextBar* bar = nullptr) : bar_(bar) {}
    ~BarBinding() { release(); }
    BarBinding(const BarBinding&) = delete;
    BarBinding& operator=(const BarBinding&) = delete;

    // The bar of the window's context; null for a window without one.
    ContextBar* bar() const { return bar_; }
    template <class Bar> Bar* as() const { return qobject_cast<Bar*>(bar_.data()); }

    // `button` shows and triggers `action` until release.
    void bind(QToolButton* button, QAction* action);
    // QObject::connect, undone on release.
    template <class... Args> QMetaObject::Connection connect(Args&&... args)
    {
        QMetaObject::Connection c = QObject::connect(std::forward<Args>(args)...);
        connections_ << c;
        return c;
    }

    // Unbinds every button (back to its designed look, disabled) and drops
    // every connection.
    void release();
    // Re-targets an empty binding at another bar.
    void reset(ContextBar* bar);

private:
    QPointer<ContextBar> bar_;
    QList<std::pair<QPointer<QToolButton>, QPointer<QAction>>> bound_;
    QList<QMetaObject::Connection> connections_;
};

// Base of the windows that open inside the main window.
class ChildWindow {
public:
    virtual ~ChildWindow() = default;

    // The ribbon context this window owns (TFm_Main::Context), -1 for none;
    // assigned from the registration when the window opens.
    int context() const { return context_; }

    // The actions this window offers its bar; each drives the action button
    // whose objectName equals the action's.
    virtual QList<QAction*> barActions() const { return {}; }

    // The window became the active child: its bar's buttons are already bound
    // to barActions(); fill the bar's boxes and connect them through `bar`.
    virtual void activated(BarBinding& bar) { (void)bar; }
    // Another child became active, or this one is closing; called before the
    // binding is released, so the boxes still show this window's values.
    virtual void deactivated() {}

    // Before the program ends: whether the window may go. A window holding
    // work that would be lost asks the user; false keeps the program open.
    virtual bool confirmClose() { return true; }

    // The window's entry in the windows list of the main window; empty: its
    // caption.
    virtual QString windowListCaption() const { return QString(); }

private:
    friend class TFm_Main;
    int context_ = -1;
};
