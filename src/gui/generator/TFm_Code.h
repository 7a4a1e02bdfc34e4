#pragma once
// The generator window (caption 生成代码): the configuration grid of one
// table's columns, the key bar above it and the code panes (AllPanes). Any number
// may be open; each keeps its own settings, key state, run state, rows and
// panes. The settings bar of the main window (tab 操作) edits the settings of
// the active generator window only (GeneratorBar, bound on activation).
//
// Reading, clearing and generating are the core's TableReader and
// GenerationRun; this window shows their progress, their questions and their
// errors, and keeps the grid and the panes in step with them.

#include "core/generator/CodePanes.h"
#include "core/generator/ColumnConfig.h"
#include "core/generator/ColumnStore.h"
#include "core/generator/GenerationRun.h"
#include "core/generator/GenerationSettings.h"
#include "gui/shell/ChildHost.h"
#include "gui/shell/ChildWindow.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CodePane;
class ColumnGrid;
class FindBar;
class GeneratorBar;
class ColumnGridModel;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QSplitter;
class QTabWidget;
class TableReader;

class TFm_Code : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    // `host`: the main window (null for a window alone, which then shows no
    // status text or progress outside itself).
    explicit TFm_Code(ChildHost* host, QWidget* parent = nullptr);
    ~TFm_Code() override;

    static const QString Caption; // 生成代码

    // The window's state. Settings holds FEditType, FEditUser, FEditTable,
    // FEditTables, FEditClassName, FEditPath and FPackage.
    GenerationSettings Settings;
    KeyState Key;
    RunState Run;
    ColumnRows Rows;

    // Creation handler: the target's table list into FEditTables, FEditType
    // "0", then LoadCodeSettings. Errors are shown; the window opens anyway.
    void FormCreate();
    // Section Code of the settings file into the settings; "Package: " and
    // the package in the main window's status panel 1.
    void LoadCodeSettings();

    // 读取表信息: the columns of FEditTable (owner: key User of section System).
    void ReadDataBase();
    void ReadFieldsEvent(const QString& OracleUser);
    // 生成代码.
    void BuilderCodeEvent();
    // 清空表历史 (asks first).
    void ClearDataBaseEvent();
    // 同步表结构: matches FEditTable's stored rows with the table's current
    // columns (TableSync.h), lists the changes in a question and writes them
    // only on OK; the user's column options are kept.
    void SyncTableEvent();

    // The settings bar's edits.
    void SetEditType(const QString& value); // "0" shows the four right-hand bands, "1" hides them
    void SetEditUser(const QString& text);
    void SetEditTable(const QString& text);
    void SetEditClassName(const QString& text);
    // The directory check: a blank text does nothing; a directory without the
    // four Java folders says which it lacks and offers to create them (a
    // directory that does not exist is refused); refused, the previous
    // directory and package stay; otherwise sets FEditPath and FPackage and
    // shows the package. Returns whether the directory was taken.
    bool SetEditPath(const QString& text);
    // A directory typed into the bar's 存储目录 and not yet checked (the box
    // still has the focus): checked now. False when it failed the check (the
    // error box was shown); the command that asked stops then.
    bool CheckPendingPath();
    // 读取表信息 and 同步表结构 need no storage directory: a typed one not yet
    // refused is checked, and the command goes on whatever the outcome.
    void TakePendingPathForRead();

    // Whether a pane holds edits that were neither written into the project
    // nor exported; if so asks 是否放弃对生成代码的修改? and returns the answer.
    bool HasUnkeptEdits() const;
    bool ConfirmDiscardEdits();
    // Closing with edits in the panes asks 保存 (写入项目) / 放弃修改 / 继续编辑.
    bool confirmClose() override;
    QString windowListCaption() const override;
    // Ctrl+F outside a pane: the find bar on the pane shown (none on the grid).
    bool startFind() override;

    // 写入项目 and 导出全部 after the pending directory check; the panes they
    // kept no longer count as edited.
    void WriteProject();
    void ExportAll();

    // The current text of every pane by its name (EntityMemo ...), as the
    // user sees it (edits included).
    QMap<QString, QString> PaneTexts() const;
    CodePane* Pane(const QString& objectName) const;
    QList<CodePane*> AllCodePanes() const { return panes_; }

    // Stores an open or pending grid edit (throws AppError on a store error).
    void StorePendingEdit();

    // Tab 操作 (GeneratorBar) shows this window's settings while it is the
    // active child, its boxes edit them and its buttons run these actions.
    BarActions barActions() const override;
    void activated(BarBinding& bar) override;
    void deactivated() override;

    // The commands the settings bar binds its buttons to.
    QAction* ActionReadDataBase = nullptr;  // 读取表信息
    QAction* ActionBuilderCode = nullptr;   // 生成代码
    QAction* ActionClearDataBase = nullptr; // 清空表历史
    QAction* ActionSyncTable = nullptr;     // 同步表结构
    QAction* ActionWriteProject = nullptr;  // 写入项目 (ProjectCommands)
    QAction* ActionExportAll = nullptr;     // 导出全部 (ProjectCommands)

    // The widgets.
    QTabWidget* PageControl = nullptr;
    QWidget* PanelTop = nullptr;
    QWidget* PanelID = nullptr;
    QLabel* LabelKey = nullptr;
    QComboBox* ComboBoxKey = nullptr;
    QCheckBox* CheckBoxVelmo = nullptr;
    ColumnGrid* GridColumn = nullptr;
    ColumnGridModel* GridModel = nullptr;
    QSplitter* SplitterService = nullptr;
    FindBar* FindBarCode = nullptr; // Ctrl+F in a pane

    // Where «Date» comes from (tests fix it).
    Clock RunClock = SystemClock;
    // The local store the rows live in.
    ColumnStore Store;

    bool IsBusy() const { return busy_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // EditPath holds a text other than the directory in force.
    bool pathPending() const;
    void buildGrid(QWidget* page);
    void buildPanes();
    void showKeyState();
    // Status panel 0, the main progress bar and the grid tab for a read.
    void wireReader(TableReader& reader);
    void pushPanes(const QList<const PaneInfo*>& panes);
    void setStatus(ChildHost::StatusPanel panel, const QString& text) const;
    QProgressBar* mainProgress() const;

    // Before a read: the prefix and key become those of the table to read
    // (SwitchTableChoices); the bar shows them.
    bool switchTableChoices();
    void showClassName();
    void showEdited();

    CodePanes panesText_;
    QList<CodePane*> panes_;
    // The table whose rows the grid shows (as Oracle knows it; empty before
    // the first read) and the table the class-name prefix was typed or
    // loaded for (empty: not known).
    QString shownTable_;
    QString prefixTable_;
    // A prefix the last read put aside (typed for another table).
    QString putAsidePrefix_;
    bool busy_ = false;
    // The last directory text refused (not asked about again by a read).
    QString refusedPath_;
    // The box for a directory without the four folders: names what it lacks
    // and offers to create them. True when they exist now.
    bool offerJavaFolders(const QString& text);
    bool closing_ = false;
    ChildHost* host_ = nullptr;
    // The settings bar while this window is the active child.
    QPointer<GeneratorBar> bar_;
};
