#include "TFm_Code.h"

#include "CodePane.h"
#include "ColumnGrid.h"
#include "ColumnGridModel.h"
#include "FindBar.h"
#include "GeneratorBar.h"
#include "GeneratorCommands.h"
#include "ProjectCommands.h"
#include "core/base/AppError.h"
#include "core/base/SettingsFile.h"
#include "core/frame/ConnectionSettings.h"
#include "core/frame/DataModule.h"
#include "core/generator/Generator.h"
#include "core/generator/PackageRule.h"
#include "core/generator/TableReader.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/frame/TFm_Progress.h"
#include "gui/frame/TFm_Wait.h"
#include "gui/widgets/RibbonRadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

const QString TFm_Code::Caption = QStringLiteral("生成代码");

namespace {

const QString InvalidDirectoryCaption = QStringLiteral("信息...");
const QString CreateFoldersChoice = QStringLiteral("创建文件夹");
const QString PackagePrefix = QStringLiteral("Package: ");
const QString DiscardEditsQuestion = QStringLiteral("是否放弃对生成代码的修改?");
const QString DiscardEditsCaption = QStringLiteral("提示");
// After a read that put aside a prefix typed for another table.
// %1 the read's status, %2 the table read, %3 the prefix put aside.
const QString PrefixPutAsideStatus = QStringLiteral("%1 类名前缀已换为表 %2 自己的设置 (原为 \"%3\", 属于另一张表).");

// Marks the window busy for the length of a blocking operation.
struct BusyScope {
    explicit BusyScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = was_; }
    bool& flag_;
    bool was_;
};

} // namespace

TFm_Code::TFm_Code(ChildHost* host, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QStringLiteral("Fm_Code"));
    setWindowTitle(Caption);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setDocumentMode(true);
    layout->addWidget(PageControl);

    auto* gridPage = new QWidget(PageControl);
    gridPage->setObjectName(QStringLiteral("TabSheetGrid"));
    buildGrid(gridPage);
    PageControl->addTab(gridPage, QStringLiteral("代码生成前的表配置  "));
    FindBarCode = new FindBar(this);
    layout->addWidget(FindBarCode);
    buildPanes();

    // Named after the bar buttons they drive.
    namespace C = GeneratorCommands;
    ActionReadDataBase = CommandAction(this, C::ReadDataBase, &TFm_Code::ReadDataBase);
    ActionBuilderCode = CommandAction(this, C::BuilderCode, &TFm_Code::BuilderCodeEvent);
    ActionClearDataBase = CommandAction(this, C::Clear, &TFm_Code::ClearDataBaseEvent);
    ActionSyncTable = CommandAction(this, C::Sync, &TFm_Code::SyncTableEvent);
    ActionWriteProject = CommandAction(this, C::WriteProject, &TFm_Code::WriteProject);
    ActionExportAll = CommandAction(this, C::ExportAll, &TFm_Code::ExportAll);

    MessageBoxes::Guard([this] { FormCreate(); });
}

TFm_Code::~TFm_Code()
{
    // Windows destroyed with the main window are not closed first: keep what
    // was typed into the grid all the same (there is no one left to tell of
    // an error here).
    try {
        StorePendingEdit();
    } catch (...) {
    }
}

