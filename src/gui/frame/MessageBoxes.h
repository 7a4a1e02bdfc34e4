#pragma once
// The one seam through which every message box of the desktop program goes.
//
// Windows call ShowError / ShowInformation / AskOkCancel; the default handler
// shows a modal QMessageBox. Tests install their own handler (SetHandler) to
// record the boxes and script the answers.

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QWidget;

namespace MessageBoxes {

enum class Kind { Error, Information, Question };

struct Request {
    Kind kind;
    QString text;
    QString caption;
    // A question with named choices (AskChoice): the choices in order, then
    // the one that goes back. The handler sets `chosen` to the index of the
    // choice taken; returning false means the way back.
    QStringList choices = {};
    QString back = {};
    mutable int chosen = 0;
    // A question that asks for a text (AskText): the handler leaves the
    // answer in `answer`, which starts as the suggested text.
    bool asksText = false;
    mutable QString answer = {};
};

// Returns true for OK, false for Cancel (only questions offer Cancel).
using Handler = std::function<bool(const Request&)>;

// Installs `handler` (an empty one restores the default) and returns the previous one.
Handler SetHandler(Handler handler);

// Error icon, OK button. The caption defaults to the application title.
void ShowError(const QString& text, const QString& caption = QString());
// Information icon, OK button.
void ShowInformation(const QString& text, const QString& caption = QStringLiteral("提示"));
// Question icon, OK and Cancel; true when the user chose OK.
bool AskOkCancel(const QString& text, const QString& caption = QStringLiteral("提示"));

// Question icon, one button per choice and a last one (`back`) that goes
// back; returns the index of the choice taken, or -1 for `back` (also Esc).
int AskChoice(const QString& text, const QString& caption, const QStringList& choices,
              const QString& back = QStringLiteral("取消"));

// Asks for a line of text, starting with `suggested`; returns the text
// (trimmed) or a null text when the user cancelled.
QString AskText(const QString& text, const QString& caption, const QString& suggested);

// Closing a window that holds unsaved edits: 保存 / 放弃修改 / 继续编辑.
enum class UnsavedAnswer { Save, Discard, KeepEditing };
// `what`: what holds the edits, e.g. 菜单项 "用户管理".
UnsavedAnswer AskUnsaved(const QString& what);
inline const QString kUnsavedQuestion = QStringLiteral("%1 有未保存的修改. 关闭前是否保存?");

// The text of an escaped exception: AppError's message, else what().
QString ErrorText(const std::exception& e);

// Runs a command or event handler: an exception that escapes it is shown in an
// error box with its text and the program goes on in the state reached.
// Returns false when the handler ended in an error.
bool Guard(const std::function<void()>& handler);

} // namespace MessageBoxes
