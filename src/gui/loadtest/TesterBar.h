#pragma once
// The ribbon tab 测试管理 of the tester window: the planned thread count
// 计划线程, the stored plans 历史计划, the commands 启动线程, 停止线程,
// 保存计划, 新建计划, 另存为, 删除计划, 导出结果 and 导出 Locust 脚本 (action buttons built from
// TesterCommands, driven by the tester window's actions) and 退出.

#include "gui/shell/ContextBar.h"

class QComboBox;
class Ribbon;
class QSpinBox;
class QToolButton;

class TesterBar : public ContextBar {
    Q_OBJECT
public:
    TesterBar(Ribbon* ribbon, int context);

    QSpinBox* EditThread = nullptr; // kMinThreads to kMaxThreads, designed value kDefaultThreads
    QComboBox* ComboBoxPlan = nullptr;
    QToolButton* BarLargeButtonStartThread = nullptr;
    QToolButton* BarLargeButtonStopThread = nullptr;
    QToolButton* BarLargeButtonSavePlan = nullptr;
    QToolButton* BarButtonNewPlan = nullptr;    // 新建计划: an empty plan
    QToolButton* BarButtonSaveAsPlan = nullptr; // 另存为: the shown plan under a new name
    QToolButton* BarLargeButtonDeletePlan = nullptr;
    QToolButton* BarLargeButtonExport = nullptr; // 导出结果: the last run's rows as CSV
    QToolButton* BarLargeButtonLocust = nullptr; // 导出 Locust 脚本: the shown plan as a locustfile
    QToolButton* BarLargeButtonExit = nullptr;   // closes the tester window when it is the active child
};
