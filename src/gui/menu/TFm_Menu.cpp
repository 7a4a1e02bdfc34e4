/*
 * Implements the menu editor window: a tree of menu entries beside a detail panel, with an outcome
 * line underneath. Entries come from table_ and are held only by MenuTreeModel; the window tracks
 * the current node, the mode (Browsing, Appending, Editing), the edited node and the edited
 * entry's original ID. Commands are QActions in ActionList, handed to the ribbon through
 * barActions; activated fills and connects the bar's type filter and find box and watches its Save
 * and Cancel buttons for Tab, and deactivated drops those buttons. Each command first checks its
 * action is enabled, and updateActions recomputes the enabled states after every change of query,
 * mode or current node.
 */
#include "gui/menu/TFm_Menu.h"

#include "core/base/AppError.h"
#include "core/base/FileSet.h"
#include "core/menu/MenuExport.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/frame/ScreenCursor.h"
#include "gui/frame/TargetConnection.h"
#include "gui/menu/MenuCommands.h"
#include "gui/menu/MenuDetailPanel.h"
#include "gui/menu/MenuEditorBar.h"
#include "gui/menu/MenuTreeModel.h"
#include "gui/menu/MenuTreeView.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used both to size the panel and as its share of the splitter.
const int kPanelWidth = 332;

// Width of each tree column at start, by position.
const int kColumnWidths[] = {60, 60, 60, 46, 150, 220, 110, 64, 64, 50, 90, 140, 110, 64};

// Asks for the export file with a save dialog that starts in the home directory under the
// suggested name; cancelling gives an empty string, on which ActionExportExecute stops.
QString defaultExportPath(const QString& suggested)
{
    return QFileDialog::getSaveFileName(nullptr, QStringLiteral("导出SQL"), QDir::home().filePath(suggested),
                                        QStringLiteral("SQL 文件 (*.sql);;所有文件 (*)"));
}

} // namespace

TFm_Menu::TFm_Menu(ChildHost* host, QWidget* parent) : QWidget(parent), host_(host), typeFilter_(AllMenuTypes)
{
    setObjectName(QStringLiteral("Fm_Menu"));
    setWindowTitle(Caption);
    // AskExportPath is a replaceable function; this dialog is only its starting value.
    AskExportPath = defaultExportPath;

    model_ = new MenuTreeModel(this);
    DBTreeList = new MenuTreeView(this);
    DBTreeList->setObjectName(QStringLiteral("DBTreeList"));
    DBTreeList->setAccessibleName(QStringLiteral("菜单列表"));
    DBTreeList->setModel(model_);
    // Reads MenuFieldCount widths from kColumnWidths, so the array must hold at least that many.
    for (int c = 0; c < MenuFieldCount; ++c)
        DBTreeList->header()->resizeSection(c, kColumnWidths[c]);
    // A change of current row updates currentNode_, the panel and the actions.
    connect(DBTreeList->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFm_Menu::onCurrentChanged);

    Panel = new MenuDetailPanel(this);
    // Each edit in the panel updates the '*' in the window title.
    connect(Panel, &MenuDetailPanel::EntryEdited, this, &TFm_Menu::showEdited);
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->addWidget(DBTreeList);
    Splitter->addWidget(Panel);
    // The tree takes any extra width; the panel keeps its width and can't be collapsed away.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    Splitter->setCollapsible(1, false);
    Panel->resize(kPanelWidth, Panel->height());
    Splitter->setSizes({1000, kPanelWidth});
    LabelOutcome = new QLabel(this);
    LabelOutcome->setObjectName(QStringLiteral("LabelOutcome"));
    LabelOutcome->setWordWrap(true);
    LabelOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelOutcome->setContentsMargins(4, 2, 4, 2);
    LabelOutcome->hide();
    auto* h = new QVBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(Splitter, 1);
    h->addWidget(LabelOutcome);

    ActionList = new QActionGroup(this);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    // No exclusion: the group is only a collection of actions, none of which unchecks another.
    ActionList->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    ActionAppend = addAction(MenuCommands::Append, QStringLiteral("ActionAppend"), &TFm_Menu::ActionAppendExecute);
    ActionModify = addAction(MenuCommands::Modify, QStringLiteral("ActionModify"), &TFm_Menu::ActionModifyExecute);
    ActionDelete = addAction(MenuCommands::Delete, QStringLiteral("ActionDelete"), &TFm_Menu::ActionDeleteExecute);
    ActionSave = addAction(MenuCommands::Save, QStringLiteral("ActionSave"), &TFm_Menu::ActionSaveExecute);
    ActionCanel = addAction(MenuCommands::Canel, QStringLiteral("ActionCanel"), &TFm_Menu::ActionCanelExecute);
    ActionExp = addAction(MenuCommands::Expand, QStringLiteral("ActionExp"), &TFm_Menu::ActionExpExecute);
    ActionColl = addAction(MenuCommands::Collect, QStringLiteral("ActionColl"), &TFm_Menu::ActionCollExecute);
    ActionExport = addAction(MenuCommands::Export, QStringLiteral("ActionExport"), &TFm_Menu::ActionExportExecute);

    // A reopened target connection ends the query: what the tree shows may
    // no longer be what that database holds.
    connect(&TargetConnectionEvents(), &TargetConnectionSignals::Reopened, this, &TFm_Menu::CloseQuery);

    // Before any query is open, updateActions leaves every data command disabled.
    Panel->SetEditable(false);
    updateActions();

    // FormCreate runs last because OpenQuery needs the model, tree, panel and actions built above.
    MessageBoxes::Guard([this] { FormCreate(); });
}

