#pragma once
// The ribbon tab 操作 of the generator windows: the settings of a generation
// (mode, author, table, class-name prefix, storage directory) and the
// commands 读取表信息, 生成代码, 写入项目, 清空表历史, 同步表结构, 导出全部 and 退出当前页.
//
// The commands are action buttons built from GeneratorCommands, driven by
// the active generator window's actions. The boxes belong to the bar; the
// active generator window fills them and connects to them on activation (see
// app/ChildWindow.h).

#include "gui/app/ChildHost.h"
#include "gui/app/ContextBar.h"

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
    explicit GeneratorBar(Ribbon* ribbon);

    // Makes `button` (导出模板 on the application menu) export the built-in
    // templates, for the team to adapt.
    void TakeExportTemplatesButton(QToolButton* button);

    static const QString FolderDialogTitle; // 选择含有4个Java相关目录.

    // Shows `path` in EditPath as the directory in force, so leaving the box
    // unchanged checks nothing.
    void ShowPath(const QString& path);
    // The directory in EditPath passed the check and is in force: leaving the
    // box with this text checks nothing more. A text that failed the check is
    // never recorded, so it is checked again on the next occasion.
    void PathTaken(const QString& path);
    // Whether EditPath holds a text other than the one in force (typed, and
    // not yet checked because the box still has the focus: ribbon buttons
    // take no focus, so a click does not finish the editing).
    bool PathPending() const;
    // The folder dialog, opened at `start`; returns the chosen folder, or
    // empty when cancelled.
    std::function<QString(const QString& start)> ChooseFolder;
    // The ellipsis button: folder dialog, then PathEdited with its answer.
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
    // EditPath was left with a text other than the one in force (the error
    // box taking the focus does not check twice), or a folder was chosen;
    // the active generator window checks it and calls PathTaken when it passes.
    void PathEdited(const QString& path);

private:
    void pathLeft();
    QString pathInForce_;
    bool checking_ = false;
};
