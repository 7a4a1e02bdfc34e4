#pragma once
// The generator window's commands that take its code out of the window:
// 写入项目 (the classes and the mapper into the storage directory, never
// replacing a different file without the user's choice), 导出全部 (the
// pane texts into a chosen folder) and 导出模板 (the built-in templates
// into the templates folder beside the program, to start a team's own).
// The work is the core's ProjectWriter and TemplateStore; these show the
// choices, questions, errors and results.

#include "core/generator/ProjectWriter.h"

#include <QString>

#include <functional>

class QWidget;
class TFm_Code;

namespace ProjectCommands {

// The per-file choice for a plan with differing files; false when the user
// cancels. Default: ProjectWriteDialog, modal. Tests replace it.
std::function<bool(QWidget* parent, ProjectPlan& plan)>& ChooseFiles();
// The folder 导出全部 writes into; empty when cancelled. Default: a folder dialog.
std::function<QString(QWidget* parent)>& ChooseExportFolder();

inline const QString ExportFolderTitle = QStringLiteral("选择导出目录");

// The panes' current texts (the user's edits included) as the core's panes.
CodePanes CurrentPanes(const TFm_Code& window);

// 写入项目 for `window`: plan, ask for differing files, write, then the
// summary "写入 n, 相同 m, 跳过 k". Errors are shown; nothing is written then.
// Returns the panes whose text the project's files now hold (written or the same).
QStringList WriteProject(TFm_Code& window);
// 导出全部 for `window`: folder, a question before replacing existing files,
// write. True when the files were written.
bool ExportAll(TFm_Code& window);
// 导出模板: the built-in set into TemplateFolder(), asking before replacing.
void ExportTemplates();

} // namespace ProjectCommands
