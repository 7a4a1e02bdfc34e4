#pragma once
// The commands of the generator windows, each typed once: GeneratorBar builds
// its buttons from these rows, TFm_Code the actions that drive them.

#include "gui/frame/Pictures.h"
#include "gui/shell/BarCommand.h"

namespace GeneratorCommands {

using namespace Pictures::CommandColor;

//                            button objectName               caption       glyph  colour
inline const BarCommand ReadDataBase{"BarLargeButtonReadDataBase", "读取表信息", "读", Teal, "F5"};
inline const BarCommand BuilderCode{"BarLargeButtonBuilderCode", "生成代码", "生", Blue, "Ctrl+G"};
inline const BarCommand WriteProject{"BarLargeButtonWriteProject", "写入项目", "写", Green, "Ctrl+S"};
inline const BarCommand Clear{"BarButtonClear", "清空表历史", "清", Orange};
inline const BarCommand Sync{"BarButtonSync", "同步表结构", "同", Teal};
inline const BarCommand ExportAll{"BarButtonExportAll", "导出全部", "导", Teal};
inline const BarCommand Quit = ExitCommand("BarButtonQuit", "退出当前页");
// On tab 配置管理: opens a generator window.
inline const BarCommand Open{"BarLargeButtonCode", "代码生成", "码", Blue};
// On the application menu, not tied to a window: the built-in templates.
inline const BarCommand ExportTemplates{"AppMenuExportTemplates", "导出模板", "模", Teal};

} // namespace GeneratorCommands
