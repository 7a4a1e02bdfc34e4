#pragma once
// The commands of the menu editor, each typed once: MenuEditorBar builds its
// buttons from these rows, TFm_Menu the actions that drive them.

#include "gui/frame/Pictures.h"
#include "gui/shell/BarCommand.h"

namespace MenuCommands {

using namespace Pictures::CommandColor;

//                      button objectName        caption     glyph  colour
inline const BarCommand Append{"BarLargeButtonAppend", "新建", "新", Green, "Ctrl+N"};
inline const BarCommand Modify{"BarLargeButtonModify", "修改", "改", Blue, "Ctrl+E"};
inline const BarCommand Delete{"BarLargeButtonDelete", "删除", "删", Red};
inline const BarCommand Save{"BarLargeButtonSave", "保存", "存", Teal, "Ctrl+S"};
inline const BarCommand Canel{"BarLargeButtonCanel", "取消", "消", Orange, "Esc"};
inline const BarCommand Expand{"BarButtonExpand", "展开菜单", "+", Green};
inline const BarCommand Collect{"BarButtonCollect", "收缩菜单", "-", Green};
inline const BarCommand Export{"BarButtonExport", "导出SQL", "导", Blue};
inline const BarCommand Quit = ExitCommand("BarLargeButtonQuit");
// On tab 配置管理: opens the menu editor.
inline const BarCommand Open{"BarLargeButtonMenu", "菜单配置", "菜", Green};

} // namespace MenuCommands
