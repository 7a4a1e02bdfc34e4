/*
 * Makes a command's icon from its glyph and colour, and a QAction carrying that icon and text.
 */
#include "BarCommand.h"

#include "gui/frame/Pictures.h"

#include <QAction>
#include <QIcon>

QIcon BarCommand::icon() const
{
    return Pictures::CommandIcon(QString::fromUtf8(glyph), colour);
}

QAction* BarCommand::makeAction(QObject* parent, const QString& objectName) const
{
    auto* action = new QAction(icon(), text(), parent);
    // An empty objectName falls back to the command's own name.
    action->setObjectName(objectName.isEmpty() ? name() : objectName);
    return action;
}
