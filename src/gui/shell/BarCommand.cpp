/*
 * Builds a command row's icon and the window's action for it, and supplies the exit command and
 * the guard that CommandAction runs each handler in.
 */
#include "BarCommand.h"

#include "gui/frame/MessageBoxes.h"
#include "gui/frame/Pictures.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QVariant>

QIcon BarCommand::icon() const
{
    return Pictures::CommandIcon(QString::fromUtf8(glyph), colour);
}

QAction* BarCommand::makeAction(QObject* parent, const QString& objectName) const
{
    auto* action = new QAction(icon(), text(), parent);
    action->setObjectName(objectName.isEmpty() ? name() : objectName);
    // A command without keys gets neither the key property nor a key tooltip; with "Ctrl+G" the
    // tooltip reads the caption followed by "(Ctrl+G)" in the platform's notation.
    if (keys) {
        const QKeySequence key(QString::fromLatin1(keys));
        action->setProperty(CommandKeyProperty, QVariant::fromValue(key));
        action->setToolTip(QStringLiteral("%1 (%2)").arg(text(), key.toString(QKeySequence::NativeText)));
    }
    return action;
}

BarCommand ExitCommand(const char* id, const char* caption)
{
    return BarCommand{id, caption, "退", Pictures::CommandColor::Red};
}

void RunGuarded(const std::function<void()>& handler)
{
    MessageBoxes::Guard(handler);
}
