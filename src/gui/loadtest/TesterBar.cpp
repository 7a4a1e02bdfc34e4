/*
 * Builds the ribbon page 测试管理 for the tester window. It has three groups: 测试 holds the
 * thread-count spin box, the plan box and most command buttons; 计划 holds 新建计划 and 另存为 as small
 * buttons; 其 它 holds the large close button. Every button comes from a TesterCommands row, and the
 * window's actions drive them only while it is the active child.
 */
#include "TesterBar.h"

#include "TesterCommands.h"
#include "core/loadtest/ThreadSettings.h"
#include "gui/frame/Pictures.h"
#include "gui/widgets/RibbonGroup.h"
#include "gui/widgets/RibbonPage.h"

#include <QComboBox>
#include <QSpinBox>
#include <QToolButton>

using namespace Pictures::CommandColor;
using Pictures::CommandIcon;

TesterBar::TesterBar(Ribbon* ribbon, int context)
    : ContextBar(ribbon, context, QStringLiteral("RibbonTab5"), QStringLiteral("测试管理"))
{
    RibbonGroup* test = page()->AddGroup(QStringLiteral("测试"));
    // The spin box starts at kDefaultThreads and is bounded by kMinThreads and kMaxThreads; the
    // window's count follows it only while the window is active.
    EditThread = test->AddSpinBox(QStringLiteral("EditThread"), QStringLiteral("计划线程"), 207, kMinThreads,
                                  kMaxThreads, kDefaultThreads);
    // Holds the saved plan names, which the window hands over when it is activated.
    ComboBoxPlan = test->AddComboBox(QStringLiteral("ComboBoxPlan"), QStringLiteral("历史计划"), 207);
    BarLargeButtonStartThread = addLargeButton(test, TesterCommands::StartThread);
    BarLargeButtonStopThread = addLargeButton(test, TesterCommands::StopThread);
    BarLargeButtonSavePlan = addLargeButton(test, TesterCommands::SavePlan);
    RibbonGroup* plans = page()->AddGroup(QStringLiteral("计划"));
    BarButtonNewPlan = addSmallButton(plans, TesterCommands::NewPlan);
    BarButtonSaveAsPlan = addSmallButton(plans, TesterCommands::SaveAsPlan);
    BarLargeButtonDeletePlan = addLargeButton(test, TesterCommands::DeletePlan);
    BarLargeButtonExport = addLargeButton(test, TesterCommands::Export);
    BarLargeButtonLocust = addLargeButton(test, TesterCommands::Locust);

    RibbonGroup* other = page()->AddGroup(QStringLiteral("其 它"));
    // 退出 closes the window that is the active child.
    BarLargeButtonExit = addCloseButton(other, TesterCommands::Exit, Size::Large);
}
