#pragma once
// The menu editor (caption 菜单管理): the target database's system_menu as a
// tree on the left, the current entry in a detail panel on the right. At most
// one is open; its commands are the actions of ActionList, which the ribbon
// tab 菜单 shows as buttons while it is active, and the tab's type filter
// BarComboType chooses the entries it shows.
//
// States: browsing (tree enabled, panel read-only) and appending or editing
// (tree disabled, panel editable) until 保存 writes the entry or 取消 drops
// it. Every write goes to the database at once (MenuTable); the tree then
// shows the entries as written. A refused save stays in editing with the
// database's message, so the user can correct the entry or cancel.

#include "core/menu/MenuEntry.h"
#include "core/menu/MenuTable.h"
#include "gui/shell/ChildHost.h"
#include "gui/shell/ChildWindow.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QToolButton;
struct BarCommand;
class QActionGroup;
class QSplitter;
class QLabel;
class MenuDetailPanel;
class MenuTreeModel;
class MenuTreeView;

class TFm_Menu : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("菜单管理");

    // `host`: the main window (null for an editor alone). Runs FormCreate;
    // its error is shown and the window stays, possibly empty.
    explicit TFm_Menu(ChildHost* host, QWidget* parent = nullptr);
    ~TFm_Menu() override;

    // Creation handler: reads the types of the table (the type filter offers
    // 所有类型 and them) and opens the entries of all types. Throws on a
    // database error.
    void FormCreate();
    // Reloads the tree for one type, or all of them for "所有类型". The busy
    // cursor shows meanwhile. On failure the tree stays empty and it throws.
    void OpenQuery(const QString& types);
    // Closes the entries: the tree is empty until the next OpenQuery (the
    // target connection was reopened).
    void CloseQuery();
    bool IsQueryOpen() const { return queryOpen_; }

    // The type filter was changed to `text` while this editor is active:
    // reloads unless the open query already shows that filter.
    void BarComboTypeCurChange(const QString& text);
    // The type filter in force: 所有类型 or a type.
    QString TypeFilter() const { return typeFilter_; }
    // The types the type filter offers after 所有类型.
    const QStringList& Types() const { return types_; }

    // While active, tab 菜单 (MenuEditorBar) runs ActionList, shows this
    // editor's type filter and find text, its type filter reloads this
    // editor and its find box filters this tree.
    BarActions barActions() const override;
    void activated(BarBinding& bar) override;
    void deactivated() override;
    // Ctrl+F: the find box of tab 菜单.
    bool startFind() override;

    // Commands (ActionList).
    void ActionAppendExecute();
    void ActionModifyExecute();
    void ActionDeleteExecute();
    void ActionSaveExecute();
    void ActionCanelExecute();
    void ActionExpExecute();
    void ActionCollExecute();
    void ActionExportExecute();
    // Shows only the entries whose 菜单名称 or 地址 contain `text` (with their
    // ancestors), expanded; an empty text shows the whole tree again.
    void SetFindText(const QString& text);

    // Whether an entry being appended or edited differs from what it was.
    bool HasUnsavedEdits() const;
    // Closing with unsaved edits asks 保存 / 放弃修改 / 继续编辑.
    bool confirmClose() override;

    enum class Mode { Browsing, Appending, Editing };
    Mode State() const { return mode_; }
    // The entry the tree and the panel show (-1 for none), and its values.
    int CurrentNode() const { return currentNode_; }
    MenuEntry CurrentEntry() const;
    MenuTreeModel* Model() const { return model_; }

    // Where 导出SQL writes; by default a save-file dialog. Returns an empty
    // text when the user cancels.
    std::function<QString(const QString& suggestedName)> AskExportPath;

    MenuTreeView* DBTreeList = nullptr;
    MenuDetailPanel* Panel = nullptr;
    QSplitter* Splitter = nullptr;
    // What the last 保存 or 导出 wrote where, or why it wrote nothing.
    QLabel* LabelOutcome = nullptr;
    QActionGroup* ActionList = nullptr;
    QAction* ActionAppend = nullptr;
    QAction* ActionModify = nullptr;
    QAction* ActionDelete = nullptr;
    QAction* ActionSave = nullptr;
    QAction* ActionCanel = nullptr;
    QAction* ActionExp = nullptr;
    QAction* ActionColl = nullptr;
    QAction* ActionExport = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // While an entry is being appended or edited, Tab goes through the form's
    // fields and on to 保存 and 取消 of tab 菜单, then back to the first
    // field (Shift+Tab the other way round).
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The find text was cleared by the editor itself (a saved entry that the
    // find would hide); the ribbon's find box follows.
    void FindTextCleared();

private:
    // Says `text` in LabelOutcome and in the status bar.
    void sayOutcome(const QString& text);
    QAction* addAction(const BarCommand& command, const QString& name, void (TFm_Menu::*handler)());
    void startEdit(Mode mode, int node, const MenuEntry& entry);
    void endEdit();
    void updateActions();
    void showEdited();
    void onCurrentChanged();
    // Runs `change` on the model keeping the expanded entries expanded, then
    // makes `select()` the current entry (its ancestors expanded).
    void rebuildKeeping(const std::function<void()>& change, const std::function<int()>& select);
    void selectNode(int node);

    MenuTable table_;
    MenuTreeModel* model_ = nullptr;
    ChildHost* host_ = nullptr;
    QStringList types_;
    QString typeFilter_;
    bool queryOpen_ = false;
    QString openTypes_;
    Mode mode_ = Mode::Browsing;
    int currentNode_ = -1;
    int editNode_ = -1;
    QString editKey_;
    MenuEntry editStart_;         // the entry as the append or edit began
    QPointer<QLineEdit> findBox_; // the bar's find box while this editor is active
    // 保存 and 取消 of the bar while this editor is active.
    QPointer<QToolButton> saveButton_;
    QPointer<QToolButton> cancelButton_;
    // The form's end in Tab order: the enabled ones of 保存 and 取消.
    QList<QWidget*> formButtons() const;
};