void TFm_Code::buildGrid(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    PanelTop = new QWidget(page);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    auto* bar = new QHBoxLayout(PanelTop);
    bar->setContentsMargins(8, 4, 8, 4);
    PanelID = new QWidget(PanelTop);
    PanelID->setObjectName(QStringLiteral("PanelID"));
    auto* keyLayout = new QHBoxLayout(PanelID);
    keyLayout->setContentsMargins(0, 0, 0, 0);
    LabelKey = new QLabel(QStringLiteral("主键:"), PanelID);
    LabelKey->setObjectName(QStringLiteral("LabelKey"));
    ComboBoxKey = new QComboBox(PanelID);
    ComboBoxKey->setObjectName(QStringLiteral("ComboBoxKey"));
    ComboBoxKey->setEditable(true);
    ComboBoxKey->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxKey->setMinimumWidth(180);
    ComboBoxKey->setAccessibleName(QStringLiteral("主键:"));
    ComboBoxKey->lineEdit()->setAccessibleName(QStringLiteral("主键:"));
    LabelKey->setBuddy(ComboBoxKey);
    keyLayout->addWidget(LabelKey);
    keyLayout->addWidget(ComboBoxKey);
    PanelID->hide(); // until the first read
    bar->addWidget(PanelID);
    bar->addStretch();
    CheckBoxVelmo = new QCheckBox(QStringLiteral("Velmora功能 (StoreID、序列)"), PanelTop);
    CheckBoxVelmo->setObjectName(QStringLiteral("CheckBoxVelmo"));
    bar->addWidget(CheckBoxVelmo);
    v->addWidget(PanelTop);
    connect(ComboBoxKey, &QComboBox::currentTextChanged, this, [this](const QString& text) { Key.KeyText = text; });

    GridModel = new ColumnGridModel(Rows, Store, this);
    GridColumn = new ColumnGrid(GridModel, page);
    GridColumn->setObjectName(QStringLiteral("GridColumn"));
    GridColumn->setAccessibleName(QStringLiteral("代码生成前的表配置"));
    v->addWidget(GridColumn, 1);
}

void TFm_Code::buildPanes()
{
    auto add = [this](const PaneInfo& info, QWidget* parent) {
        auto* pane =
            new CodePane(QString::fromLatin1(info.objectName), QString::fromUtf8(info.caption), info.syntax, parent);
        panes_ << pane;
        connect(pane, &QsciScintilla::modificationChanged, this, &TFm_Code::showEdited);
        connect(pane, &CodePane::FindRequested, FindBarCode, [this, pane] { FindBarCode->Open(pane); });
        const auto findFrom = [this, pane](bool forward) {
            if (FindBarCode->Pane() != pane || FindBarCode->isHidden() || FindBarCode->EditFind->text().isEmpty()) {
                FindBarCode->Open(pane);
                return;
            }
            forward ? FindBarCode->FindNext() : FindBarCode->FindPrevious();
        };
        connect(pane, &CodePane::FindNextRequested, FindBarCode, [findFrom] { findFrom(true); });
        connect(pane, &CodePane::FindPreviousRequested, FindBarCode, [findFrom] { findFrom(false); });
        connect(pane, &CodePane::FindCloseRequested, FindBarCode, [this] {
            if (FindBarCode->isVisible())
                FindBarCode->Close();
        });
        return pane;
    };
    // One tab per pane; panes that share a tab stand one above the other
    // (the service and its implementation).
    const auto panes = AllPanes();
    for (size_t i = 0; i < panes.size();) {
        const PaneInfo& first = panes[i];
        size_t end = i + 1;
        while (end < panes.size() && qstrcmp(panes[end].tab, first.tab) == 0)
            ++end;
        const QString tab = QString::fromUtf8(first.tab);
        if (end == i + 1) {
            PageControl->addTab(add(first, PageControl), tab);
        } else {
            SplitterService = new QSplitter(Qt::Vertical, PageControl);
            SplitterService->setObjectName(QStringLiteral("SplitterService"));
            for (size_t j = i; j < end; ++j)
                add(panes[j], SplitterService);
            SplitterService->setChildrenCollapsible(false);
            PageControl->addTab(SplitterService, tab);
        }
        i = end;
    }
}

// ---------------------------------------------------------------- settings

void TFm_Code::FormCreate()
{
    Settings.FEditType = kMasterMode;
    try {
        if (!DBA)
            throw AppError(kNotConnectedText);
        Settings.FEditTables = DBA->TargetTableNames();
    } catch (...) {
        // The settings are loaded all the same; the error is shown after.
        LoadCodeSettings();
        throw;
    }
    LoadCodeSettings();
}

void TFm_Code::LoadCodeSettings()
{
    ::LoadCodeSettings(SettingsFile(), Settings);
    // The stored prefix was saved with the table read last.
    prefixTable_ = Settings.FEditClassName.isEmpty() ? QString() : CanonicalTableName(Settings.FEditTable);
    setStatus(ChildHost::StatusPanel::Package, PackagePrefix + Settings.FPackage);
}

