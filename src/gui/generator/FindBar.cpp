/*
 * Builds a one-line search bar, with text box, previous/next buttons, match-case and whole-word
 * boxes, a result label and a close button, that searches the CodePane given to Open. Keys typed
 * in the text box are caught by an event filter on that box, and the buttons call the same find.
 * pane_ is a QPointer, so a pane destroyed while the bar is open reads as null and searching then
 * does nothing.
 */
#include "FindBar.h"

#include "CodePane.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The buttons take no focus, so clicking them leaves the caret in the text box for the next
// search.
QToolButton* button(const char* name, const QString& caption, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setAccessibleName(caption);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FindBar"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 3, 6, 3);
    h->setSpacing(6);
    auto* label = new QLabel(QStringLiteral("查找:"), this);
    EditFind = new QLineEdit(this);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setAccessibleName(QStringLiteral("查找"));
    EditFind->setProperty("caption", QStringLiteral("查找"));
    EditFind->setMinimumWidth(240);
    EditFind->setClearButtonEnabled(true);
    label->setBuddy(EditFind);
    // Sends the text box's key presses to eventFilter before the box handles them.
    EditFind->installEventFilter(this);
    ButtonPrevious = button("ButtonFindPrevious", QStringLiteral("上一个"), this);
    ButtonNext = button("ButtonFindNext", QStringLiteral("下一个"), this);
    CheckBoxMatchCase = new QCheckBox(QStringLiteral("区分大小写"), this);
    CheckBoxMatchCase->setObjectName(QStringLiteral("CheckBoxMatchCase"));
    CheckBoxWholeWord = new QCheckBox(QStringLiteral("全字匹配"), this);
    CheckBoxWholeWord->setObjectName(QStringLiteral("CheckBoxWholeWord"));
    LabelResult = new QLabel(this);
    LabelResult->setObjectName(QStringLiteral("LabelFindResult"));
    LabelResult->setStyleSheet(QStringLiteral("color: #b00020;"));
    ButtonClose = button("ButtonFindClose", QStringLiteral("关闭"), this);

    h->addWidget(label);
    h->addWidget(EditFind);
    h->addWidget(ButtonPrevious);
    h->addWidget(ButtonNext);
    h->addWidget(CheckBoxMatchCase);
    h->addWidget(CheckBoxWholeWord);
    h->addWidget(LabelResult);
    h->addStretch();
    h->addWidget(ButtonClose);

    connect(ButtonNext, &QToolButton::clicked, this, &FindBar::FindNext);
    connect(ButtonPrevious, &QToolButton::clicked, this, &FindBar::FindPrevious);
    connect(ButtonClose, &QToolButton::clicked, this, &FindBar::Close);
    // Typing clears a stale 未找到. textEdited fires only on user input, not on the setText in Open.
    connect(EditFind, &QLineEdit::textEdited, LabelResult, &QLabel::clear);
    // Stays hidden until Open is called.
    hide();
}

void FindBar::Open(CodePane* pane)
{
    pane_ = pane;
    // A selection within one line is what the user most likely looks for.
    if (pane && pane->hasSelectedText()) {
        const QString selected = pane->selectedText();
        // Both line-break characters are checked, so text spanning lines with either ending is not
        // put into the single-line box.
        if (!selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
            EditFind->setText(selected);
    }
    LabelResult->clear();
    show();
    EditFind->setFocus(Qt::ShortcutFocusReason);
    // Selecting the whole text lets the next keystroke replace the previous search.
    EditFind->selectAll();
}

void FindBar::Close()
{
    hide();
    // pane_ is null when no pane was given or the pane has been destroyed; the focus then stays
    // where it is.
    if (pane_)
        pane_->setFocus(Qt::OtherFocusReason);
}

bool FindBar::FindNext()
{
    return find(true);
}

bool FindBar::FindPrevious()
{
    return find(false);
}

bool FindBar::find(bool forward)
{
    const QString text = EditFind->text();
    // With no pane or an empty text, returns false without changing the result label.
    if (!pane_ || text.isEmpty())
        return false;
    // From the end of the current match forwards, or from its start backwards.
    int lineFrom = -1, indexFrom = -1, lineTo = -1, indexTo = -1;
    pane_->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    int line = 0, index = 0;
    // A negative lineFrom means no selection, so the search starts at the cursor. With a selection
    // from (3,4) to (3,9), a forward search starts at (3,9), so the same match is not found again,
    // and a backward search starts at (3,4).
    if (lineFrom >= 0) {
        line = forward ? lineTo : lineFrom;
        index = forward ? indexTo : indexFrom;
    } else {
        pane_->getCursorPosition(&line, &index);
    }
    const bool found = pane_->findFirst(text, false, CheckBoxMatchCase->isChecked(), CheckBoxWholeWord->isChecked(),
                                        true, forward, line, index, true);
    // Every search updates the label, clearing 未找到 once a later search succeeds.
    LabelResult->setText(found ? QString() : QStringLiteral("未找到"));
    if (found)
        pane_->ensureCursorVisible();
    return found;
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditFind && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F3:
            // Shift reverses the direction. Returning true keeps these keys from reaching the text
            // box.
            find(!shift);
            return true;
        case Qt::Key_Escape:
            Close();
            return true;
        default:
            break;
        }
    }
    // All other events and objects go through the default handling.
    return QWidget::eventFilter(watched, event);
}