TFm_Menu::~TFm_Menu() = default;

QAction* TFm_Menu::addAction(const BarCommand& command, const QString& name, void (TFm_Menu::*handler)())
{
    // CommandAction builds the action from the command and binds it to the handler.
    QAction* a = CommandAction(this, command, handler, name);
    ActionList->addAction(a);
    return a;
}

// ---------------------------------------------------------------- reading

void TFm_Menu::FormCreate()
{
    // Resets the filter to all types and reads the list of types the bar's combo box offers, then
    // opens the query.
    types_.clear();
    typeFilter_ = AllMenuTypes;
    types_ = table_.Types();
    OpenQuery(typeFilter_);
}

void TFm_Menu::OpenQuery(const QString& types)
{
    // ArrowAgain restores the arrow cursor on every way out, a throwing table_.Open included.
    ScreenCursor::Set(Qt::WaitCursor);
    struct ArrowAgain {
        ~ArrowAgain() { ScreenCursor::Set(Qt::ArrowCursor); }
    } arrowAgain;
    // Closing first means a failing Open leaves an empty tree with queryOpen_ false, since
    // queryOpen_ is set only after the entries arrive.
    CloseQuery();
    MenuEntries entries = table_.Open(types);
    model_->SetEntries(std::move(entries));
    queryOpen_ = true;
    // openTypes_ records the filter actually read; BarComboTypeCurChange and a full delete reread
    // with it.
    openTypes_ = types;
    // With a find text the matches may sit deep, so every branch is opened.
    if (!model_->FindText().isEmpty())
        DBTreeList->expandAll();
    // The first shown node, or -1 for an empty tree, which clears the current row.
    selectNode(model_->ShownNodes().value(0, -1));
    updateActions();
}

void TFm_Menu::CloseQuery()
{
    queryOpen_ = false;
    mode_ = Mode::Browsing;
    editNode_ = -1;
    model_->SetEntries({});
    currentNode_ = -1;
    Panel->Show(MenuEntry());
    Panel->SetEditable(false);
    DBTreeList->setEnabled(true);
    updateActions();
}

void TFm_Menu::BarComboTypeCurChange(const QString& text)
{
    // The box reports one choice several ways (text, item chosen, editing
    // finished): the same filter on an open query is not read again.
    typeFilter_ = text;
    // Example: with 所有类型 open, choosing 所有类型 again returns here; choosing another type reads the
    // table anew.
    if (queryOpen_ && text == openTypes_)
        return;
    OpenQuery(text);
}

BarActions TFm_Menu::barActions() const
{
    namespace C = MenuCommands;
    return {{C::Append.name(), ActionAppend}, {C::Modify.name(), ActionModify}, {C::Delete.name(), ActionDelete},
            {C::Save.name(), ActionSave},     {C::Canel.name(), ActionCanel},   {C::Expand.name(), ActionExp},
            {C::Collect.name(), ActionColl},  {C::Export.name(), ActionExport}};
}

