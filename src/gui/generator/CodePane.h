#pragma once
// One code pane of the generator window: an editable, syntax-highlighted text
// editor that keeps a generated text exactly as it was generated (lines
// joined by CR LF, UTF-8), with line numbers, a tab width of 4, a monospaced
// font with a CJK fallback and the current line highlighted. Its context menu
// adds 复制全部 (the whole text to the clipboard).

#include <Qsci/qsciscintilla.h>

#include <QString>

class QAction;

class CodePane : public QsciScintilla {
    Q_OBJECT
public:
    enum class Highlighting { Java, Xml, Jsp };

    // `caption` is the name a screen reader gives the pane (its tab's caption).
    CodePane(const QString& objectName, const QString& caption, Highlighting highlighting, QWidget* parent = nullptr);

    // Replaces the whole text; the caret goes to the start.
    void SetPaneText(const QString& text);
    QString PaneText() const { return text(); }
    Highlighting highlighting() const { return highlighting_; }

    // 复制全部: the whole text to the clipboard.
    void CopyAll();
    QAction* CopyAllAction() const { return copyAll_; }

    // The menu the context-menu event shows (also for tests).
    QMenu* CreateContextMenu();

    static QFont CodeFont();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void updateLineNumberWidth();

    Highlighting highlighting_;
    QAction* copyAll_;
    int digits_ = 0;
};
