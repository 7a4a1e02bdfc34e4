#pragma once
// The ribbon tab 菜单 of the menu editor: 新建, 修改, 删除, 保存, 取消,
// 展开菜单 and 收缩菜单, the type filter 类型 and 退出; then 查找 (shows the
// entries whose name or address contain the text) and 导出SQL. The buttons
// are action buttons built from MenuCommands and bound to the active menu
// editor's commands.

#include "gui/shell/ContextBar.h"

class QComboBox;
class QLineEdit;
class QToolButton;
class Ribbon;

class MenuEditorBar : public ContextBar {
    Q_OBJECT
public:
    MenuEditorBar(Ribbon* ribbon, int context);

    QToolButton* BarLargeButtonAppend = nullptr;
    QToolButton* BarLargeButtonModify = nullptr;
    QToolButton* BarLargeButtonDelete = nullptr;
    QToolButton* BarLargeButtonSave = nullptr;
    QToolButton* BarLargeButtonCanel = nullptr;
    QToolButton* BarButtonExpand = nullptr;
    QToolButton* BarButtonCollect = nullptr;
    QComboBox* BarComboType = nullptr;
    QToolButton* BarLargeButtonQuit = nullptr; // closes the menu editor when it is the active child
    QLineEdit* BarEditFind = nullptr;
    QToolButton* BarButtonExport = nullptr;
};
