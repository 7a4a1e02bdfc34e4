/*
 * Sets up a QScintilla pane for generated code: a fixed font, a lexer chosen by the highlighting
 * kind, a line-number margin sized to the line count, and a Chinese context menu with 复制全部. Find
 * keys are claimed in event() before shortcuts see them and are turned into signals in
 * keyPressEvent, leaving the search itself to whoever listens. SetPaneText loads text as
 * unmodified, with the view at the top.
 */
#include "CodePane.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerxml.h>

namespace {

const QColor CurrentLine(0xe8, 0xf0, 0xfc);
const QColor MarginBack(0xf2, 0xf4, 0xf7);
const QColor MarginFore(0x8a, 0x93, 0xa0);

QsciLexer* lexerFor(CodePane::Highlighting h, QObject* parent)
{
    switch (h) {
    case CodePane::Highlighting::Java:
        return new QsciLexerJava(parent);
    case CodePane::Highlighting::Xml:
        return new QsciLexerXML(parent);
    case CodePane::Highlighting::Jsp:
        return new QsciLexerHTML(parent);
    }
    // Reached only for a value outside the enum; the pane then runs without a lexer.
    return nullptr;
}

} // namespace

QFont CodePane::CodeFont()
{
    // Monospaced Latin text; Chinese captions and comments fall back to a CJK font.
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The first installed family in list order is used. The system fixed font stays in the list as
    // a fallback before the CJK families.
    f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Consolas"), QStringLiteral("Liberation Mono"),
                   f.family(), QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("WenQuanYi Micro Hei"),
                   QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans Mono CJK SC")});
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(10);
    return f;
}

CodePane::CodePane(const QString& objectName, const QString& caption, Highlighting highlighting, QWidget* parent)
    : QsciScintilla(parent), highlighting_(highlighting)
{
    setObjectName(objectName);
    setAccessibleName(caption);
    setUtf8(true);
    // New lines typed in the pane end with CR LF.
    setEolMode(QsciScintilla::EolWindows);
    setTabWidth(4);
    setIndentationsUseTabs(true);
    setWrapMode(QsciScintilla::WrapNone);
    // The horizontal scroll bar follows the longest line shown.
    SendScintilla(SCI_SETSCROLLWIDTH, 1);
    SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);

    const QFont font = CodeFont();
    setFont(font);
    if (QsciLexer* lexer = lexerFor(highlighting, this)) {
        lexer->setDefaultFont(font);
        // Style -1 applies the font and the paper to every style of the lexer.
        lexer->setFont(font, -1);
        // One white page: embedded scripts and JSP sections are told apart by colour, not by background.
        lexer->setDefaultPaper(Qt::white);
        lexer->setPaper(Qt::white, -1);
        setLexer(lexer);
    }

    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginsFont(font);
    setMarginsBackgroundColor(MarginBack);
    setMarginsForegroundColor(MarginFore);
    // Margin 1 gets no width, so only the numbers margin shows.
    setMarginWidth(1, 0);
    updateLineNumberWidth();
    connect(this, &QsciScintilla::linesChanged, this, &CodePane::updateLineNumberWidth);

    setCaretLineVisible(true);
    setCaretLineBackgroundColor(CurrentLine);
    setBraceMatching(QsciScintilla::SloppyBraceMatch);

    copyAll_ = new QAction(QStringLiteral("复制全部"), this);
    copyAll_->setObjectName(QStringLiteral("ActionCopyAll"));
    connect(copyAll_, &QAction::triggered, this, &CodePane::CopyAll);
}

void CodePane::updateLineNumberWidth()
{
    // For example, 1234 lines give 4 digits, so the margin is sized for 6 nines. Below 1000 lines
    // it stays sized for 5, so the margin does not jump while a short text grows. An empty pane
    // counts as 1 line.
    const int digits = QString::number(qMax(1, lines())).size();
    if (digits == digits_)
        return;
    digits_ = digits;
    setMarginWidth(0, QString(qMax(3, digits) + 2, QLatin1Char('9')));
}

void CodePane::SetPaneText(const QString& text)
{
    setText(text);
    // Caret and view go to the top, and the freshly loaded text counts as unmodified.
    setCursorPosition(0, 0);
    setFirstVisibleLine(0);
    setModified(false);
}

namespace {

enum class FindKey { None, Open, Next, Previous, Close };

FindKey findKeyOf(const QKeyEvent* key)
{
    // The keypad flag is dropped so that a key carrying it compares like the same key without it.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_F && mods == Qt::ControlModifier)
        return FindKey::Open;
    if (key->key() == Qt::Key_F3 && mods == Qt::NoModifier)
        return FindKey::Next;
    if (key->key() == Qt::Key_F3 && mods == Qt::ShiftModifier)
        return FindKey::Previous;
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier)
        return FindKey::Close;
    return FindKey::None;
}

} // namespace

bool CodePane::event(QEvent* event)
{
    // The editor claims plain keys before shortcuts see them; the find keys
    // come to keyPressEvent either way.
    if (event->type() == QEvent::ShortcutOverride && findKeyOf(static_cast<QKeyEvent*>(event)) != FindKey::None) {
        // Accepting the override makes Qt deliver the key to this pane as a normal key press
        // instead of triggering a matching shortcut.
        event->accept();
        return true;
    }
    return QsciScintilla::event(event);
}

void CodePane::keyPressEvent(QKeyEvent* event)
{
    switch (findKeyOf(event)) {
    case FindKey::Open:
        emit FindRequested();
        return;
    case FindKey::Next:
        emit FindNextRequested();
        return;
    case FindKey::Previous:
        emit FindPreviousRequested();
        return;
    case FindKey::Close:
        emit FindCloseRequested();
        break; // the editor may still cancel a call tip
    case FindKey::None:
        break;
    }
    // Every key other than Ctrl+F, F3 and Shift+F3 reaches the editor, Escape included.
    QsciScintilla::keyPressEvent(event);
}

void CodePane::CopyAll()
{
    // Copies the whole text, whatever is selected.
    QApplication::clipboard()->setText(text());
}

QMenu* CodePane::CreateContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    // Falls back to an empty menu if the editor gives none, so the copy-all entry is still
    // offered.
    if (!menu)
        menu = new QMenu(this);
    // The editor's own commands come in English (the editor ships no Chinese
    // texts); the program speaks Chinese throughout.
    static const QList<std::pair<QString, QString>> chinese = {
        {QStringLiteral("&Undo"), QStringLiteral("撤销(&U)")},  {QStringLiteral("&Redo"), QStringLiteral("重做(&R)")},
        {QStringLiteral("Cu&t"), QStringLiteral("剪切(&T)")},   {QStringLiteral("&Copy"), QStringLiteral("复制(&C)")},
        {QStringLiteral("&Paste"), QStringLiteral("粘贴(&P)")}, {QStringLiteral("Delete"), QStringLiteral("删除")},
        {QStringLiteral("Select All"), QStringLiteral("全选")},
    };
    for (QAction* a : menu->actions()) {
        for (const auto& [english, text] : chinese) {
            // Only exact text matches are replaced; an entry missing from the table keeps its
            // English text.
            if (a->text() == english)
                a->setText(text);
        }
    }
    menu->addSeparator();
    menu->addAction(copyAll_);
    return menu;
}

void CodePane::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu();
    // The menu deletes itself when closed. copyAll_ is owned by the pane and outlives the menu.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
