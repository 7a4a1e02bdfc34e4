#include "BarBinding.h"

#include "ContextBar.h"

#include <QAction>
#include <QIcon>
#include <QToolButton>
#include <QVariant>
#include <QtDebug>

namespace {

const char* DesignedIconProperty = "designedIcon";

// The look a button was built with, as when no window is bound to it.
void showDesignedLook(QToolButton* button)
{
    button->setText(button->property("caption").toString());
    button->setIcon(button->property(DesignedIconProperty).value<QIcon>());
    button->setToolTip(QString());
    button->setStatusTip(QString());
    button->setCheckable(false);
    button->setEnabled(false);
}

} // namespace

BarBinding::BarBinding(ContextBar* bar) : bar_(bar) { }

void BarBinding::keepDesignedLook(QToolButton* button)
{
    button->setProperty(DesignedIconProperty, QVariant::fromValue(button->icon()));
    showDesignedLook(button);
}

void BarBinding::bindActions(const BarActions& actions)
{
    if (!bar_)
        return;
    for (const auto& [name, action] : actions) {
        QToolButton* button = bar_->actionButton(name);
        if (!button) {
            qWarning("%s: no button %s for the action %s", qPrintable(bar_->objectName()), qPrintable(name),
                     action ? qPrintable(action->text()) : "(none)");
            continue;
        }
        bind(button, action);
    }
}

void BarBinding::bind(QToolButton* button, QAction* action)
{
    if (!button || !action)
        return;
    // A command that brings no picture of its own shows the one the bar was
    // designed with, so a bound button never loses its icon.
    if (action->icon().isNull())
        action->setIcon(button->property(DesignedIconProperty).value<QIcon>());
    button->setDefaultAction(action);
    bound_ << std::pair{QPointer<QToolButton>(button), QPointer<QAction>(action)};
}

void BarBinding::filterEvents(QObject* box, QObject* filter)
{
    if (!box || !filter)
        return;
    box->installEventFilter(filter);
    filters_ << std::pair{QPointer<QObject>(box), QPointer<QObject>(filter)};
}

void BarBinding::release()
{
    for (const auto& [box, filter] : std::exchange(filters_, {})) {
        if (box && filter)
            box->removeEventFilter(filter);
    }
    for (const QMetaObject::Connection& c : std::as_const(connections_))
        QObject::disconnect(c);
    connections_.clear();
    const auto bound = std::exchange(bound_, {});
    for (const auto& [button, action] : bound) {
        if (!button)
            continue;
        // Removing the action also clears it as the button's default action.
        if (action)
            button->removeAction(action);
        showDesignedLook(button);
    }
}
