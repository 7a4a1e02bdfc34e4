#include "MenuEditorBar.h"

#include "app/Ribbon.h"
#include "app/TFm_Main.h"
#include "frame/Pictures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace Pictures::CommandColor;
using Pictures::CommandIcon;

MenuEditorBar::MenuEditorBar(TFm_Main* main)
    : ContextBar(main, TFm_Main::ContextMenu, QStringLiteral("RibbonTab4"), QStringLiteral("菜单"))
{
    RibbonGroup* general = page()->AddGroup(QStringLiteral("常规 "));
    const auto large = [&](const char* name, const QString& caption, const QString& glyph, QColor color) {
        return addActionButton(general->AddLargeButton(QString::fromLatin1(name), caption, CommandIcon(glyph, color)));
    };
    BarLargeButtonAppend = large("BarLargeButtonAppend", QStringLiteral("新建"), QStringLiteral("新"), Green);
    BarLargeButtonModify = large("BarLargeButtonModify", QStringLiteral("修改"), QStringLiteral("改"), Blue);
    BarLargeButtonDelete = large("BarLargeButtonDelete", QStringLiteral("删除"), QStringLiteral("删"), Red);
    BarLargeButtonSave = large("BarLargeButtonSave", QStringLiteral("保存"), QStringLiteral("存"), Teal);
    BarLargeButtonCanel = large("BarLargeButtonCanel", QStringLiteral("取消"), QStringLiteral("消"), Orange);
    BarButtonExpand = addActionButton(general->MakeSmallButton(
        QStringLiteral("BarButtonExpand"), QStringLiteral("展开菜单"), CommandIcon(QStringLiteral("+"), Green)));
    BarButtonCollect = addActionButton(general->MakeSmallButton(
        QStringLiteral("BarButtonCollect"), QStringLiteral("收缩菜单"), CommandIcon(QStringLiteral("-"), Green)));
    general->NewColumn();
    general->AddRow({BarButtonExpand, BarButtonCollect});
    BarComboType = general->AddComboBox(QStringLiteral("BarComboType"), QStringLiteral("类型"), 96);
    BarLargeButtonQuit = general->AddLargeButton(QStringLiteral("BarLargeButtonQuit"), QStringLiteral("退出"),
                                                 CommandIcon(QStringLiteral("退"), Red));
    addCloseButton(BarLargeButtonQuit);

    RibbonGroup* tools = page()->AddGroup(QStringLiteral("工具"));
    BarEditFind = tools->AddTextBox(QStringLiteral("BarEditFind"), QStringLiteral("查找"), 150);
    BarEditFind->setClearButtonEnabled(true);
    BarEditFind->setPlaceholderText(QStringLiteral("菜单名称或地址"));
    BarButtonExport = addActionButton(tools->AddSmallButton(
        QStringLiteral("BarButtonExport"), QStringLiteral("导出SQL"), CommandIcon(QStringLiteral("导"), Blue)));
}
