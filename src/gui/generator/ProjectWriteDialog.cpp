/*
 * Builds the 写入项目 dialog over a ProjectPlan held by reference: a three-column table of the plan's
 * files beside a read-only diff view, with a summary line and buttons for 全部覆盖, 全部跳过, 写入 and 取消.
 * choices_ gets one entry per file row, in the same order as plan.files: a combo box for a file
 * that differs, null for the others. Selecting a row calls ShowFile, which renders that file
 * through ProjectFileDiff and DiffText. Only accept copies the combo boxes back into the plan's
 * overwrite flags, so cancelling leaves the plan as it came in.
 */
#include "ProjectWriteDialog.h"

#include "gui/generator/CodePane.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <Qsci/qscilexerdiff.h>
#include <Qsci/qsciscintilla.h>

const QString ProjectWriteDialog::Title = QStringLiteral("写入项目");
// These texts are both the combo box items and what accept compares against, so changing one
// changes the meaning of the other.
const QString ProjectWriteDialog::Overwrite = QStringLiteral("覆盖");
const QString ProjectWriteDialog::Skip = QStringLiteral("跳过");

namespace {

// Gives the word shown in the 状态 column; the empty return after the switch covers a value outside
// the three listed states.
QString StateText(ProjectFileState state)
{
    switch (state) {
    case ProjectFileState::New:
        return QStringLiteral("新文件");
    case ProjectFileState::Same:
        return QStringLiteral("相同");
    case ProjectFileState::Differs:
        return QStringLiteral("不同");
    }
    return {};
}

// Diff colours: green additions, red deletions, blue hunk lines, each
// coloured across the whole line.
QsciLexerDiff* DiffLexer(QObject* parent)
{
    // The lexer is parented to `parent` (DiffView, in the constructor), so it is destroyed with
    // the view.
    auto* lexer = new QsciLexerDiff(parent);
    const QFont font = CodePane::CodeFont();
    lexer->setDefaultFont(font);
    // Style -1 applies the font to every style, so each diff line kind uses the code font.
    lexer->setFont(font, -1);
    lexer->setDefaultPaper(Qt::white);
    lexer->setPaper(Qt::white, -1);
    struct Style {
        int style;
        QColor fore, paper;
    };
    const Style styles[] = {
        {QsciLexerDiff::Default, QColor(0x20, 0x20, 0x20), Qt::white},
        {QsciLexerDiff::LineAdded, QColor(0x11, 0x63, 0x29), QColor(0xe6, 0xff, 0xec)},
        {QsciLexerDiff::LineRemoved, QColor(0xa3, 0x15, 0x15), QColor(0xff, 0xeb, 0xe9)},
        {QsciLexerDiff::Position, QColor(0x1d, 0x3f, 0x70), QColor(0xe8, 0xf0, 0xfb)},
        {QsciLexerDiff::Header, QColor(0x55, 0x55, 0x55), QColor(0xf3, 0xf3, 0xf3)},
        {QsciLexerDiff::Command, QColor(0x55, 0x55, 0x55), Qt::white},
        {QsciLexerDiff::Comment, QColor(0x80, 0x60, 0x00), Qt::white},
    };
    // Each style gets its colour, paper and end-of-line fill, so an added or removed line's
    // background runs to the right edge instead of stopping at its last character.
    for (const Style& s : styles) {
        lexer->setColor(s.fore, s.style);
        lexer->setPaper(s.paper, s.style);
        lexer->setEolFill(true, s.style);
    }
    return lexer;
}

} // namespace

