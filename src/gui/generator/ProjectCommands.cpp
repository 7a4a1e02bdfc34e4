/*
 * Runs the commands 写入项目, 导出全部 and 导出模板. Each one collects the generator window's pane texts into
 * a CodePanes, hands them to core planning, writing or exporting functions, and reports through
 * MessageBoxes, with each run wrapped in MessageBoxes::Guard. The dialogs are reached through
 * ChooseFiles and ChooseExportFolder, which return function-local statics by reference, so callers
 * can assign other choosers.
 */
#include "ProjectCommands.h"

#include "ProjectWriteDialog.h"
#include "TFm_Code.h"
#include "core/generator/TemplateStore.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/generator/CodePane.h"

#include <QDir>
#include <QFileDialog>

#include <algorithm>

namespace ProjectCommands {

namespace {

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Puts each name on its own line indented by four spaces; e.g. {"a", "b"} gives "    a\n    b".
QString FileList(const QStringList& names)
{
    return QStringLiteral("    ") + names.join(QStringLiteral("\n    "));
}

} // namespace

std::function<bool(QWidget*, ProjectPlan&)>& ChooseFiles()
{
    // Created on the first call. The dialog edits the plan in place, and the result says whether
    // it was accepted.
    static std::function<bool(QWidget*, ProjectPlan&)> choose = [](QWidget* parent, ProjectPlan& plan) {
        ProjectWriteDialog dialog(plan, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return choose;
}

std::function<QString(QWidget*)>& ChooseExportFolder()
{
    static std::function<QString(QWidget*)> choose = [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(parent, ExportFolderTitle);
    };
    return choose;
}

// A PaneInfo whose pane the window cannot find is skipped, leaving that CodePanes member as it was
// default-built.
CodePanes CurrentPanes(const TFm_Code& window)
{
    CodePanes panes;
    for (const PaneInfo& info : AllPanes()) {
        if (const CodePane* pane = window.Pane(QString::fromLatin1(info.objectName)))
            (panes.*info.pane).Append(pane->PaneText());
    }
    return panes;
}

QStringList WriteProject(TFm_Code& window)
{
    // A run in progress lets clicks through between its steps: its panes are half-filled.
    if (window.IsBusy())
        return {};
    QStringList kept;
    MessageBoxes::Guard([&] {
        ProjectPlan plan = PlanProjectFiles(CurrentPanes(window), window.Settings.FEditType, window.Settings.FPackage,
                                            window.Settings.FEditPath);
        // The choice dialog opens only when at least one file differs from what is on disk;
        // otherwise the plan is written as planned.
        const bool differs = std::any_of(plan.files.cbegin(), plan.files.cend(),
                                         [](const ProjectFile& f) { return f.state == ProjectFileState::Differs; });
        // Cancelling returns from the lambda before anything is written, so kept stays empty.
        if (differs && !ChooseFiles()(&window, plan))
            return;
        const ProjectWriteResult result = WriteProjectFiles(plan);
        // Collects the pane of each file that already matched or was to be written, and returns
        // that list to the caller.
        for (const ProjectFile& f : plan.files) {
            if (f.state == ProjectFileState::Same || WillWrite(f))
                kept << f.pane;
        }
        MessageBoxes::ShowInformation(ProjectSummary(result));
    });
    // Empty when busy, cancelled or failed, and also when the plan has no file that matches or
    // will be written.
    return kept;
}

bool ExportAll(TFm_Code& window)
{
    if (window.IsBusy())
        return false;
    bool exported = false;
    MessageBoxes::Guard([&] {
        const CodePanes panes = CurrentPanes(window);
        bool any = false;
        // True as soon as any pane holds text.
        for (const PaneInfo& info : AllPanes())
            any = any || !(panes.*info.pane).IsEmpty();
        if (!any) {
            MessageBoxes::ShowInformation(QStringLiteral("尚未生成代码: 请先生成代码, 再导出."));
            return;
        }
        const QString folder = ChooseExportFolder()(&window);
        // An empty folder means the folder dialog was cancelled.
        if (folder.isEmpty())
            return;
        const QString className = window.Settings.FEditClassName;
        const QStringList existing = ExistingExportFiles(folder, panes, className);
        // Existing files are overwritten only after OK is chosen in the question box.
        if (!existing.isEmpty()
            && !MessageBoxes::AskOkCancel(
                QStringLiteral("目录 %1 中已有这些文件:\n%2\n替换它们吗?").arg(Native(folder), FileList(existing))))
            return;
        ExportPaneFiles(folder, panes, className);
        exported = true;
        MessageBoxes::ShowInformation(
            QStringLiteral("已导出 %1 个文件到 %2.").arg(AllPanes().size()).arg(Native(folder)));
    });
    return exported;
}

void ExportTemplates()
{
    MessageBoxes::Guard([] {
        // Templates are exported to TemplateFolder, after the same confirmation whenever files
        // already exist there.
        const QString folder = TemplateFolder();
        const QStringList existing = ExistingTemplateFiles(folder);
        if (!existing.isEmpty()
            && !MessageBoxes::AskOkCancel(
                QStringLiteral("模板目录 %1 中已有这些模板:\n%2\n用内置模板替换它们吗? 对它们的修改会丢失.")
                    .arg(Native(folder), FileList(existing))))
            return;
        ExportBuiltInTemplates(folder);
        MessageBoxes::ShowInformation(
            QStringLiteral("已将 %1 个内置模板导出到 %2.\n修改其中的文件即可替换对应的内置模板 (生成代码时生效); "
                           "删除文件则恢复内置模板.")
                .arg(BuiltInTemplateFiles().size())
                .arg(Native(folder)));
    });
}

} // namespace ProjectCommands