BarActions TFm_Code::barActions() const
{
    namespace C = GeneratorCommands;
    return {{C::ReadDataBase.name(), ActionReadDataBase}, {C::BuilderCode.name(), ActionBuilderCode},
            {C::Clear.name(), ActionClearDataBase},       {C::Sync.name(), ActionSyncTable},
            {C::WriteProject.name(), ActionWriteProject}, {C::ExportAll.name(), ActionExportAll}};
}

void TFm_Code::setStatus(ChildHost::StatusPanel panel, const QString& text) const
{
    if (host_)
        host_->SetWindowStatusText(const_cast<TFm_Code*>(this), panel, text);
}

QProgressBar* TFm_Code::mainProgress() const
{
    return host_ ? host_->MainProgressBar() : nullptr;
}

void TFm_Code::activated(BarBinding& binding)
{
    auto* bar = binding.as<GeneratorBar>();
    if (!bar)
        return;
    // The bar shows this window's own settings.
    {
        const QSignalBlocker b1(bar->EditType), b2(bar->EditUser), b3(bar->EditTable), b4(bar->EditClassName);
        bar->EditType->setValue(Settings.FEditType);
        bar->EditUser->setText(Settings.FEditUser);
        bar->EditTable->clear();
        bar->EditTable->addItems(Settings.FEditTables);
        bar->EditTable->setCurrentIndex(-1);
        bar->EditTable->setEditText(Settings.FEditTable);
        bar->EditClassName->setText(Settings.FEditClassName);
        const QSignalBlocker b5(bar->EditPath);
        bar->EditPath->setText(Settings.FEditPath);
    }
    bar_ = bar;
    binding.connect(bar->EditType, &RibbonRadioGroup::valueChanged, this, &TFm_Code::SetEditType);
    binding.connect(bar->EditUser, &QLineEdit::textChanged, this, &TFm_Code::SetEditUser);
    binding.connect(bar->EditTable, &QComboBox::currentTextChanged, this, &TFm_Code::SetEditTable);
    binding.connect(bar->EditClassName, &QLineEdit::textChanged, this, &TFm_Code::SetEditClassName);
    // A command in progress checked the typed directory before it began; the
    // box losing the focus to its wait window checks nothing again.
    binding.connect(bar, &GeneratorBar::PathLeft, this, [this](const QString& text) {
        if (!busy_ && text != Settings.FEditPath)
            SetEditPath(text);
    });
    binding.connect(bar, &GeneratorBar::FolderChosen, this, [this](const QString& text) {
        if (!busy_)
            SetEditPath(text);
    });
}

void TFm_Code::deactivated()
{
    // Another window becomes active and fills the bar with its own settings:
    // a directory still being typed here is checked first. Its error box, if
    // any, comes once the switch is done.
    if (!closing_ && pathPending() && !bar_->EditPath->text().trimmed().isEmpty()) {
        const QString text = bar_->EditPath->text();
        if (HasJavaFolders(text))
            SetEditPath(text);
        else if (text != refusedPath_)
            QTimer::singleShot(0, this, [this, text] { SetEditPath(text); });
    }
    bar_ = nullptr;
}

bool TFm_Code::pathPending() const
{
    // Typed and not yet checked: ribbon buttons take no focus, so a click
    // does not finish the editing. A text that failed the check is never in
    // force, so it is checked again on the next occasion.
    return bar_ && bar_->EditPath->text() != Settings.FEditPath;
}

bool TFm_Code::CheckPendingPath()
{
    if (!pathPending())
        return true;
    const QString text = bar_->EditPath->text();
    if (text.trimmed().isEmpty())
        return true; // a blank box checks nothing and refuses nothing
    return SetEditPath(text);
}

void TFm_Code::TakePendingPathForRead()
{
    // Reading a table needs no storage directory: a typed one is checked
    // (once: a text already refused is not asked about again) and the read
    // goes on whatever the answer.
    if (pathPending() && bar_->EditPath->text() != refusedPath_)
        CheckPendingPath();
}

