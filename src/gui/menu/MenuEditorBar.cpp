/*
 * Builds the ribbon page 菜单 for the menu editor. The 常规 group holds the entry commands, a column
 * with 展开菜单 and 收缩菜单 side by side, the type box and the close button. The 工具 group holds the find
 * box and 导出SQL. Every button comes from a MenuCommands row.
 */
#include "MenuEditorBar.h"

#include "MenuCommands.h"
#include "gui/frame/Pictures.h"
#include "gui/widgets/RibbonGroup.h"
#include "gui/widgets/RibbonPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace Pictures::CommandColor;
using Pictures::CommandIcon;

MenuEditorBar::MenuEditorBar(Ribbon* ribbon, int context)
    : ContextBar(ribbon, context, QStringLiteral("RibbonTab4"), QStringLiteral("菜单"))
{
    RibbonGroup* general = page()->AddGroup(QStringLiteral("常规 "));
    BarLargeButtonAppend = addLargeButton(general, MenuCommands::Append);
    BarLargeButtonModify = addLargeButton(general, MenuCommands::Modify);
    BarLargeButtonDelete = addLargeButton(general, MenuCommands::Delete);
    BarLargeButtonSave = addLargeButton(general, MenuCommands::Save);
    BarLargeButtonCanel = addLargeButton(general, MenuCommands::Canel);
    BarButtonExpand = makeSmallButton(general, MenuCommands::Expand);
    BarButtonCollect = makeSmallButton(general, MenuCommands::Collect);
    general->NewColumn();
    // The two small buttons are placed together as one row in a new column of 常规.
    general->AddRow({BarButtonExpand, BarButtonCollect});
    BarComboType = general->AddComboBox(QStringLiteral("BarComboType"), QStringLiteral("类型"), 96);
    BarLargeButtonQuit = addCloseButton(general, MenuCommands::Quit, Size::Large);

    RibbonGroup* tools = page()->AddGroup(QStringLiteral("工具"));
    BarEditFind = tools->AddTextBox(QStringLiteral("BarEditFind"), QStringLiteral("查找"), 150);
    // The find box offers a clear button, and its placeholder names what it searches: the menu
    // name or the address.
    BarEditFind->setClearButtonEnabled(true);
    BarEditFind->setPlaceholderText(QStringLiteral("菜单名称或地址"));
    BarButtonExport = addSmallButton(tools, MenuCommands::Export);
}
