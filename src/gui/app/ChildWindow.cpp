#include "ChildWindow.h"

#include "Ribbon.h"
#include "TFm_Main.h"

#include <QAction>
#include <QToolButton>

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

ContextBar::ContextBar(TFm_Main* main, int context, const QString& tabName, const QString& caption)
    : main_(main), context_(context)
{
    page_ = main->ribbon()->AddTab(tabName, caption, context);
    setParent(page_);
    setObjectName(tabName + QStringLiteral("Bar"));
}

QToolButton* ContextBar::addActionButton(QToolButton* button)
{
    button->setProperty(DesignedIconProperty, QVariant::fromValue(button->icon()));
    actionButtons_ << button;
    showDesignedLook(button);
    return button;
}

QToolButton* ContextBar::addCloseButton(QToolButton* button)
{
    closeButtons_ << button;
    button->setEnabled(false);
    connect(button, &QToolButton::clicked, this, [this] { main_->CloseActiveChildOfContext(context_); });
    return button;
}

void ContextBar::setCloseButtonsEnabled(bool enabled)
{
    for (QToolButton* b : std::as_const(closeButtons_))
        b->setEnabled(enabled);
}

QToolButton* ContextBar::actionButton(const QString& name) const
{
    for (QToolButton* b : actionButtons_) {
        if (b->objectName() == name)
            return b;
    }
    return nullptr;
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

void BarBinding::release()
{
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

void BarBinding::reset(ContextBar* bar)
{
    release();
    bar_ = bar;
}