void TFm_Code::SetEditType(const QString& value)
{
    Settings.FEditType = value;
    GridColumn->SetDetailMode(value == kDetailMode);
}

void TFm_Code::SetEditUser(const QString& text)
{
    Settings.FEditUser = text;
}

void TFm_Code::SetEditTable(const QString& text)
{
    Settings.FEditTable = text;
}

void TFm_Code::SetEditClassName(const QString& text)
{
    Settings.FEditClassName = text;
    // Typed for the table named in the bar at the time.
    prefixTable_ = CanonicalTableName(Settings.FEditTable);
}

void TFm_Code::showClassName()
{
    if (!bar_)
        return;
    const QSignalBlocker block(bar_->EditClassName);
    bar_->EditClassName->setText(Settings.FEditClassName);
}

bool TFm_Code::switchTableChoices()
{
    const QString previousPrefix = Settings.FEditClassName;
    const bool putAside =
        SwitchTableChoices(SettingsFile(), Settings, Key, shownTable_, prefixTable_, Settings.FEditTable);
    shownTable_ = CanonicalTableName(Settings.FEditTable);
    prefixTable_ = shownTable_;
    showClassName();
    {
        const QSignalBlocker block(ComboBoxKey);
        ComboBoxKey->setEditText(Key.KeyText);
    }
    if (putAside)
        putAsidePrefix_ = previousPrefix;
    return putAside;
}

bool TFm_Code::SetEditPath(const QString& text)
{
    if (text.trimmed().isEmpty())
        return false;
    if (!HasJavaFolders(text) && !offerJavaFolders(text)) {
        refusedPath_ = text;
        return false;
    }
    refusedPath_.clear();
    Settings.FPackage = PackageRule(text);
    Settings.FEditPath = text;
    setStatus(ChildHost::StatusPanel::Package, PackagePrefix + Settings.FPackage);
    return true;
}

