#pragma once
// 写入项目's choice: the files a write would touch, each with what it is
// (新文件 / 相同 / 不同) and, for a file that differs from the one in the
// project, the choice 覆盖 or 跳过 (跳过 unless the user picks 覆盖). The
// selected file's change shows as a unified diff, added lines green,
// removed lines red. The dialog only records the choices into the plan; the
// window writes.

#include "core/generator/ProjectWriter.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QsciScintilla;

class ProjectWriteDialog : public QDialog {
    Q_OBJECT
public:
    ProjectWriteDialog(ProjectPlan& plan, QWidget* parent = nullptr);

    static const QString Title;     // 写入项目
    static const QString Overwrite; // 覆盖
    static const QString Skip;      // 跳过

    // Shows the diff of file `row` of the plan.
    void ShowFile(int row);
    // Sets every differing file to 覆盖 (true) or 跳过 (false).
    void ChooseAll(bool overwrite);
    // The choice box of file `row`, or null for a file without a choice.
    QComboBox* Choice(int row) const;

    QTableWidget* FileList = nullptr;
    QsciScintilla* DiffView = nullptr;
    QLabel* LabelSummary = nullptr;
    QPushButton* ButtonWrite = nullptr;
    QPushButton* ButtonCancel = nullptr;

    void accept() override; // the choices go into the plan

private:
    ProjectPlan& plan_;
    QList<QComboBox*> choices_;
};
