#pragma once
// The commands of the tester window, each typed once: TesterBar builds its
// buttons from these rows, TFm_Test the actions that drive them.

#include "gui/frame/Pictures.h"
#include "gui/shell/BarCommand.h"

namespace TesterCommands {

using namespace Pictures::CommandColor;

//                           button objectName             caption             glyph  colour
inline const BarCommand StartThread{"BarLargeButtonStartThread", "启动线程", "启", Green, "Ctrl+Return"};
inline const BarCommand StopThread{"BarLargeButtonStopThread", "停止线程", "停", Red, "Esc"};
inline const BarCommand SavePlan{"BarLargeButtonSavePlan", "保存计划", "存", Teal, "Ctrl+S"};
inline const BarCommand NewPlan{"BarButtonNewPlan", "新建计划", "新", Green, "Ctrl+N"};
inline const BarCommand SaveAsPlan{"BarButtonSaveAsPlan", "另存为", "另", Teal};
inline const BarCommand DeletePlan{"BarLargeButtonDeletePlan", "删除计划", "删", Orange};
inline const BarCommand Export{"BarLargeButtonExport", "导出结果", "导", Blue};
inline const BarCommand Locust{"BarLargeButtonLocust", "导出 Locust 脚本", "L", Purple};
inline const BarCommand Exit = ExitCommand("BarLargeButtonExit");
// On tab 配置管理: opens the tester.
inline const BarCommand Open{"BarLargeButtonCreateThread", "压力测试", "压", Purple};

} // namespace TesterCommands