bool TFm_Code::offerJavaFolders(const QString& text)
{
    const QString refusal = InvalidDirectoryText(text);
    if (!QFileInfo(text).isDir()) {
        MessageBoxes::ShowError(refusal, InvalidDirectoryCaption);
        return false;
    }
    if (MessageBoxes::AskChoice(refusal + QStringLiteral("\n要在该目录中创建缺少的文件夹吗?"), InvalidDirectoryCaption,
                                {CreateFoldersChoice})
        != 0)
        return false;
    const QString failed = CreateJavaFolders(text);
    if (!failed.isEmpty()) {
        MessageBoxes::ShowError(failed, InvalidDirectoryCaption);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- grid

void TFm_Code::StorePendingEdit()
{
    GridColumn->CommitOpenEditor();
    GridModel->StorePendingEdit();
}

void TFm_Code::showKeyState()
{
    const QString text = ComboBoxKey->currentText();
    const QSignalBlocker block(ComboBoxKey);
    ComboBoxKey->clear();
    ComboBoxKey->addItems(Key.KeyList);
    ComboBoxKey->setCurrentIndex(-1);
    // The key chosen for this table (a read of another table brings that
    // table's own, SwitchTableChoices).
    ComboBoxKey->setEditText(Key.KeyText.isEmpty() ? text : Key.KeyText);
    PanelID->setVisible(Key.PanelIDVisible);
}

void TFm_Code::ReadDataBase()
{
    if (busy_)
        return;
    TakePendingPathForRead();
    ReadFieldsEvent(LoadConnectionSettings(SettingsFile()).User);
}

void TFm_Code::ReadFieldsEvent(const QString& OracleUser)
{
    if (busy_)
        return;
    BusyScope busy(busy_);
    TableReader reader(Settings, Key, Run, Rows, SettingsFile(), Store);
    reader.callbacks.ShowWait = [](const QString& text) { TFm_Wait::Execute(text); };
    wireReader(reader);
    QString doneStatus;
    const auto setStatusText = reader.callbacks.SetStatus;
    reader.callbacks.SetStatus = [&](const QString& text) {
        doneStatus = text;
        setStatusText(text);
    };

    putAsidePrefix_.clear();
    const bool ok = MessageBoxes::Guard([&] {
        switchTableChoices();
        reader.ReadFieldsEvent(OracleUser);
    });
    // The grid shows what the read stored, also after an error.
    GridModel->RowsReplaced();
    showEdited();
    if (!ok)
        return;
    showKeyState();
    GridColumn->GoToFirstRow();
    if (!putAsidePrefix_.isEmpty())
        setStatus(ChildHost::StatusPanel::Text, PrefixPutAsideStatus.arg(doneStatus, shownTable_, putAsidePrefix_));
}

void TFm_Code::wireReader(TableReader& reader)
{
    TableReaderCallbacks& cb = reader.callbacks;
    cb.SetStatus = [this](const QString& text) { setStatus(ChildHost::StatusPanel::Text, text); };
    cb.SetProgressVisible = [this](bool visible) {
        if (QProgressBar* bar = mainProgress()) {
            bar->setValue(0);
            bar->setVisible(visible);
        }
    };
    cb.SetProgressMax = [this](int maximum) {
        if (QProgressBar* bar = mainProgress())
            bar->setMaximum(maximum);
    };
    cb.SetProgressPosition = [this](int position) {
        if (QProgressBar* bar = mainProgress())
            bar->setValue(position);
    };
    cb.ShowGrid = [this] { PageControl->setCurrentIndex(0); };
    cb.StorePendingEdit = [this] { StorePendingEdit(); };
    cb.RowsChanged = [this] { GridModel->RowsReplaced(); };
    cb.ProcessEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
}

void TFm_Code::ClearDataBaseEvent()
{
    if (busy_)
        return;
    TableReader reader(Settings, Key, Run, Rows, SettingsFile(), Store);
    reader.callbacks.SetStatus = [this](const QString& text) { setStatus(ChildHost::StatusPanel::Text, text); };
    // The question names the table whose settings it clears.
    const QString table = shownTable_.isEmpty() ? Settings.FEditTable : shownTable_;
    const QString question = table.isEmpty() ? kClearQuestion : kClearQuestion + QStringLiteral("\n表: %1").arg(table);
    reader.callbacks.ConfirmClear = [question] { return MessageBoxes::AskOkCancel(question, kClearCaption); };
    reader.callbacks.RowsChanged = [this] { GridModel->RowsReplaced(); };
    MessageBoxes::Guard([&] { reader.ClearDataBaseEvent(); });
}

void TFm_Code::SyncTableEvent()
{
    if (busy_)
        return;
    TakePendingPathForRead();
    BusyScope busy(busy_);
    TableReader reader(Settings, Key, Run, Rows, SettingsFile(), Store);
    wireReader(reader);
    const QString owner = LoadConnectionSettings(SettingsFile()).User;
    const QString table = Settings.FEditTable;

    TableSyncPlan plan;
    bool planned = false;
    MessageBoxes::Guard([&] {
        // A failed read leaves the status as it was, as a read does.
        struct ProgressShown {
            TableReader& r;
            ~ProgressShown() { r.callbacks.SetProgressVisible(false); }
        } shown{reader};
        reader.callbacks.SetProgressVisible(true);
        StorePendingEdit(); // the plan is made from what the grid shows
        // A table the catalogue does not list is refused there, rows kept.
        plan = reader.PlanSync(owner);
        planned = true;
    });
    if (!planned)
        return;
    if (plan.Changes.IsEmpty()) {
        MessageBoxes::ShowInformation(kSyncUnchangedText, kSyncCaption);
        return;
    }
    if (!MessageBoxes::AskOkCancel(SyncQuestionText(table, plan.Changes), kSyncCaption))
        return;
    if (!MessageBoxes::Guard([&] { reader.ApplySync(plan); }))
        return;
    PageControl->setCurrentIndex(0);
    showKeyState();
    GridColumn->GoToFirstRow();
    setStatus(ChildHost::StatusPanel::Text, kSyncDoneStatus);
}

// ---------------------------------------------------------------- run

void TFm_Code::pushPanes(const QList<const PaneInfo*>& panes)
{
    for (const PaneInfo* info : panes) {
        if (CodePane* pane = Pane(QString::fromLatin1(info->objectName)))
            pane->SetPaneText((panesText_.*info->pane).Text());
    }
}

void TFm_Code::BuilderCodeEvent()
{
    if (busy_ || !CheckPendingPath())
        return;
    BusyScope busy(busy_);
    GridColumn->CommitOpenEditor();
    Key.KeyText = ComboBoxKey->currentText();

    GeneratorContext ctx(Rows, Settings, Key, Run, panesText_);
    ctx.Writer = &Store;
    ctx.Velmora = CheckBoxVelmo->isChecked();

    ProgressGuard progress;
    std::shared_ptr<const TemplateSet> templates;
    RunProgress report;
    // After the run's own refusals (rows, key, class-name prefix, package):
    // the user's edits in the panes that the run would replace.
    report.proceed = [&] { return ConfirmDiscardEdits(); };
    report.started = [&](int maximum) {
        // After the run's own refusals, before anything changes: the team's
        // templates beside the program, checked whole (a broken one ends the
        // run here with its file, block and line).
        templates = LoadTemplateSet(TemplateFolder());
        ctx.Templates = templates.get();
        setStatus(ChildHost::StatusPanel::Text, kGeneratingStatus);
        StorePendingEdit();
        progress = TFm_Progress::Show(this, maximum, QString(), QString());
        if (QProgressBar* bar = mainProgress()) {
            bar->setMaximum(maximum);
            bar->setValue(0);
            bar->show();
        }
    };
    report.stepDone = [&](int step) {
        pushPanes(PanesOfStep(step));
        if (QProgressBar* bar = mainProgress())
            bar->setValue(step);
        TFm_Progress::UpdatePosition(step);
    };

    RunOutcome outcome = RunOutcome::NothingLoaded;
    const bool ok = MessageBoxes::Guard([&] {
        try {
            outcome = RunGeneration(ctx, RunClock, report);
        } catch (...) {
            progress.hide(); // the progress window goes before the error box
            throw;
        }
    });
    progress.hide();
    // Write-backs of the page generators are stored; show them.
    GridModel->RowsUpdated();
    if (!ok)
        return;
    if (outcome == RunOutcome::NoKeyChosen) {
        MessageBoxes::ShowInformation(kNoKeyMessage, kNoKeyCaption);
        ComboBoxKey->setFocus();
        return;
    }
    if (outcome == RunOutcome::KeyNotAColumn) {
        MessageBoxes::ShowInformation(kKeyNotAColumnMessage.arg(ComboBoxKey->currentText()), kNoKeyCaption);
        ComboBoxKey->setFocus();
        return;
    }
    if (outcome == RunOutcome::NoClassName) {
        MessageBoxes::ShowInformation(kNoClassNameMessage, kNoKeyCaption);
        if (bar_)
            bar_->EditClassName->setFocus();
        return;
    }
    if (outcome == RunOutcome::NoPackage) {
        MessageBoxes::ShowInformation(kNoPackageMessage, kNoKeyCaption);
        if (bar_)
            bar_->EditPath->setFocus();
        return;
    }
    if (outcome == RunOutcome::UnknownMode) {
        MessageBoxes::ShowError(UnknownModeMessage(Settings.FEditType));
        return;
    }
    if (outcome != RunOutcome::Done)
        return;
    if (QProgressBar* bar = mainProgress())
        bar->hide();
    setStatus(ChildHost::StatusPanel::Text, kGeneratedStatus);
    // The prefix and key this table was generated with are its own from now on.
    MessageBoxes::Guard([this] {
        const QString table = shownTable_.isEmpty() ? Settings.FEditTable : shownTable_;
        SaveTableChoices(SettingsFile(), table, Settings.FEditClassName, Key.KeyText);
    });
    if (!ctx.WriteBacksLeftAlone.isEmpty())
        MessageBoxes::ShowInformation(WriteBacksLeftAloneMessage(ctx.WriteBacksLeftAlone));
    if (ctx.CurrentRow >= 0 && ctx.CurrentRow < Rows.size()) {
        const int column =
            GridColumn->currentIndex().isValid() ? GridColumn->currentIndex().column() : int(ColumnGridModel::ColTitle);
        GridColumn->setCurrentIndex(GridModel->index(int(ctx.CurrentRow), column));
    }
}

// ---------------------------------------------------------------- panes

CodePane* TFm_Code::Pane(const QString& objectName) const
{
    for (CodePane* pane : panes_) {
        if (pane->objectName() == objectName)
            return pane;
    }
    return nullptr;
}

bool TFm_Code::HasUnkeptEdits() const
{
    for (const CodePane* pane : panes_) {
        if (pane->HasEdits())
            return true;
    }
    return false;
}

void TFm_Code::showEdited()
{
    // The title names the table read into the window, then the edit mark.
    const QString title = shownTable_.isEmpty() ? Caption : Caption + QStringLiteral(" - ") + shownTable_;
    setWindowTitle(HasUnkeptEdits() ? title + QLatin1Char('*') : title);
}

bool TFm_Code::confirmClose()
{
    if (!HasUnkeptEdits())
        return true;
    const QString table = shownTable_.isEmpty() ? Settings.FEditTable : shownTable_;
    const QString what = table.isEmpty() ? QStringLiteral("生成的代码 (保存即写入项目)")
                                         : QStringLiteral("表 %1 生成的代码 (保存即写入项目)").arg(table);
    switch (MessageBoxes::AskUnsaved(what)) {
    case MessageBoxes::UnsavedAnswer::Save:
        WriteProject();
        return !HasUnkeptEdits();
    case MessageBoxes::UnsavedAnswer::Discard:
        return true;
    case MessageBoxes::UnsavedAnswer::KeepEditing:
        break;
    }
    return false;
}

bool TFm_Code::ConfirmDiscardEdits()
{
    return !HasUnkeptEdits() || MessageBoxes::AskOkCancel(DiscardEditsQuestion, DiscardEditsCaption);
}

bool TFm_Code::startFind()
{
    QWidget* page = PageControl->currentWidget();
    auto* pane = qobject_cast<CodePane*>(page);
    if (auto* shared = qobject_cast<QSplitter*>(page); !pane && shared) // a tab of several panes: the first
        pane = qobject_cast<CodePane*>(shared->widget(0));
    if (!pane)
        return false;
    FindBarCode->Open(pane);
    return true;
}

QString TFm_Code::windowListCaption() const
{
    // The title names the table once one is read; before, the table typed.
    if (!shownTable_.isEmpty() || Settings.FEditTable.isEmpty())
        return windowTitle();
    return windowTitle() + QStringLiteral(" - ") + Settings.FEditTable;
}

void TFm_Code::WriteProject()
{
    if (busy_ || !CheckPendingPath())
        return;
    for (const QString& name : ProjectCommands::WriteProject(*this)) {
        if (CodePane* pane = Pane(name))
            pane->MarkKept();
    }
}

void TFm_Code::ExportAll()
{
    if (busy_ || !CheckPendingPath())
        return;
    if (ProjectCommands::ExportAll(*this)) {
        for (CodePane* pane : panes_)
            pane->MarkKept();
    }
}

QMap<QString, QString> TFm_Code::PaneTexts() const
{
    QMap<QString, QString> texts;
    for (const CodePane* pane : panes_)
        texts.insert(pane->objectName(), pane->PaneText());
    return texts;
}

void TFm_Code::closeEvent(QCloseEvent* event)
{
    // A read or run in progress keeps the window (its state is in use).
    if (busy_ || !confirmClose()) {
        event->ignore();
        return;
    }
    closing_ = true;
    // Nothing typed into the grid is lost with the window.
    MessageBoxes::Guard([this] { StorePendingEdit(); });
    QWidget::closeEvent(event);
}