ProjectWriteDialog::ProjectWriteDialog(ProjectPlan& plan, QWidget* parent) : QDialog(parent), plan_(plan)
{
    setObjectName(QStringLiteral("ProjectWriteDialog"));
    setWindowTitle(Title);
    resize(1000, 620);

    auto* layout = new QVBoxLayout(this);
    auto* intro =
        new QLabel(QStringLiteral("存储目录: %1\n与项目中现有文件不同的文件不会自动覆盖: 请逐个选择 覆盖 或 跳过.")
                       .arg(QDir::toNativeSeparators(plan.dir)),
                   this);
    intro->setObjectName(QStringLiteral("LabelIntro"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("SplitterFiles"));
    layout->addWidget(split, 1);

    // One row per planned file; the size is cast to int because the table takes int row counts.
    FileList = new QTableWidget(int(plan.files.size()), 3, split);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setAccessibleName(QStringLiteral("文件"));
    FileList->setHorizontalHeaderLabels({QStringLiteral("文件"), QStringLiteral("状态"), QStringLiteral("操作")});
    FileList->verticalHeader()->hide();
    FileList->setSelectionBehavior(QAbstractItemView::SelectRows);
    FileList->setSelectionMode(QAbstractItemView::SingleSelection);
    FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FileList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    FileList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    FileList->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    int firstDiffering = -1;
    // A choices_ entry is appended for every row, null included, so choices_[row] always matches
    // plan.files[row]; Choice and accept index by that.
    for (int row = 0; row < plan.files.size(); ++row) {
        const ProjectFile& f = plan.files[row];
        FileList->setItem(row, 0, new QTableWidgetItem(QDir::toNativeSeparators(f.relativePath)));
        FileList->setItem(row, 1, new QTableWidgetItem(StateText(f.state)));
        QComboBox* choice = nullptr;
        // Only a differing file gets a choice; it starts at 跳过 unless the plan already set
        // overwrite, and the first such row is remembered so the dialog opens on it.
        if (f.state == ProjectFileState::Differs) {
            choice = new QComboBox(FileList);
            choice->setObjectName(QStringLiteral("Choice_%1").arg(row));
            choice->addItems({Skip, Overwrite});
            choice->setCurrentText(f.overwrite ? Overwrite : Skip);
            choice->setAccessibleName(QDir::toNativeSeparators(f.relativePath));
            FileList->setCellWidget(row, 2, choice);
            if (firstDiffering < 0)
                firstDiffering = row;
        } else {
            // A new file is always written (写入); a file that is the same shows a dash and is never
            // written.
            FileList->setItem(
                row, 2,
                new QTableWidgetItem(f.state == ProjectFileState::New ? QStringLiteral("写入") : QStringLiteral("—")));
        }
        choices_ << choice;
    }
    split->addWidget(FileList);

    DiffView = new QsciScintilla(split);
    DiffView->setObjectName(QStringLiteral("DiffView"));
    DiffView->setAccessibleName(QStringLiteral("差异"));
    DiffView->setUtf8(true);
    DiffView->setLexer(DiffLexer(DiffView));
    DiffView->setReadOnly(true);
    DiffView->setMarginWidth(1, 0);
    DiffView->setWrapMode(QsciScintilla::WrapNone);
    DiffView->setScrollWidth(1); // as wide as the longest line shown, no wider
    DiffView->setScrollWidthTracking(true);
    split->addWidget(DiffView);
    split->setSizes({330, 670});

    auto* bottom = new QHBoxLayout;
    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    bottom->addWidget(LabelSummary, 1);
    auto* allOverwrite = new QPushButton(QStringLiteral("全部覆盖"), this);
    allOverwrite->setObjectName(QStringLiteral("ButtonAllOverwrite"));
    auto* allSkip = new QPushButton(QStringLiteral("全部跳过"), this);
    allSkip->setObjectName(QStringLiteral("ButtonAllSkip"));
    bottom->addWidget(allOverwrite);
    bottom->addWidget(allSkip);
    auto* buttons = new QDialogButtonBox(this);
    ButtonWrite = buttons->addButton(QStringLiteral("写入"), QDialogButtonBox::AcceptRole);
    ButtonWrite->setObjectName(QStringLiteral("ButtonWrite"));
    ButtonCancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    for (QPushButton* b : {allOverwrite, allSkip, ButtonWrite, ButtonCancel})
        b->setAccessibleName(b->text());

    connect(allOverwrite, &QPushButton::clicked, this, [this] { ChooseAll(true); });
    connect(allSkip, &QPushButton::clicked, this, [this] { ChooseAll(false); });
    connect(buttons, &QDialogButtonBox::accepted, this, &ProjectWriteDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProjectWriteDialog::reject);
    // The slot takes only the new current row, the first argument of currentCellChanged, and shows
    // that file.
    connect(FileList, &QTableWidget::currentCellChanged, this, [this](int row) { ShowFile(row); });

    // For example, a plan of 2 new, 1 same and 2 differing files reads "新文件 2, 相同 1, 不同 2".
    int differing = 0, same = 0, fresh = 0;
    for (const ProjectFile& f : plan.files) {
        differing += f.state == ProjectFileState::Differs;
        same += f.state == ProjectFileState::Same;
        fresh += f.state == ProjectFileState::New;
    }
    LabelSummary->setText(QStringLiteral("新文件 %1, 相同 %2, 不同 %3").arg(fresh).arg(same).arg(differing));

    // With no differing file the first row is selected; with an empty plan there is no cell to
    // select, currentRow stays -1, and the explicit ShowFile call clears the view, since no cell
    // change is signalled then.
    FileList->setCurrentCell(firstDiffering >= 0 ? firstDiffering : 0, 0);
    ShowFile(FileList->currentRow());
    // Starting on 取消 makes it the focused default button, so pressing Enter right away cancels
    // rather than writes.
    ButtonCancel->setFocus();
}

void ProjectWriteDialog::ShowFile(int row)
{
    // Covers -1, when the table has no current row, and any row past the plan.
    if (row < 0 || row >= plan_.files.size()) {
        DiffView->clear();
        return;
    }
    const ProjectFile& f = plan_.files[row];
    // A file that is the same has no diff, so a note is shown instead.
    if (f.state == ProjectFileState::Same) {
        DiffView->setText(QStringLiteral("%1\n\n与项目中的文件完全相同, 不会写入.\n").arg(f.relativePath));
        return;
    }
    DiffView->setText(DiffText(ProjectFileDiff(f)));
}

void ProjectWriteDialog::ChooseAll(bool overwrite)
{
    // Null entries belong to new or same files and are left alone.
    for (QComboBox* choice : choices_) {
        if (choice)
            choice->setCurrentText(overwrite ? Overwrite : Skip);
    }
}

QComboBox* ProjectWriteDialog::Choice(int row) const
{
    // Null both for a row out of range and for a file that has no choice.
    return row >= 0 && row < choices_.size() ? choices_[row] : nullptr;
}

void ProjectWriteDialog::accept()
{
    // A file without a box keeps the overwrite flag the plan already had; each box is read by its
    // text, so only 覆盖 sets true.
    for (int row = 0; row < plan_.files.size(); ++row) {
        if (QComboBox* choice = choices_[row])
            plan_.files[row].overwrite = choice->currentText() == Overwrite;
    }
    QDialog::accept();
}
