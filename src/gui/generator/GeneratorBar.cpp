/*
 * Builds the ribbon page 操作. Its first group holds the mode radio group, text boxes and table
 * combo box, and its second group holds command buttons made from GeneratorCommands rows. The
 * storage-directory box gets a trailing action that opens a folder dialog through the replaceable
 * ChooseFolder. Leaving the box raises PathLeft and choosing a folder raises FolderChosen, and the
 * checking_ flag keeps a nested call from raising either one again while a handler is running.
 */
#include "GeneratorBar.h"

#include "GeneratorCommands.h"
#include "ProjectCommands.h"
#include "gui/frame/Pictures.h"
#include "gui/widgets/RibbonGroup.h"
#include "gui/widgets/RibbonPage.h"
#include "gui/widgets/RibbonRadioGroup.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

using namespace Pictures::CommandColor;
using Pictures::CommandIcon;

const QString GeneratorBar::FolderDialogTitle = QStringLiteral("选择含有4个Java相关目录.");

GeneratorBar::GeneratorBar(Ribbon* ribbon, int context)
    : ContextBar(ribbon, context, QStringLiteral("RibbonTab3"), QStringLiteral("操作"))
{
    RibbonGroup* op = page()->AddGroup(QStringLiteral("操作"));
    EditType = op->AddRadioGroup(QStringLiteral("EditType"),
                                 {{QStringLiteral("以主表方式生成"), QStringLiteral("0")},
                                  {QStringLiteral("以子表方式生成"), QStringLiteral("1")}});
    op->AddSeparator();
    EditUser = op->AddTextBox(QStringLiteral("EditUser"), QStringLiteral("作者"), 174);
    EditTable = op->AddComboBox(QStringLiteral("EditTable"), QStringLiteral("表名"), 174);
    op->AddSeparator();
    EditClassName = op->AddTextBox(QStringLiteral("EditClassName"), QStringLiteral("类名前缀"), 343);
    EditPath = op->AddTextBox(QStringLiteral("EditPath"), QStringLiteral("存储目录"), 343);
    EditPathEllipsis = EditPath->addAction(CommandIcon(QStringLiteral("…"), Grey), QLineEdit::TrailingPosition);
    EditPathEllipsis->setObjectName(QStringLiteral("EditPathEllipsis"));
    EditPathEllipsis->setText(QStringLiteral("选择目录"));
    EditPathEllipsis->setToolTip(QStringLiteral("选择目录"));
    // The box draws the action as a button of its own; screen readers and the
    // end-to-end test find that button by its name.
    for (QToolButton* inner : EditPath->findChildren<QToolButton*>()) {
        // Both defaultAction and the button's action list are checked, so the inner button is
        // found whichever way it carries the action.
        if (inner->defaultAction() == EditPathEllipsis || inner->actions().contains(EditPathEllipsis)) {
            inner->setObjectName(QStringLiteral("EditPathEllipsisButton"));
            inner->setAccessibleName(QStringLiteral("选择目录"));
        }
    }
    // A public std::function: assigning another chooser changes what EditPathButtonClick receives
    // without opening a dialog.
    ChooseFolder = [this](const QString& start) {
        // The box's window is the parent, so the dialog opens over the generator window.
        QFileDialog dialog(EditPath->window(), FolderDialogTitle, start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        // Qt's Chinese texts leave the folder dialog's own button in English.
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("选择"));
        dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
        // Cancel, or acceptance with nothing selected, yields an empty string. The non-empty check
        // comes before first() is called.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
    connect(EditPathEllipsis, &QAction::triggered, this, &GeneratorBar::EditPathButtonClick);
    // editingFinished fires on Return and on focus loss, so both reach pathLeft.
    connect(EditPath, &QLineEdit::editingFinished, this, &GeneratorBar::pathLeft);

    RibbonGroup* other = page()->AddGroup(QStringLiteral("其它"));
    BarLargeButtonReadDataBase = addLargeButton(other, GeneratorCommands::ReadDataBase);
    BarLargeButtonBuilderCode = addLargeButton(other, GeneratorCommands::BuilderCode);
    BarLargeButtonWriteProject = addLargeButton(other, GeneratorCommands::WriteProject);
    other->AddSeparator();
    BarButtonClear = addSmallButton(other, GeneratorCommands::Clear);
    BarButtonSync = addSmallButton(other, GeneratorCommands::Sync);
    BarButtonExportAll = addSmallButton(other, GeneratorCommands::ExportAll);
    BarButtonQuit = addCloseButton(other, GeneratorCommands::Quit, Size::Small);
}

void GeneratorBar::TakeExportTemplatesButton(QToolButton* button)
{
    // The lambda drops clicked's checked argument, because ExportTemplates takes none.
    connect(button, &QToolButton::clicked, this, [] { ProjectCommands::ExportTemplates(); });
}

void GeneratorBar::pathLeft()
{
    // The error box of a failed check takes the focus, which leaves the box
    // once more while the check is still running.
    if (checking_)
        return;
    // The flag is set only around the emit, so a second editingFinished raised while the handler
    // runs returns early.
    checking_ = true;
    emit PathLeft(EditPath->text());
    checking_ = false;
}

QString GeneratorBar::FolderDialogStart() const
{
    QString dir = EditPath->text().trimmed();
    // Walks upward to the nearest existing folder; e.g. a box holding C:/proj/gone/x, where only
    // C:/proj exists, tries C:/proj/gone and then returns C:/proj. Relative text is resolved by
    // QFileInfo against the current directory.
    while (!dir.isEmpty()) {
        const QFileInfo info(dir);
        if (info.isDir())
            return info.absoluteFilePath();
        const QString up = info.absolutePath();
        // At a root the parent path equals the path itself, so the loop stops there instead of
        // repeating forever.
        if (up == info.absoluteFilePath())
            break;
        dir = up;
    }
    return QDir::homePath();
}

void GeneratorBar::EditPathButtonClick()
{
    // Without a chooser the folder is empty, just as when the dialog is cancelled.
    const QString folder = ChooseFolder ? ChooseFolder(FolderDialogStart()) : QString();
    EditPath->setText(QDir::toNativeSeparators(folder));
    // The same folder chosen again after the check failed is checked again.
    if (!checking_) {
        checking_ = true;
        emit FolderChosen(EditPath->text());
        checking_ = false;
    }
}