void TFm_Menu::activated(BarBinding& binding)
{
    // A bar of another kind leaves this window unbound.
    auto* bar = binding.as<MenuEditorBar>();
    if (!bar)
        return;
    // The bar shows this editor's type filter: 所有类型, the table's types,
    // and the filter in force (possibly typed, not in the list).
    {
        QComboBox* box = bar->BarComboType;
        // Blocked so filling the box doesn't call BarComboTypeCurChange and read the table again.
        const QSignalBlocker block(box);
        box->clear();
        box->addItem(AllMenuTypes);
        box->addItems(types_);
        // findText gives -1 for a typed filter not in the list; setEditText still shows it.
        box->setCurrentIndex(box->findText(typeFilter_));
        box->setEditText(typeFilter_);
    }

    // A choice made while another window is active changes nothing here.
    binding.connect(bar->BarComboType, &QComboBox::currentTextChanged, this,
                    [this](const QString& text) { MessageBoxes::Guard([&] { BarComboTypeCurChange(text); }); });

    {
        const QSignalBlocker block(bar->BarEditFind);
        // Blocked so showing the model's text doesn't call SetFindText.
        bar->BarEditFind->setText(model_->FindText());
    }
    binding.connect(bar->BarEditFind, &QLineEdit::textChanged, this, &TFm_Menu::SetFindText);
    // Kept for startFind and the Tab handling until deactivated clears them.
    findBox_ = bar->BarEditFind;
    saveButton_ = bar->BarLargeButtonSave;
    cancelButton_ = bar->BarLargeButtonCanel;
    // The filter lets Tab move from these buttons back into the panel's fields.
    for (QToolButton* b : {bar->BarLargeButtonSave, bar->BarLargeButtonCanel})
        b->installEventFilter(this);
    QLineEdit* find = bar->BarEditFind;
    // After a save cleared the model's find text, the box is emptied without emitting textChanged.
    binding.connect(this, &TFm_Menu::FindTextCleared, find, [find] {
        const QSignalBlocker block(find);
        find->clear();
    });
}

MenuEntry TFm_Menu::CurrentEntry() const
{
    // value() answers a default entry for a node past the end.
    return currentNode_ >= 0 ? model_->Entries().value(currentNode_) : MenuEntry();
}

void TFm_Menu::onCurrentChanged()
{
    currentNode_ = model_->NodeOf(DBTreeList->currentIndex());
    // While editing the panel keeps the entry being edited.
    if (mode_ == Mode::Browsing)
        Panel->Show(CurrentEntry());
    updateActions();
}

void TFm_Menu::selectNode(int node)
{
    const QModelIndex index = model_->IndexOf(node);
    if (!index.isValid()) {
        DBTreeList->setCurrentIndex(QModelIndex());
        // Called directly because currentChanged isn't emitted when the current index stays the
        // same, and currentNode_ must still follow.
        onCurrentChanged();
        return;
    }
    // Every ancestor is expanded so the node is visible before it is scrolled to.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        DBTreeList->expand(p);
    DBTreeList->setCurrentIndex(index);
    DBTreeList->scrollTo(index);
    onCurrentChanged();
}

void TFm_Menu::rebuildKeeping(const std::function<void()>& change, const std::function<int()>& select)
{
    // Expansion is remembered by ID text, because the reset in change() collapses every branch and
    // renumbers nodes.
    QSet<QString> expanded;
    for (int node : model_->ShownNodes()) {
        if (DBTreeList->isExpanded(model_->IndexOf(node)))
            expanded.insert(MenuKeyText(model_->Entries()[node][MenuField::ID]));
    }
    change();
    const MenuEntries& entries = model_->Entries();
    for (int node : model_->ShownNodes()) {
        if (expanded.contains(MenuKeyText(entries[node][MenuField::ID])))
            DBTreeList->expand(model_->IndexOf(node));
    }
    // select runs after change so it can look up nodes in the rebuilt model.
    selectNode(select());
}

// ---------------------------------------------------------------- commands

void TFm_Menu::startEdit(Mode mode, int node, const MenuEntry& entry)
{
    mode_ = mode;
    editNode_ = node;
    // editKey_ keeps the ID the entry had before editing, so Update can find its row even when the
    // panel changes the ID.
    editKey_ = node >= 0 ? model_->Entries()[node][MenuField::ID] : QString();
    // The tree is disabled so the current row can't change during the edit.
    DBTreeList->setEnabled(false);
    Panel->Show(entry);
    // Read back from the panel rather than taken from entry, so HasUnsavedEdits compares two
    // values the panel produced.
    editStart_ = Panel->Entry();
    Panel->SetEditable(true);
    Panel->EditID->setFocus();
    updateActions();
}

void TFm_Menu::endEdit()
{
    mode_ = Mode::Browsing;
    editNode_ = -1;
    DBTreeList->setEnabled(true);
    Panel->SetEditable(false);
    Panel->Show(CurrentEntry());
    updateActions();
    // Back in browsing mode HasUnsavedEdits is false, so the '*' leaves the title.
    showEdited();
}

