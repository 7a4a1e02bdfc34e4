/*
 * Builds a context's ribbon tab and keeps its buttons in two lists. Action buttons are made from
 * command rows and stay in their designed look, disabled, until a BarBinding finds them by
 * objectName and binds an action. Close buttons are never bound; they only forward clicks as
 * closeRequested.
 */
#include "ContextBar.h"

#include "BarBinding.h"
#include "BarCommand.h"
#include "gui/widgets/Ribbon.h"
#include "gui/widgets/RibbonGroup.h"
#include "gui/widgets/RibbonPage.h"

#include <QIcon>
#include <QToolButton>
#include <QVariant>

ContextBar::ContextBar(Ribbon* ribbon, int context, const QString& tabName, const QString& caption) : context_(context)
{
    page_ = ribbon->AddTab(tabName, caption, context);
    // Parenting the bar to its page ties the bar's life to the tab.
    setParent(page_);
    setObjectName(tabName + QStringLiteral("Bar"));
}

QToolButton* ContextBar::addLargeButton(RibbonGroup* group, const BarCommand& command)
{
    return addActionButton(group->AddLargeButton(command.name(), command.text(), command.icon()));
}

QToolButton* ContextBar::addSmallButton(RibbonGroup* group, const BarCommand& command)
{
    return addActionButton(group->AddSmallButton(command.name(), command.text(), command.icon()));
}

QToolButton* ContextBar::makeSmallButton(RibbonGroup* group, const BarCommand& command)
{
    return addActionButton(group->MakeSmallButton(command.name(), command.text(), command.icon()));
}

QToolButton* ContextBar::addActionButton(QToolButton* button)
{
    // The designed icon is recorded before any binding, so that release can restore it; the button
    // also starts disabled.
    BarBinding::keepDesignedLook(button);
    actionButtons_ << button;
    return button;
}

QToolButton* ContextBar::addCloseButton(RibbonGroup* group, const BarCommand& command, Size size)
{
    QToolButton* button = size == Size::Large ? group->AddLargeButton(command.name(), command.text(), command.icon())
                                              : group->AddSmallButton(command.name(), command.text(), command.icon());
    closeButtons_ << button;
    button->setEnabled(false);
    connect(button, &QToolButton::clicked, this, &ContextBar::closeRequested);
    return button;
}

void ContextBar::setCloseButtonsEnabled(bool enabled)
{
    for (QToolButton* b : std::as_const(closeButtons_))
        b->setEnabled(enabled);
}

QToolButton* ContextBar::actionButton(const QString& name) const
{
    // The first button with that objectName wins; null makes bindActions warn and skip the action.
    for (QToolButton* b : actionButtons_) {
        if (b->objectName() == name)
            return b;
    }
    return nullptr;
}
