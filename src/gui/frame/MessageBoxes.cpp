/*
 * Every box goes through dispatch, which hands the Request to the handler installed with
 * SetHandler or, when none is installed, to showDefault, which builds a modal QInputDialog or
 * QMessageBox. The public calls only fill in a Request and read back its mutable `chosen` or
 * `answer` fields, so a replacing handler sees exactly what a user would. The handler lives in one
 * function-local static shared by SetHandler and dispatch. Guard and ErrorText turn an escaped
 * exception into an error box.
 */
#include "MessageBoxes.h"

#include "core/base/AppError.h"
#include "core/base/AppPaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace MessageBoxes {
namespace {

bool showDefault(const Request& r)
{
    // A text question is handled before choices and kind; the dialog starts with the suggested
    // text and writes back only when accepted.
    if (r.asksText) {
        QInputDialog dialog;
        dialog.setWindowTitle(r.caption);
        dialog.setLabelText(r.text);
        dialog.setTextValue(r.answer);
        dialog.setOkButtonText(QStringLiteral("确定"));
        dialog.setCancelButtonText(QStringLiteral("取消"));
        if (dialog.exec() != QDialog::Accepted)
            return false;
        r.answer = dialog.textValue();
        return true;
    }
    QMessageBox box;
    box.setWindowTitle(r.caption);
    box.setText(r.text);
    if (!r.choices.isEmpty()) {
        box.setIcon(QMessageBox::Question);
        QList<QAbstractButton*> buttons;
        for (const QString& choice : r.choices)
            buttons << box.addButton(choice, QMessageBox::AcceptRole);
        // Esc presses `back`, whose index in `buttons` is -1, so the `chosen >= 0` test below
        // turns it into false.
        QAbstractButton* back = box.addButton(r.back, QMessageBox::RejectRole);
        box.setEscapeButton(back);
        // Enter takes the way back, never a choice that changes something.
        if (auto* push = qobject_cast<QPushButton*>(back))
            box.setDefaultButton(push);
        box.exec();
        r.chosen = int(buttons.indexOf(box.clickedButton()));
        return r.chosen >= 0;
    }
    switch (r.kind) {
    case Kind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Kind::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Kind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    // Only the buttons the kind created exist, so Error and Information get just their OK text
    // replaced.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok))
        ok->setText(QStringLiteral("确定"));
    if (QAbstractButton* cancel = box.button(QMessageBox::Cancel))
        cancel->setText(QStringLiteral("取消"));
    return box.exec() == QMessageBox::Ok;
}

Handler& current()
{
    // Starts empty, which means the default boxes, until SetHandler fills it.
    static Handler handler;
    return handler;
}

bool dispatch(const Request& r)
{
    const Handler& h = current();
    return h ? h(r) : showDefault(r);
}

} // namespace

Handler SetHandler(Handler handler)
{
    Handler previous = std::move(current());
    current() = std::move(handler);
    return previous;
}

void ShowError(const QString& text, const QString& caption)
{
    // Only a null caption becomes the application title; an empty but non-null one stays empty.
    dispatch({Kind::Error, text, caption.isNull() ? ApplicationTitle : caption});
}

void ShowInformation(const QString& text, const QString& caption)
{
    dispatch({Kind::Information, text, caption});
}

bool AskOkCancel(const QString& text, const QString& caption)
{
    return dispatch({Kind::Question, text, caption});
}

int AskChoice(const QString& text, const QString& caption, const QStringList& choices, const QString& back)
{
    Request r{Kind::Question, text, caption, choices, back};
    // A handler that returns true without setting `chosen` takes the first choice; an index
    // outside the choices also gives -1.
    r.chosen = 0;
    if (!dispatch(r))
        return -1;
    return r.chosen >= 0 && r.chosen < choices.size() ? r.chosen : -1;
}

QString AskText(const QString& text, const QString& caption, const QString& suggested)
{
    Request r{Kind::Question, text, caption};
    r.asksText = true;
    r.answer = suggested;
    if (!dispatch(r))
        return QString();
    // An accepted answer is never null, even when empty after trimming, so only a cancel yields a
    // null text.
    const QString answer = r.answer.trimmed();
    return answer.isNull() ? QStringLiteral("") : answer;
}

UnsavedAnswer AskUnsaved(const QString& what)
{
    // Choice 0 saves, 1 discards; -1 from the back button or any other value keeps editing.
    switch (AskChoice(kUnsavedQuestion.arg(what), QStringLiteral("提示"),
                      {QStringLiteral("保存"), QStringLiteral("放弃修改")}, QStringLiteral("继续编辑"))) {
    case 0:
        return UnsavedAnswer::Save;
    case 1:
        return UnsavedAnswer::Discard;
    default:
        return UnsavedAnswer::KeepEditing;
    }
}

QString ErrorText(const std::exception& e)
{
    // An AppError carries its own message; any other exception's what() is read as UTF-8.
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

bool Guard(const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        ShowError(ErrorText(e));
    } catch (...) {
        ShowError(QStringLiteral("未知错误."));
    }
    return false;
}

} // namespace MessageBoxes
