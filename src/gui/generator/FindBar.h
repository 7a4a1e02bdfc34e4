#pragma once
// The find bar of the generator window's code panes: Ctrl+F in a pane opens
// it under the panes with the pane's selection as the text to find; Enter or
// F3 finds the next match, Shift+Enter or Shift+F3 the previous one (both wrap
// round the text), Escape closes it and returns to the pane. A match is
// selected and scrolled into view; "未找到" says when there is none.

#include <QPointer>
#include <QWidget>

class CodePane;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // Shows the bar for `pane` and puts the focus into the text box.
    void Open(CodePane* pane);
    // Hides the bar; the focus goes back to the pane.
    void Close();
    // Finds the next (previous) match in the pane; false when there is none.
    bool FindNext();
    bool FindPrevious();

    CodePane* Pane() const { return pane_; }

    QLineEdit* EditFind = nullptr;          // 查找
    QCheckBox* CheckBoxMatchCase = nullptr; // 区分大小写
    QCheckBox* CheckBoxWholeWord = nullptr; // 全字匹配
    QToolButton* ButtonNext = nullptr;      // 下一个
    QToolButton* ButtonPrevious = nullptr;  // 上一个
    QToolButton* ButtonClose = nullptr;     // 关闭
    QLabel* LabelResult = nullptr;          // empty, or 未找到

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool find(bool forward);

    QPointer<CodePane> pane_;
};
