#pragma once
// The ribbon tab 操作 of the generator windows: the settings of a generation
// (mode, author, table, class-name prefix, storage directory) and the
// commands 读取表信息, 生成代码, 写入项目, 清空表历史, 同步表结构, 导出全部 and 退出当前页.
//
// The commands are action buttons: a generator window offers actions named
// BarLargeButtonReadDataBase, BarLargeButtonBuilderCode, BarButtonClear,
// BarButtonSync, BarLargeButtonWriteProject and BarButtonExportAll. The bar
// also puts 导出模板 on the application menu. The boxes belong to the bar; the active generator window
// fills them and connects to them on activation (see app/ChildWindow.h).

#include "app/ChildWindow.h"

#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QToolButton;
class RibbonRadioGroup;

class GeneratorBar : public ContextBar {
    Q_OBJECT
public:
    explicit GeneratorBar(TFm_Main* main);

    static const QString FolderDialogTitle; // 选择含有4个Java相关目录.

    // Shows `path` in EditPath as the directory already checked, so leaving
    // the box unchanged checks nothing.
    void ShowPath(const QString& path);
    // The folder dialog; returns the chosen folder, or empty when cancelled.
    std::function<QString()> ChooseFolder;
    // The ellipsis button: folder dialog, then PathEdited with its answer.
    void EditPathButtonClick();

    RibbonRadioGroup* EditType = nullptr;   // "0" master mode, "1" detail mode
    QLineEdit* EditUser = nullptr;
    QComboBox* EditTable = nullptr;
    QLineEdit* EditClassName = nullptr;
    QLineEdit* EditPath = nullptr;
    QAction* EditPathEllipsis = nullptr;    // the "..." button inside EditPath
    QToolButton* BarLargeButtonReadDataBase = nullptr;
    QToolButton* BarLargeButtonBuilderCode = nullptr;
    QToolButton* BarButtonClear = nullptr;
    QToolButton* BarButtonSync = nullptr;   // 同步表结构
    QToolButton* BarLargeButtonWriteProject = nullptr; // 写入项目
    QToolButton* BarButtonExportAll = nullptr;         // 导出全部
    QToolButton* BarButtonQuit = nullptr;   // closes the active child window

signals:
    // EditPath was left with a text other than the one last checked (the
    // error box taking the focus does not check twice), or a folder was
    // chosen; the active generator window checks it.
    void PathEdited(const QString& path);

private:
    void pathLeft();
    QString lastCheckedPath_;
};
