#pragma once
// The ribbon tab 菜单 of the menu editor: 新建, 修改, 删除, 保存, 取消,
// 展开菜单 and 收缩菜单 (action buttons: the menu editor offers actions of
// these objectNames), the type filter 类型 and 退出.

#include "app/ChildWindow.h"

class QComboBox;
class QToolButton;

class MenuEditorBar : public ContextBar {
    Q_OBJECT
public:
    explicit MenuEditorBar(TFm_Main* main);

    QToolButton* BarLargeButtonAppend = nullptr;
    QToolButton* BarLargeButtonModify = nullptr;
    QToolButton* BarLargeButtonDelete = nullptr;
    QToolButton* BarLargeButtonSave = nullptr;
    QToolButton* BarLargeButtonCanel = nullptr;
    QToolButton* BarButtonExpand = nullptr;
    QToolButton* BarButtonCollect = nullptr;
    QComboBox* BarComboType = nullptr;
    QToolButton* BarLargeButtonQuit = nullptr;   // closes the active child window
};
