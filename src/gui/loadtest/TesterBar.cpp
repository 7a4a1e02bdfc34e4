#include "TesterBar.h"

#include "app/Ribbon.h"
#include "app/TFm_Main.h"
#include "frame/Pictures.h"

#include <QComboBox>
#include <QSpinBox>
#include <QToolButton>

using namespace Pictures::CommandColor;
using Pictures::CommandIcon;

TesterBar::TesterBar(TFm_Main* main)
    : ContextBar(main, TFm_Main::ContextTest, QStringLiteral("RibbonTab5"), QStringLiteral("测试管理"))
{
    RibbonGroup* test = page()->AddGroup(QStringLiteral("测试"));
    EditThread = test->AddSpinBox(QStringLiteral("EditThread"), QStringLiteral("计划线程"), 207, 1, 4000, 1000);
    ComboBoxPlan = test->AddComboBox(QStringLiteral("ComboBoxPlan"), QStringLiteral("历史计划"), 207);
    const auto large = [&](const char* name, const QString& caption, const QString& glyph, QColor color) {
        return addActionButton(test->AddLargeButton(QString::fromLatin1(name), caption, CommandIcon(glyph, color)));
    };
    BarLargeButtonStartThread = large("BarLargeButtonStartThread", QStringLiteral("启动线程"), QStringLiteral("启"), Green);
    BarLargeButtonStopThread = large("BarLargeButtonStopThread", QStringLiteral("停止线程"), QStringLiteral("停"), Red);
    BarLargeButtonSavePlan = large("BarLargeButtonSavePlan", QStringLiteral("保存计划"), QStringLiteral("存"), Teal);
    BarLargeButtonDeletePlan = large("BarLargeButtonDeletePlan", QStringLiteral("删除计划"), QStringLiteral("删"), Orange);
    BarLargeButtonExport = large("BarLargeButtonExport", QStringLiteral("导出结果"), QStringLiteral("导"), Blue);
    BarLargeButtonLocust = large("BarLargeButtonLocust", QStringLiteral("导出 Locust 脚本"), QStringLiteral("L"), Purple);

    RibbonGroup* other = page()->AddGroup(QStringLiteral("其 它"));
    BarLargeButtonExit = other->AddLargeButton(QStringLiteral("BarLargeButtonExit"), QStringLiteral("退出"),
                                               CommandIcon(QStringLiteral("退"), Red));
    addCloseButton(BarLargeButtonExit);
}
