#pragma once
// One code pane of the generator window: an editable, syntax-highlighted text
// editor that keeps a generated text exactly as it was generated (lines
// joined by CR LF, UTF-8), with line numbers, a tab width of 4, a monospaced
// font with a CJK fallback and the current line highlighted. Its context menu
// adds 复制全部 (the whole text to the clipboard). It knows whether the user
// has edited the text since it was generated or last kept (written or
// exported), and asks for the find bar (Ctrl+F, F3, Shift+F3, Escape).

#include "core/generator/CodePanes.h"

#include <QString>
#include <Qsci/qsciscintilla.h>

class QAction;

class CodePane : public QsciScintilla {
    Q_OBJECT
public:
    using Highlighting = PaneSyntax;

    // `caption` is the name a screen reader gives the pane (its tab's caption).
    CodePane(const QString& objectName, const QString& caption, Highlighting highlighting, QWidget* parent = nullptr);

    // Replaces the whole text; the caret goes to the start. The text counts
    // as unedited.
    void SetPaneText(const QString& text);
    // Whether the user changed the text since SetPaneText or MarkKept.
    bool HasEdits() const { return isModified(); }
    // The text as it stands is kept elsewhere (written into the project or exported).
    void MarkKept() { setModified(false); }
    QString PaneText() const { return text(); }
    Highlighting highlighting() const { return highlighting_; }

    // 复制全部: the whole text to the clipboard.
    void CopyAll();
    QAction* CopyAllAction() const { return copyAll_; }

    // The menu the context-menu event shows (also for tests).
    QMenu* CreateContextMenu();

    static QFont CodeFont();

signals:
    void FindRequested();         // Ctrl+F
    void FindNextRequested();     // F3
    void FindPreviousRequested(); // Shift+F3
    void FindCloseRequested();    // Escape

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void updateLineNumberWidth();

    Highlighting highlighting_;
    QAction* copyAll_;
    int digits_ = 0;
};
