#pragma once
// The ribbon tab 操作 of the generator windows: the settings of a generation
// (mode, author, table, class-name prefix, storage directory) and the
// commands 读取表信息, 生成代码, 写入项目, 清空表历史, 同步表结构, 导出全部 and 退出当前页.
//
// The commands are action buttons built from GeneratorCommands, driven by
// the active generator window's actions. The boxes belong to the bar; the
// active generator window fills them and connects to them on activation (see
// shell/ChildWindow.h).

#include "gui/shell/ContextBar.h"

#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QToolButton;
class Ribbon;
class RibbonRadioGroup;

class GeneratorBar : public ContextBar {
    Q_OBJECT
public:
    GeneratorBar(Ribbon* ribbon, int context);

    // Makes `button` (导出模板 on the application menu) export the built-in
    // templates, for the team to adapt.
    void TakeExportTemplatesButton(QToolButton* button);

    static const QString FolderDialogTitle; // 选择含有4个Java相关目录.

    // The folder dialog, opened at `start`; returns the chosen folder, or
    // empty when cancelled.
    std::function<QString(const QString& start)> ChooseFolder;
    // The ellipsis button: folder dialog, then FolderChosen with its answer.
    void EditPathButtonClick();
    // Where the folder dialog opens: the directory in the box, or the nearest
    // folder above it that exists, else the user's home folder.
    QString FolderDialogStart() const;

    RibbonRadioGroup* EditType = nullptr; // "0" master mode, "1" detail mode
    QLineEdit* EditUser = nullptr;
    QComboBox* EditTable = nullptr;
    QLineEdit* EditClassName = nullptr;
    QLineEdit* EditPath = nullptr;
    QAction* EditPathEllipsis = nullptr; // the "..." button inside EditPath (选择目录)
    QToolButton* BarLargeButtonReadDataBase = nullptr;
    QToolButton* BarLargeButtonBuilderCode = nullptr;
    QToolButton* BarButtonClear = nullptr;
    QToolButton* BarButtonSync = nullptr;              // 同步表结构
    QToolButton* BarLargeButtonWriteProject = nullptr; // 写入项目
    QToolButton* BarButtonExportAll = nullptr;         // 导出全部
    QToolButton* BarButtonQuit = nullptr;              // closes the active generator window

signals:
    // EditPath was left (the error box of a check taking the focus does not
    // report it twice); the active generator window checks the text when it
    // differs from the directory in force there.
    void PathLeft(const QString& path);
    // A folder was chosen in the folder dialog; the window checks it, even
    // when it is the directory that failed the check before.
    void FolderChosen(const QString& path);

private:
    void pathLeft();
    bool checking_ = false; // a PathLeft or FolderChosen is being handled
};
