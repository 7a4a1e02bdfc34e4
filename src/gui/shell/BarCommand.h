#pragma once
// One command of a contextual ribbon tab, typed once: the objectName of its
// button, its caption, the glyph of its icon and the icon's colour. A feature
// keeps its commands in one table; its bar builds the buttons from the rows
// (ContextBar::addLargeButton ...) and its window the actions that drive them
// (makeAction), so a button and its action cannot drift apart.
//
//   namespace MenuCommands {
//   inline const BarCommand Append{"BarLargeButtonAppend", "新建", "新", Pictures::CommandColor::Green};
//   }

#include <QAction>
#include <QColor>
#include <QString>

#include <functional>

class QIcon;
class QObject;

struct BarCommand {
    const char* id;      // objectName of the bar's button (Latin-1)
    const char* caption; // UTF-8
    const char* glyph;   // UTF-8, drawn in the icon
    QColor colour;
    // The key that runs the command while its window is the active child
    // (QKeySequence text, e.g. "Ctrl+G"); shown in the button's tooltip.
    const char* keys = nullptr;

    QString name() const { return QString::fromLatin1(id); }
    QString text() const { return QString::fromUtf8(caption); }
    QIcon icon() const;
    // The window's action for this command: caption and icon of the row,
    // objectName `objectName`, or the button's when empty; with a key, the
    // tooltip names it and the action carries it (CommandKeyProperty) for
    // the main window, which runs the active window's command on that key.
    QAction* makeAction(QObject* parent, const QString& objectName = QString()) const;
};

// Every command that closes a window or the program: glyph 退 in red and the
// caption 退出, unless the command says more (退出当前页).
inline constexpr const char* ExitCaption = "退出";
BarCommand ExitCommand(const char* id, const char* caption = ExitCaption);

// The window's action for `command` (makeAction), its handler run in
// MessageBoxes::Guard so that a failure is shown, not thrown into Qt: the
// one way a window wires the commands its bar shows.
//
//   ActionAppend = CommandAction(this, MenuCommands::Append, &TFm_Menu::ActionAppendExecute, "ActionAppend");
template <class Window>
QAction* CommandAction(Window* window, const BarCommand& command, void (Window::*handler)(),
                       const QString& objectName = QString());

// The property of a command's action that holds its QKeySequence.
inline constexpr const char* CommandKeyProperty = "quorvaneCommandKey";

// MessageBoxes::Guard, for CommandAction (this header stays free of the frame's).
void RunGuarded(const std::function<void()>& handler);

template <class Window>
QAction* CommandAction(Window* window, const BarCommand& command, void (Window::*handler)(), const QString& objectName)
{
    QAction* action = command.makeAction(window, objectName);
    QObject::connect(action, &QAction::triggered, window,
                     [window, handler] { RunGuarded([&] { (window->*handler)(); }); });
    return action;
}