void TFm_Menu::deactivated()
{
    // Cleared so startFind and the Tab handling don't reach a bar bound to another window.
    findBox_ = nullptr;
    for (QToolButton* b : {saveButton_.data(), cancelButton_.data()}) {
        if (b)
            b->removeEventFilter(this);
    }
    saveButton_ = nullptr;
    cancelButton_ = nullptr;
}

QList<QWidget*> TFm_Menu::formButtons() const
{
    QList<QWidget*> buttons;
    // The bar buttons join the Tab order only while an entry is edited.
    if (mode_ == Mode::Browsing)
        return buttons;
    for (QToolButton* b : {saveButton_.data(), cancelButton_.data()}) {
        // On the tab that is shown (the user may have gone to another tab).
        if (b && b->isEnabled() && b->isVisibleTo(b->window()))
            buttons << b;
    }
    return buttons;
}

bool TFm_Menu::focusNextPrevChild(bool next)
{
    const QList<QWidget*> buttons = formButtons();
    QWidget* from = focusWidget();
    // Tab from the last field EditMENUGROUPNAME goes to the first button; Backtab from the first
    // field EditID goes to the last button.
    if (!buttons.isEmpty() && from == (next ? static_cast<QWidget*>(Panel->EditMENUGROUPNAME) : Panel->EditID)) {
        (next ? buttons.first() : buttons.last())->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

bool TFm_Menu::eventFilter(QObject* watched, QEvent* event)
{
    // Closes the Tab loop: with Save and Cancel both enabled, Tab on Cancel goes to EditID and
    // Backtab on Save goes to EditMENUGROUPNAME.
    if (event->type() == QEvent::KeyPress && (watched == saveButton_ || watched == cancelButton_)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const QList<QWidget*> buttons = formButtons();
        const qsizetype at = buttons.indexOf(static_cast<QWidget*>(watched));
        // Tab with Ctrl or Alt keeps its default handling.
        if (tab && at >= 0 && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            QWidget* to = nullptr;
            if (next)
                to = at + 1 < buttons.size() ? buttons[at + 1] : static_cast<QWidget*>(Panel->EditID);
            else
                to = at > 0 ? buttons[at - 1] : static_cast<QWidget*>(Panel->EditMENUGROUPNAME);
            to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TFm_Menu::startFind()
{
    // False when no bar is bound to this window.
    if (!findBox_)
        return false;
    findBox_->setFocus(Qt::ShortcutFocusReason);
    findBox_->selectAll();
    return true;
}

bool TFm_Menu::HasUnsavedEdits() const
{
    // Unsaved only while appending or editing and when the panel differs from the entry at the
    // start of the edit.
    return mode_ != Mode::Browsing && Panel->Entry() != editStart_;
}

void TFm_Menu::showEdited()
{
    setWindowTitle(HasUnsavedEdits() ? Caption + QLatin1Char('*') : Caption);
}

bool TFm_Menu::confirmClose()
{
    if (!HasUnsavedEdits())
        return true;
    // A new entry is named by its current text, an edited one by the name it had before editing.
    const QString what = mode_ == Mode::Appending
        ? QStringLiteral("新菜单项 \"%1\"").arg(Panel->Entry()[MenuField::MENU])
        : QStringLiteral("菜单项 \"%1\"").arg(editStart_[MenuField::MENU]);
    switch (MessageBoxes::AskUnsaved(what)) {
    case MessageBoxes::UnsavedAnswer::Save:
        // A refused save stays in editing, with the database's message.
        MessageBoxes::Guard([this] { ActionSaveExecute(); });
        // True only when the save finished and returned to browsing.
        return mode_ == Mode::Browsing;
    case MessageBoxes::UnsavedAnswer::Discard:
        return true;
    case MessageBoxes::UnsavedAnswer::KeepEditing:
        break;
    }
    return false;
}

void TFm_Menu::closeEvent(QCloseEvent* event)
{
    if (!confirmClose()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TFm_Menu::ActionAppendExecute()
{
    // Each handler checks its action first, so a call while the action is disabled does nothing.
    if (!ActionAppend->isEnabled())
        return;
    MenuEntry entry = MenuEntry::NewEntry();
    // Under a type filter the new entry takes that type.
    if (typeFilter_ != AllMenuTypes)
        entry[MenuField::TYPE] = typeFilter_;
    // Suggestions the user may change: the next free ID of the whole table
    // and, as the parent, the entry selected in the tree.
    entry[MenuField::ID] = table_.NextId();
    if (currentNode_ >= 0)
        entry[MenuField::SID] = CurrentEntry()[MenuField::ID];
    startEdit(Mode::Appending, -1, entry);
}

void TFm_Menu::ActionModifyExecute()
{
    if (!ActionModify->isEnabled())
        return;
    // With no current node, Modify starts a new entry instead.
    if (currentNode_ < 0)
        startEdit(Mode::Appending, -1, MenuEntry::NewEntry()); // nothing to edit: a new entry
    else
        startEdit(Mode::Editing, currentNode_, CurrentEntry());
}

void TFm_Menu::ActionDeleteExecute()
{
    if (!ActionDelete->isEnabled())
        return;
    const int node = currentNode_;
    if (node < 0) {
        if (!MessageBoxes::AskOkCancel(QStringLiteral("是否确定删除当前菜单? 删除后不能恢复, 请慎重!"),
                                       QStringLiteral("提示")))
            return;
        table_.Delete(QString()); // says that there is nothing to delete
        return;
    }
    const MenuEntry entry = CurrentEntry();
    const QString id = entry[MenuField::ID];
    // The question names the entry and what hangs below it (read from the
    // table, so entries of other types count too).
    const QStringList descendants = table_.Descendants(id);
    const QString named = QStringLiteral("是否确定删除菜单 \"%1\" (ID %2)?").arg(entry[MenuField::MENU], id);
    bool withBelow = false;
    // Without descendants a plain confirmation is asked; otherwise the user chooses between
    // deleting only this entry or it with everything below.
    if (descendants.isEmpty()) {
        if (!MessageBoxes::AskOkCancel(named + QStringLiteral(" 删除后不能恢复, 请慎重!"), QStringLiteral("提示")))
            return;
    } else {
        const int choice = MessageBoxes::AskChoice(
            named
                + QStringLiteral("\n它下面还有 %1 个下级菜单: 仅删除此菜单时, "
                                 "它们会留在表中而不再有上级.\n删除后不能恢复, 请慎重!")
                      .arg(descendants.size()),
            QStringLiteral("提示"), {QStringLiteral("仅删除此菜单"), QStringLiteral("连同下级一起删除")});
        // A choice below 0 ends without deleting anything.
        if (choice < 0)
            return;
        withBelow = choice == 1;
    }
    if (withBelow) {
        // Deletes in the table, not only among the entries the filter shows.
        table_.DeleteWithDescendants(id);
        // The tree is read again: entries below may sit anywhere in it.
        OpenQuery(openTypes_);
        return;
    }
    // The sub-entries stay in the table and show as orphans after the rebuild.
    table_.Delete(id);
    // The entry shown next: the one below the deleted entry, else the one above.
    const QList<int> shown = model_->ShownNodes();
    const qsizetype at = shown.indexOf(node);
    const QList<int> below = model_->Tree().Subtree(node);
    QString nextId;
    for (qsizetype i = at + 1; i < shown.size() && nextId.isEmpty(); ++i) {
        if (!below.contains(shown[i]))
            nextId = model_->Entries()[shown[i]][MenuField::ID];
    }
    if (nextId.isEmpty() && at > 0)
        nextId = model_->Entries()[shown[at - 1]][MenuField::ID];
    // nextId is looked up by ID after the rebuild, since positions have changed.
    rebuildKeeping([&] { model_->ApplyDeleted(node); }, [&] { return model_->Tree().IndexOfId(nextId); });
}

void TFm_Menu::ActionSaveExecute()
{
    if (!ActionSave->isEnabled())
        return;
    const MenuEntry entry = Panel->Entry();
    const bool appended = mode_ == Mode::Appending;
    try {
        // An update looks the entry up by editKey_, its ID before editing.
        if (appended)
            table_.Insert(entry);
        else
            table_.Update(editKey_, entry);
    } catch (const std::exception& e) {
        sayOutcome(QStringLiteral("菜单 \"%1\" 没有保存: %2").arg(entry[MenuField::MENU], MessageBoxes::ErrorText(e)));
        // Rethrown so the caller sees the failure; mode_ is untouched, so the edit stays open.
        throw;
    }
    // Said where the user looks after a save: what was written.
    sayOutcome(
        QStringLiteral("%1菜单 \"%2\" (ID %3) 已保存到 system_menu.")
            .arg(appended ? QStringLiteral("新") : QString(), entry[MenuField::MENU], entry[MenuField::ID].trimmed()));
    const int node = editNode_;
    // Browsing is set before the rebuild so selectNode's onCurrentChanged shows the saved entry in
    // the panel.
    mode_ = Mode::Browsing;
    editNode_ = -1;
    int saved = -1;
    rebuildKeeping([&] { saved = model_->ApplySaved(node, entry); }, [&] { return saved; });
    // An invalid index means the find text hides the saved entry.
    if (!model_->IndexOf(saved).isValid()) {
        // The find text hides the saved entry: show the whole tree again.
        rebuildKeeping([&] { model_->SetFindText(QString()); }, [&] { return saved; });
        // Tells the bound bar to empty its find box to match the model.
        emit FindTextCleared();
    }
    // Re-enables the tree, locks the panel and drops the '*' from the title.
    endEdit();
}

void TFm_Menu::sayOutcome(const QString& text)
{
    LabelOutcome->setText(text);
    LabelOutcome->setAccessibleName(text);
    LabelOutcome->show();
    // Without a host the text appears only in the outcome line.
    if (host_)
        host_->SetWindowStatusText(this, ChildHost::StatusPanel::Text, text);
}

void TFm_Menu::ActionCanelExecute()
{
    if (!ActionCanel->isEnabled())
        return;
    // Only the first button, 放弃修改, ends the edit; any other answer keeps editing.
    if (MessageBoxes::AskChoice(QStringLiteral("是否确定取消?"), QStringLiteral("提示"), {QStringLiteral("放弃修改")},
                                QStringLiteral("继续编辑"))
        != 0)
        return;
    endEdit();
}

void TFm_Menu::ActionExpExecute()
{
    DBTreeList->expandAll();
}

void TFm_Menu::ActionCollExecute()
{
    DBTreeList->collapseAll();
}

void TFm_Menu::SetFindText(const QString& text)
{
    if (text == model_->FindText())
        return;
    // The current entry is kept by ID across the rebuild; when the new text hides it, the first
    // shown node takes its place.
    const QString current = currentNode_ >= 0 ? CurrentEntry()[MenuField::ID] : QString();
    rebuildKeeping([&] { model_->SetFindText(text); },
                   [&] {
                       const int node = model_->Tree().IndexOfId(current);
                       return model_->IndexOf(node).isValid() ? node : model_->ShownNodes().value(0, -1);
                   });
    // Every branch is opened so the matches are visible.
    if (!text.isEmpty())
        DBTreeList->expandAll();
}

void TFm_Menu::ActionExportExecute()
{
    // Export needs a current node: its subtree is written.
    if (!ActionExport->isEnabled() || currentNode_ < 0)
        return;
    const MenuEntry current = CurrentEntry();
    const QString path = AskExportPath(QStringLiteral("system_menu_%1.sql").arg(MenuKeyText(current[MenuField::ID])));
    if (path.isEmpty())
        return;
    const QList<int> nodes = model_->Tree().Subtree(currentNode_);
    const QByteArray text = MenuInsertScript(model_->Entries(), nodes).toUtf8();
    QString reason;
    // A failed write is shown in the outcome line and then thrown as an AppError.
    if (!TryWriteFileWhole(path, text, &reason)) {
        sayOutcome(QStringLiteral("没有导出: 无法写入文件 %1: %2.").arg(QDir::toNativeSeparators(path), reason));
        throw AppError(
            QStringLiteral("无法写入文件 %1: %2. 请选择另一个位置.").arg(QDir::toNativeSeparators(path), reason));
    }
    // The count is the number of nodes in the exported subtree.
    sayOutcome(QStringLiteral("已导出 %1 条菜单到 %2").arg(nodes.size()).arg(QDir::toNativeSeparators(path)));
}

void TFm_Menu::updateActions()
{
    // Data commands need an open query; Append, Modify and Delete work only while browsing, Save
    // and Cancel only while editing, Export also needs a current node, and expand and collapse are
    // always available.
    const bool browsing = mode_ == Mode::Browsing;
    ActionAppend->setEnabled(queryOpen_ && browsing);
    ActionModify->setEnabled(queryOpen_ && browsing);
    ActionDelete->setEnabled(queryOpen_ && browsing);
    ActionSave->setEnabled(queryOpen_ && !browsing);
    ActionCanel->setEnabled(queryOpen_ && !browsing);
    ActionExp->setEnabled(true);
    ActionColl->setEnabled(true);
    ActionExport->setEnabled(queryOpen_ && browsing && currentNode_ >= 0);
}
