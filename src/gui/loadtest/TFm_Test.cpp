/*
 * Lets the user edit a load-test plan (name, URL and parameter rows held through store_), run it
 * with a chosen thread count through a TLoadTestSession, and watch the run as it goes. The
 * constructor builds the plan, monitor and result panels, binds one action to each tester-bar
 * command, starts a 100 ms log timer, arms a 3 s monitor timer and subscribes to the publisher's
 * snapshots. During a run, showFigures turns each snapshot into rates, percentiles, chart samples
 * and the error breakdown, while drainLogs moves queued log lines into the two views and shows the
 * final figures once the session is no longer active. PlanEdited drives the title's star, the
 * close question and the save paths. The tester bar is reachable only between activated and
 * deactivated; bar_ is null at other times, and every use checks it.
 */
#include "TFm_Test.h"

#include "PlanParamModel.h"
#include "RunChart.h"
#include "RunStatsDisplay.h"
#include "RunStatsPublisher.h"
#include "TesterBar.h"
#include "TesterCommands.h"
#include "core/base/AppError.h"
#include "core/base/SettingsFile.h"
#include "core/loadtest/HostResolver.h"
#include "core/loadtest/LocustScript.h"
#include "core/loadtest/RunCsv.h"
#include "core/loadtest/RunFigures.h"
#include "core/loadtest/ThreadSettings.h"
#include "gui/frame/GridTabKeys.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/frame/RowIndicator.h"
#include "gui/frame/TargetConnection.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Interval of Timer, whose ticks go through TimerTimer to monitorTick and refresh the three
// session status labels.
constexpr int kMonitorIntervalMs = 3000;
// Log timer interval while no lines are waiting; drainLogs switches to kLogBacklogIntervalMs while
// some are.
constexpr int kLogIntervalMs = 100;
// Lines still to be shown are appended for at most this long per tick, and
// the next tick then comes sooner: laying out a thousand lines at once would
// hold the window for tens of milliseconds.
constexpr qint64 kLogSliceMs = 4;
// Lines joined into one appendPlainText call. Each view gets at least one chunk per tick, even
// once the slice is used up, so a backlog always shrinks.
constexpr int kLogChunkLines = 50;
// Interval used while lines are still pending after a tick, so a backlog of 1,000 result lines
// drains in about 20 short ticks rather than one long one.
constexpr int kLogBacklogIntervalMs = 15;

// With a buddy, the label's mnemonic moves focus to that field. Without one (e.g. the trailing
// text after the success box) it is a plain label.
QLabel* Caption(const QString& text, QWidget* parent, QWidget* buddy = nullptr)
{
    auto* label = new QLabel(text, parent);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// The accessible name is given separately because callers pass the caption text, which screen
// readers announce for the field; maxLength caps what can be typed or pasted.
QLineEdit* Box(const char* name, const QString& accessibleName, int maxLength, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(accessibleName);
    box->setMaxLength(maxLength);
    return box;
}

// Labels get object names so they can be found by name later; the text is only the starting text.
QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// Returns a reference to a function-local static, so assigning a new function replaces the dialog
// for every window. An empty result means the user cancelled, and ActionExportExecute then does
// nothing.
std::function<QString(QWidget*)>& TFm_Test::ExportFileChooser()
{
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("导出结果"), QStringLiteral("压力测试结果.csv"),
                                            QStringLiteral("CSV 文件 (*.csv)"));
    };
    return chooser;
}

// Like ExportFileChooser, but the caller passes the suggested file name, e.g. "plan.py" for a plan
// with no name.
std::function<QString(QWidget*, const QString&)>& TFm_Test::LocustFileChooser()
{
    static std::function<QString(QWidget*, const QString&)> chooser = [](QWidget* parent, const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("导出 Locust 脚本"), suggested,
                                            QStringLiteral("Python 文件 (*.py)"));
    };
    return chooser;
}

// The order matters. The actions exist before anything can call updateActions, the widgets exist
// before display_ takes two of them, and FormCreate runs before the monitor timer starts.
TFm_Test::TFm_Test(ChildHost* host, RunStatsPublisher* runs, QWidget* parent) : QWidget(parent), host_(host)
{
    setObjectName(QStringLiteral("Fm_Test"));
    setWindowTitle(QStringLiteral("压力测试"));

    // With a publisher, the session writes into the same statistics the publisher snapshots every
    // 500 ms. Without one, it gets statistics that nobody publishes, and showFigures is never
    // connected.
    session_ = std::make_unique<TLoadTestSession>(runs ? runs->SharedStats() : std::make_shared<TRunStats>());

    // Named after the bar buttons they drive.
    namespace C = TesterCommands;
    ActionStartThread = CommandAction(this, C::StartThread, &TFm_Test::ActionStartThreadExecute);
    ActionStopThread = CommandAction(this, C::StopThread, &TFm_Test::ActionStopThreadExecute);
    ActionSavePlan = CommandAction(this, C::SavePlan, &TFm_Test::ActionSavePlanExecute);
    ActionNewPlan = CommandAction(this, C::NewPlan, &TFm_Test::ActionNewPlanExecute);
    ActionSaveAsPlan = CommandAction(this, C::SaveAsPlan, &TFm_Test::ActionSaveAsPlanExecute);
    ActionDeletePlan = CommandAction(this, C::DeletePlan, &TFm_Test::ActionDeletePlanExecute);
    ActionExport = CommandAction(this, C::Export, &TFm_Test::ActionExportExecute);
    ActionLocust = CommandAction(this, C::Locust, &TFm_Test::ActionLocustExecute);

    // Creates every widget, including LabelMaxTimer and LabelMinTimer, which RunStatsDisplay needs
    // below.
    buildWindow();

    // Created but not started here: it starts only after FormCreate, and only if the first monitor
    // tick did not switch the monitor off.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kMonitorIntervalMs);
    connect(Timer, &QTimer::timeout, this, &TFm_Test::TimerTimer);
    // Runs for the window's whole life, also with no run, because pending lines and the end of a
    // run are both handled by drainLogs.
    logTimer_ = new QTimer(this);
    logTimer_->setInterval(kLogIntervalMs);
    connect(logTimer_, &QTimer::timeout, this, &TFm_Test::drainLogs);
    logTimer_->start();

    // Must follow buildWindow, since it takes the two latency labels built by buildMonitorPanel.
    display_ = new RunStatsDisplay(host, runs, this, LabelMaxTimer, LabelMinTimer);
    // The subscription ends when this window is destroyed, so a late snapshot never reaches a dead
    // window.
    if (runs)
        runs->OnPublished(this, [this](const TRunStatsSnapshot& stats) { showFigures(stats); });

    // Guard shows a failure of loading settings, plans or the first monitor tick in an error box
    // instead of letting it leave the constructor.
    MessageBoxes::Guard([this] { FormCreate(); });
    // monitorOff_ is set by the first tick when the session rights are missing; the timer then
    // never starts.
    if (!monitorOff_)
        Timer->start();
    // Sets the first enabled states, for the empty plan FormCreate opened (or for no plan, if it
    // failed).
    updateActions();
}

// Stops the workers and drops the sink, so no lines are queued for a window that is gone.
TFm_Test::~TFm_Test()
{
    stopRun();
}

void TFm_Test::FormCreate()
{
    // The thread count and success text come back as they were last saved by
    // ActionStartThreadExecute.
    const ThreadSettings settings = LoadThreadSettings(SettingsFile());
    threadCount_ = settings.ThreadCount();
    TextSuccess->setText(settings.SuccessText);
    // Cleared first so that, if OpenTestQuery throws, no stale names remain.
    FPlanList.clear();
    // An empty name opens an empty plan, so a new window starts with nothing in it.
    OpenTestQuery(QString());
    OpenPlanList();
    // The first monitor tick runs at once rather than 3 s later; a no-rights error thrown from it
    // reaches the Guard around FormCreate.
    monitorTick();
}

// ---------------------------------------------------------------- layout

void TFm_Test::buildWindow()
{
    // Plan editor on the left and monitor on the right, sharing the width 2:3.
    auto* top = new QSplitter(Qt::Horizontal);
    top->addWidget(buildPlanPanel());
    top->addWidget(buildMonitorPanel());
    top->setStretchFactor(0, 2);
    top->setStretchFactor(1, 3);

    // The top pair sits above the result panel, sharing the height 3:2.
    auto* rows = new QSplitter(Qt::Vertical, this);
    rows->addWidget(top);
    rows->addWidget(buildResultPanel());
    rows->setStretchFactor(0, 3);
    rows->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    // Said once, without a modal box, while the target connection is lost.
    ConnectionBanner = new QFrame(this);
    ConnectionBanner->setObjectName(QStringLiteral("ConnectionBanner"));
    ConnectionBanner->setStyleSheet(
        QStringLiteral("#ConnectionBanner { background: #fff4ce; border: 1px solid #e0b84c; }"));
    auto* banner = new QHBoxLayout(ConnectionBanner);
    banner->setContentsMargins(8, 4, 8, 4);
    // The same text goes to the status bar in showConnectionLost, so banner and status bar say the
    // same thing.
    auto* bannerText = new QLabel(kConnectionLostText, ConnectionBanner);
    bannerText->setObjectName(QStringLiteral("ConnectionBannerText"));
    bannerText->setWordWrap(true);
    ButtonReconnect = new QPushButton(QStringLiteral("重新连接"), ConnectionBanner);
    ButtonReconnect->setObjectName(QStringLiteral("ButtonReconnect"));
    banner->addWidget(bannerText, 1);
    banner->addWidget(ButtonReconnect);
    // Tries to connect (any error in a box), then runs a monitor tick at once. If the connection
    // is back, that tick hides the banner; if not, the banner stays, with no wait for the next 3 s
    // tick.
    connect(ButtonReconnect, &QPushButton::clicked, this, [this] {
        MessageBoxes::Guard([] { CallStartConnection(); });
        TimerTimer();
    });
    ConnectionBanner->hide();
    layout->addWidget(ConnectionBanner);
    // Hidden until sayOutcome first shows it; after that it stays with the last outcome's text.
    LabelOutcome = new QLabel(this);
    LabelOutcome->setObjectName(QStringLiteral("LabelOutcome"));
    LabelOutcome->setWordWrap(true);
    LabelOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelOutcome->hide();
    layout->addWidget(LabelOutcome);
    layout->addWidget(rows);
}

// Acts only on a change of state. While the connection stays lost, each 3 s tick does nothing
// here, and the reconnected text reaches the status bar only after a lost-to-connected change.
void TFm_Test::showConnectionLost(bool lost)
{
    if (lost == connectionLost_)
        return;
    connectionLost_ = lost;
    ConnectionBanner->setVisible(lost);
    // The host may be null; the banner still shows.
    if (host_)
        host_->SetWindowStatusText(this, ChildHost::StatusPanel::Text,
                                   lost ? kConnectionLostText : QStringLiteral("已重新连接到数据库."));
}

// The text also becomes the label's accessible name, so assistive tools read the outcome and not
// an older one.
void TFm_Test::sayOutcome(const QString& text)
{
    LabelOutcome->setText(text);
    LabelOutcome->setAccessibleName(text);
    LabelOutcome->show();
    if (host_)
        host_->SetWindowStatusText(this, ChildHost::StatusPanel::Text, text);
}

QWidget* TFm_Test::buildPlanPanel()
{
    auto* panel = new QGroupBox(QStringLiteral("场景计划"));
    panel->setObjectName(QStringLiteral("GroupPlan"));
    auto* grid = new QGridLayout(panel);

    // The name box allows 255 characters, the URL box 4000.
    DBTextEditName = Box("DBTextEditName", QStringLiteral("1. 计划名称:"), 255, panel);
    DBTextEditURL = Box("DBTextEditURL", QStringLiteral("2. 请求地址:"), 4000, panel);
    grid->addWidget(Caption(QStringLiteral("1. 计划名称:"), panel, DBTextEditName), 0, 0);
    grid->addWidget(DBTextEditName, 0, 1, 1, 5);
    grid->addWidget(Caption(QStringLiteral("2. 请求地址:"), panel, DBTextEditURL), 1, 0);
    grid->addWidget(DBTextEditURL, 1, 1, 1, 5);
    // Each keystroke re-evaluates the enabled actions and the title's star through updateActions.
    connect(DBTextEditName, &QLineEdit::textChanged, this, &TFm_Test::updateActions);
    connect(DBTextEditURL, &QLineEdit::textChanged, this, &TFm_Test::updateActions);

    params_ = new PlanParamModel(&store_, this);
    GridParams = new QTableView(panel);
    GridParams->setObjectName(QStringLiteral("GridParams"));
    GridParams->setAccessibleName(QStringLiteral("3. Post参数:"));
    GridParams->setModel(params_);
    GridParams->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridParams->setSelectionMode(QAbstractItemView::SingleSelection);
    // The value column takes all spare width; the name column starts at 160 px.
    GridParams->horizontalHeader()->setSectionResizeMode(PlanParamModel::ColValue, QHeaderView::Stretch);
    GridParams->setColumnWidth(PlanParamModel::ColName, 160);
    InstallRowIndicator(GridParams);
    LetTabLeaveGridAtItsEnds(GridParams);
    // A child of the viewport, so it lies over the cell area only. Disabled so it is drawn greyed.
    GridEmptyText = new QLabel(QStringLiteral("无参数"), GridParams->viewport());
    GridEmptyText->setObjectName(QStringLiteral("GridEmptyText"));
    GridEmptyText->setAlignment(Qt::AlignCenter);
    GridEmptyText->setEnabled(false);
    // The empty text covers the whole viewport (centred in it), also after
    // every resize: the grid has its final size only once the window shows.
    const auto placeEmptyText = [this] {
        GridEmptyText->setGeometry(GridParams->viewport()->rect());
        GridEmptyText->setVisible(params_->rowCount() == 0);
    };
    // Every change in row count re-checks whether the grid is empty. Size changes of the viewport
    // are handled in eventFilter.
    connect(params_, &QAbstractItemModel::modelReset, this, placeEmptyText);
    connect(params_, &QAbstractItemModel::rowsInserted, this, placeEmptyText);
    connect(params_, &QAbstractItemModel::rowsRemoved, this, placeEmptyText);
    // Adding, removing or reloading rows can change PlanEdited, so the title's star is recomputed.
    connect(params_, &QAbstractItemModel::modelReset, this, &TFm_Test::showPlanEdited);
    connect(params_, &QAbstractItemModel::rowsInserted, this, &TFm_Test::showPlanEdited);
    connect(params_, &QAbstractItemModel::rowsRemoved, this, &TFm_Test::showPlanEdited);
    // Lets eventFilter keep the empty text's geometry in step with the viewport.
    GridParams->viewport()->installEventFilter(this);

    auto* append = new QToolButton(panel);
    append->setObjectName(QStringLiteral("GridNavigatorAppend"));
    append->setText(QStringLiteral("新增"));
    auto* remove = new QToolButton(panel);
    remove->setObjectName(QStringLiteral("GridNavigatorDelete"));
    remove->setText(QStringLiteral("删除"));
    // Appends an empty row, makes it current and opens its name cell for typing; Append returns
    // the new row's index.
    connect(append, &QToolButton::clicked, this, [this] {
        MessageBoxes::Guard([this] {
            const int row = params_->Append(QString(), QString(), false);
            const QModelIndex cell = params_->index(row, PlanParamModel::ColName);
            GridParams->setCurrentIndex(cell);
            GridParams->edit(cell);
        });
    });
    // Does nothing when no row is current. The reference capture is used only while Guard runs the
    // lambda, within this call.
    connect(remove, &QToolButton::clicked, this, [this] {
        const QModelIndex current = GridParams->currentIndex();
        if (current.isValid())
            MessageBoxes::Guard([&] { params_->Remove(current.row()); });
    });
    auto* navigator = new QHBoxLayout;
    navigator->addWidget(append);
    navigator->addWidget(remove);
    navigator->addStretch();

    grid->addWidget(Caption(QStringLiteral("3. Post参数:"), panel, GridParams), 2, 0, Qt::AlignTop);
    grid->addWidget(GridParams, 2, 1, 1, 5);
    grid->addLayout(navigator, 3, 1, 1, 5);

    TextEditParamName = Box("TextEditParamName", QStringLiteral("参数名称:"), 255, panel);
    TextEditParamValue = Box("TextEditParamValue", QStringLiteral("参数值:"), 4000, panel);
    CheckBoxAuto = new QCheckBox(QStringLiteral("随后自动增长"), panel);
    CheckBoxAuto->setObjectName(QStringLiteral("CheckBoxAuto"));
    ButtonAdd = new QToolButton(panel);
    ButtonAdd->setObjectName(QStringLiteral("ButtonAdd"));
    ButtonAdd->setText(QStringLiteral("添加参数"));
    connect(ButtonAdd, &QToolButton::clicked, this, [this] { MessageBoxes::Guard([this] { ButtonAddClick(); }); });
    // Enter in the value box acts as the Add button, so a whole pair can be added from the
    // keyboard.
    connect(TextEditParamValue, &QLineEdit::returnPressed, ButtonAdd, &QToolButton::click);
    grid->addWidget(Caption(QStringLiteral("参数名称:"), panel, TextEditParamName), 4, 0);
    grid->addWidget(TextEditParamName, 4, 1);
    grid->addWidget(Caption(QStringLiteral("参数值:"), panel, TextEditParamValue), 4, 2);
    grid->addWidget(TextEditParamValue, 4, 3);
    grid->addWidget(CheckBoxAuto, 4, 4);
    grid->addWidget(ButtonAdd, 4, 5);
    // Of the four columns holding fields in row 4, the value box (column 3) widens twice as fast
    // as the name box (column 1).
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    // The parameter grid takes all spare height of the panel.
    grid->setRowStretch(2, 1);
    return panel;
}

QWidget* TFm_Test::buildMonitorPanel()
{
    auto* panel = new QGroupBox(QStringLiteral("性能监控"));
    panel->setObjectName(QStringLiteral("GroupMonitor"));
    LabelMaxTimer = NamedLabel("LabelMaxTimer", QStringLiteral("最大耗时: 未知"), panel);
    LabelMinTimer = NamedLabel("LabelMinTimer", QStringLiteral("最小耗时: 未知"), panel);
    // Start with the texts sessionLabels_ holds now; monitorTick writes fresh ones into it and
    // copies them here.
    LabelStatus1 = NamedLabel("LabelStatus1", sessionLabels_.Status1, panel);
    LabelStatus2 = NamedLabel("LabelStatus2", sessionLabels_.Status2, panel);
    LabelStatus3 = NamedLabel("LabelStatus3", sessionLabels_.Status3, panel);
    // The texts for a run with no figures yet, reused at each start.
    LabelRate = NamedLabel("LabelRate", RateText({}), panel);
    LabelWallTime = NamedLabel("LabelWallTime", WallTimeText(0), panel);
    LabelPercentiles = NamedLabel("LabelPercentiles", PercentilesText({}), panel);
    LabelRunState = NamedLabel("LabelRunState", QString(), panel);
    LabelErrors = NamedLabel("LabelErrors", QString(), panel);
    LabelErrors->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelErrors->setWordWrap(true);
    LabelErrors->setStyleSheet(QStringLiteral("color: #a4262c"));
    // Hidden until showBreakdown has at least one line to show.
    LabelErrors->hide();

    auto* figures = new QGridLayout;
    figures->addWidget(LabelMaxTimer, 0, 0);
    figures->addWidget(LabelMinTimer, 1, 0);
    figures->addWidget(LabelWallTime, 2, 0);
    figures->addWidget(LabelRate, 3, 0);
    figures->addWidget(LabelPercentiles, 4, 0, 1, 2);
    figures->addWidget(LabelStatus1, 0, 1);
    figures->addWidget(LabelStatus2, 1, 1);
    figures->addWidget(LabelStatus3, 2, 1);
    figures->addWidget(LabelRunState, 3, 1);
    figures->addWidget(LabelErrors, 5, 0, 1, 2);
    figures->setColumnStretch(0, 1);
    figures->setColumnStretch(1, 1);

    // The chart takes all spare height below the figures.
    Chart = new RunChart(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(figures);
    layout->addWidget(Chart, 1);
    return panel;
}

QWidget* TFm_Test::buildResultPanel()
{
    auto* panel = new QGroupBox(QStringLiteral("测试结果"));
    panel->setObjectName(QStringLiteral("GroupResult"));
    // Allows up to 32767 characters.
    TextSuccess = Box("TextSuccess", QStringLiteral("成功字符"), 32767, panel);
    TextSuccess->setMinimumWidth(220);
    LogsCheckBox = new QCheckBox(QStringLiteral("不输入日志"), panel);
    LogsCheckBox->setObjectName(QStringLiteral("LogsCheckBox"));
    // A checked box turns the result log off. The change reaches the current run's sink at once; a
    // new run's sink reads the box when it starts; with no run it only affects the next start.
    connect(LogsCheckBox, &QCheckBox::toggled, this, [this](bool off) {
        if (sink_)
            sink_->SetResultLogEnabled(!off);
    });
    auto* header = new QHBoxLayout;
    header->addWidget(Caption(QStringLiteral("含"), panel, TextSuccess));
    header->addWidget(TextSuccess);
    header->addWidget(Caption(QStringLiteral("字符表示成功."), panel));
    header->addSpacing(24);
    header->addWidget(LogsCheckBox);
    header->addStretch();

    // Every log view is read-only, never wraps, and always shows its vertical scroll bar.
    const auto logView = [panel](const char* name, const QString& accessibleName) {
        auto* view = new QPlainTextEdit(panel);
        view->setObjectName(QString::fromLatin1(name));
        view->setAccessibleName(accessibleName);
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return view;
    };
    EditLog = logView("EditLog", QStringLiteral("测试结果"));
    SysMemo = logView("SysMemo", QStringLiteral("测试日志"));
    LogTabs = new QTabWidget(panel);
    LogTabs->setObjectName(QStringLiteral("LogTabs"));
    LogTabs->addTab(EditLog, QStringLiteral("测试结果    "));
    LogTabs->addTab(SysMemo, QStringLiteral("测试日志    "));

    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(header);
    layout->addWidget(LogTabs, 1);
    return panel;
}

// ---------------------------------------------------------------- ribbon

BarActions TFm_Test::barActions() const
{
    namespace C = TesterCommands;
    // Pairs each of the eight bar commands, by name, with the action built for it in the
    // constructor.
    return {{C::StartThread.name(), ActionStartThread}, {C::StopThread.name(), ActionStopThread},
            {C::SavePlan.name(), ActionSavePlan},       {C::DeletePlan.name(), ActionDeletePlan},
            {C::NewPlan.name(), ActionNewPlan},         {C::SaveAsPlan.name(), ActionSaveAsPlan},
            {C::Export.name(), ActionExport},           {C::Locust.name(), ActionLocust}};
}

void TFm_Test::activated(BarBinding& bar)
{
    // Null when the bound bar is not a tester bar; bar_ is then null too, and no bar code runs.
    auto* tester = bar.as<TesterBar>();
    bar_ = tester;
    if (!tester)
        return;
    // Set before the valueChanged connection below, so restoring the value does not write back
    // into threadCount_.
    tester->EditThread->setValue(threadCount_);
    {
        // The history box shows what it showed when this window was last
        // active (a fresh window: nothing).
        const QSignalBlocker block(tester->ComboBoxPlan);
        tester->ComboBoxPlan->setEditText(planBoxShown_);
    }
    // Refills the list with the plan names last loaded, keeping the text restored just above.
    fillPlanBox();
    // The spin box writes straight into threadCount_; clamping is done only by SetThreadCount.
    bar.connect(tester->EditThread, &QSpinBox::valueChanged, this, [this](int value) { threadCount_ = value; });
    // A name chosen from the list, or typed and ended with Enter or by
    // leaving the box, opens that plan (an empty or unknown name: an empty
    // plan). Enter on a listed name reports both; it opens once.
    bar.connect(tester->ComboBoxPlan, &QComboBox::textActivated, this, &TFm_Test::ComboBoxPlanCurChange);
    if (QLineEdit* edit = tester->ComboBoxPlan->lineEdit()) {
        QComboBox* box = tester->ComboBoxPlan;
        // Enter on a listed name is reported here and through textActivated. Whichever comes
        // second finds planBoxText_ already equal to the text and opens nothing.
        bar.connect(edit, &QLineEdit::returnPressed, this, [this, box] { planBoxLeft(box->currentText()); });
        // Leaving the box counts however its text came in (typed, pasted or
        // set by an assistive tool); opening its own list does not.
        bar.filterEvents(edit, this);
    }
}

// Opens the plan only when the text differs from the last one opened. Leaving the box without
// changing it opens nothing.
void TFm_Test::planBoxLeft(const QString& text)
{
    if (text != planBoxText_)
        ComboBoxPlanCurChange(text);
}

void TFm_Test::fillPlanBox()
{
    // The history box takes the plan names as they were last loaded; what it
    // shows as its text stays.
    if (!bar_)
        return;
    // Signals are blocked so that clearing and refilling the list cannot report a choice and open
    // a plan.
    QComboBox* box = bar_->ComboBoxPlan;
    const QSignalBlocker block(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(FPlanList);
    // No list item is left selected, then the text shown before the refill is put back.
    box->setCurrentIndex(-1);
    box->setEditText(text);
}

// Remembers the box's text for the next activation, and drops the bar so nothing uses it while
// another window is active.
void TFm_Test::deactivated()
{
    if (bar_)
        planBoxShown_ = bar_->ComboBoxPlan->currentText();
    bar_ = nullptr;
}

// Clamps into the allowed range, e.g. 0 becomes kMinThreads. The bar's spin box follows, which
// through its connection sets threadCount_ to the same value.
void TFm_Test::SetThreadCount(int count)
{
    threadCount_ = std::clamp(count, kMinThreads, kMaxThreads);
    if (bar_)
        bar_->EditThread->setValue(threadCount_);
}

// planBoxText_ is set before the open. A name whose open fails counts as opened, so leaving the
// box again does not retry it.
void TFm_Test::ComboBoxPlanCurChange(const QString& text)
{
    planBoxText_ = text;
    MessageBoxes::Guard([&] { OpenTestQuery(text); });
}

// Never consumes an event: both cases only react, then pass the event on.
bool TFm_Test::eventFilter(QObject* watched, QEvent* event)
{
    if (GridParams && watched == GridParams->viewport() && event->type() == QEvent::Resize)
        GridEmptyText->setGeometry(GridParams->viewport()->rect());
    // Focus lost to the combo box's own list popup is not leaving the box.
    if (bar_ && watched == bar_->ComboBoxPlan->lineEdit() && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        planBoxLeft(bar_->ComboBoxPlan->currentText());
    return QWidget::eventFilter(watched, event);
}

// Returns true when the caller may go on and discard the current plan. Save answers true only if
// the save left nothing unsaved: a failed save, or one cancelled at the rename question, keeps the
// plan open.
bool TFm_Test::confirmClose()
{
    if (!PlanEdited())
        return true;
    const QString name = DBTextEditName->text();
    // A plan with no name is named by a generic text in the question.
    const QString what = name.isEmpty() ? QStringLiteral("新计划") : QStringLiteral("计划 \"%1\"").arg(name);
    switch (MessageBoxes::AskUnsaved(what)) {
    case MessageBoxes::UnsavedAnswer::Save:
        MessageBoxes::Guard([this] { ActionSavePlanExecute(); });
        return !PlanEdited();
    case MessageBoxes::UnsavedAnswer::Discard:
        return true;
    case MessageBoxes::UnsavedAnswer::KeepEditing:
        break;
    }
    return false;
}

void TFm_Test::closeEvent(QCloseEvent* event)
{
    // An ignored close event keeps the window open.
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    // The run is stopped and the plan list emptied only once the close is agreed.
    stopRun();
    if (bar_)
        bar_->ComboBoxPlan->clear();
    FPlanList.clear();
    QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- plans

void TFm_Test::OpenTestQuery(const QString& planName)
{
    // The store returns the plan and its parameter rows together; an empty or unknown name gives
    // no plan.
    showPlan(store_.OpenTestQuery(planName));
}

// With no plan, the name and URL boxes are emptied. Resetting the model also triggers the
// empty-text check and the title update through the model signals.
void TFm_Test::showPlan(const TOpenedPlan& opened)
{
    plan_ = opened.Plan;
    DBTextEditName->setText(plan_ ? plan_->PLANNAME : QString());
    DBTextEditURL->setText(plan_ ? plan_->URL : QString());
    params_->Reset(opened.Params);
    updateActions();
}

// Only reloads the names; they reach the bar's box through fillPlanBox.
void TFm_Test::OpenPlanList()
{
    FPlanList = store_.OpenPlanList();
}

// A pair needs a name; the value may be empty.
void TFm_Test::ButtonAddClick()
{
    if (TextEditParamName->text().isEmpty())
        return;
    // The new row becomes current, the inputs and the auto box are reset, and focus returns to the
    // name box for the next pair.
    const int row = params_->Append(TextEditParamName->text(), TextEditParamValue->text(), CheckBoxAuto->isChecked());
    GridParams->setCurrentIndex(params_->index(row, PlanParamModel::ColName));
    TextEditParamName->clear();
    TextEditParamValue->clear();
    CheckBoxAuto->setChecked(false);
    TextEditParamName->setFocus();
}

bool TFm_Test::PlanEdited() const
{
    // Read once; both branches below need it.
    const QList<TTestPlanParamRow> rows = params_->Rows();
    // A plan never saved counts as edited as soon as it has a name, a URL or any row.
    if (!plan_ || plan_->SAVE != 1)
        return !DBTextEditName->text().isEmpty() || !DBTextEditURL->text().isEmpty() || !rows.isEmpty();
    // A saved plan is edited when its name or URL box differs from what was saved. Example: saved
    // plan "A" whose URL box was changed gives true.
    if (DBTextEditName->text() != plan_->PLANNAME || DBTextEditURL->text() != plan_->URL)
        return true;
    // Parameter edits are stored as they are made; parameters added since
    // the save belong to no plan until the next save.
    for (const TTestPlanParamRow& row : rows) {
        // A row with an empty PID was added since the save. E.g. saved plan with two rows plus one
        // appended gives true.
        if (row.PID.toString().isEmpty())
            return true;
    }
    return false;
}

// The title names the plan as loaded or saved, with a star while PlanEdited holds, e.g. saved plan
// "A" with a changed URL shows " - A*".
void TFm_Test::showPlanEdited()
{
    // The title names the open plan, as saved (the name box may hold an edit).
    QString title = QStringLiteral("压力测试");
    if (plan_ && !plan_->PLANNAME.isEmpty())
        title += QStringLiteral(" - ") + plan_->PLANNAME;
    setWindowTitle(PlanEdited() ? title + QLatin1Char('*') : title);
}

void TFm_Test::ActionNewPlanExecute()
{
    // Asks first, so unsaved edits are saved, discarded or kept before the plan is replaced.
    if (!confirmClose())
        return;
    // Cleared so that typing the old plan's name into the bar again opens it.
    planBoxText_.clear();
    if (bar_) {
        // Blocked so emptying the box does not report a change.
        const QSignalBlocker block(bar_->ComboBoxPlan);
        bar_->ComboBoxPlan->setEditText(QString());
    }
    OpenTestQuery(QString());
    DBTextEditName->setFocus();
}

void TFm_Test::ActionSaveAsPlanExecute()
{
    const QString name =
        MessageBoxes::AskText(QStringLiteral("新计划的名称:"), QStringLiteral("另存为"), DBTextEditName->text());
    // Null means the dialog was cancelled; an empty but non-null name goes on so savePlanAs can
    // report it.
    if (name.isNull())
        return;
    savePlanAs(name);
}

// Returns false without saving for an empty name or one the store already lists, checked against a
// fresh list rather than FPlanList.
bool TFm_Test::savePlanAs(const QString& name)
{
    if (name.isEmpty()) {
        MessageBoxes::ShowInformation(QStringLiteral("请填写新计划的名称."), QStringLiteral("提示..."));
        return false;
    }
    if (store_.OpenPlanList().contains(name)) {
        MessageBoxes::ShowInformation(QStringLiteral("已有名为 \"%1\" 的计划, 请换一个名称.").arg(name),
                                      QStringLiteral("提示..."));
        return false;
    }
    // A copy of the plan and its parameters: the plan it came from keeps
    // its name, URL and parameter rows.
    TTestPlanRow plan;
    plan.PLANNAME = name;
    plan.URL = DBTextEditURL->text();
    QList<TTestPlanParamRow> params = params_->Rows();
    // The copied rows keep no ID or PID of the source plan's rows.
    for (TTestPlanParamRow& p : params) {
        p.ID = 0;
        p.PID = QString();
    }
    // plan and params are used as they stand after SavePlan, both for plan_ and for the grid.
    store_.SavePlan(plan, params);
    plan_ = plan;
    {
        // Blocked so setting the name does not run updateActions before plan_ and the grid agree;
        // it runs once below.
        const QSignalBlocker block(DBTextEditName);
        DBTextEditName->setText(name);
    }
    params_->Reset(params);
    // The bar now names the new plan; recording it here keeps leaving the box from reopening it.
    planBoxText_ = name;
    OpenPlanList();
    fillPlanBox();
    if (bar_) {
        const QSignalBlocker block(bar_->ComboBoxPlan);
        bar_->ComboBoxPlan->setEditText(name);
    }
    updateActions();
    MessageBoxes::ShowInformation(QStringLiteral("已另存为计划 \"%1\".").arg(name), QStringLiteral("提示..."));
    return true;
}

void TFm_Test::ActionSavePlanExecute()
{
    // A saved plan whose name was changed: renamed, or kept beside a new one.
    if (plan_ && plan_->SAVE == 1 && DBTextEditName->text() != plan_->PLANNAME) {
        // Answer 0 renames (falls through to the save below with the same plan_), 1 saves a copy
        // under the new name, and a negative answer cancels.
        const int choice = MessageBoxes::AskChoice(
            QStringLiteral("计划 \"%1\" 的名称已改为 \"%2\". 重命名该计划, 还是另存为新计划 (原计划保留)?")
                .arg(plan_->PLANNAME, DBTextEditName->text()),
            QStringLiteral("保存计划"), {QStringLiteral("重命名"), QStringLiteral("另存为新计划")},
            QStringLiteral("取消"));
        if (choice < 0)
            return;
        if (choice == 1) {
            savePlanAs(DBTextEditName->text());
            return;
        }
    }
    // A plan never saved starts from a default row.
    TTestPlanRow plan = plan_.value_or(TTestPlanRow{});
    plan.PLANNAME = DBTextEditName->text();
    plan.URL = DBTextEditURL->text();
    QList<TTestPlanParamRow> params = params_->Rows();
    store_.SavePlan(plan, params);
    plan_ = plan;
    params_->Reset(params);
    // A plan saved under a new name is listed at once.
    OpenPlanList();
    fillPlanBox();
    updateActions();
    MessageBoxes::ShowInformation(QStringLiteral("保存成功!"), QStringLiteral("提示..."));
}

void TFm_Test::ActionDeletePlanExecute()
{
    // The question names the plan it deletes.
    QString question = QStringLiteral("是否确定删除当前测试计划!");
    if (plan_ && !plan_->PLANNAME.isEmpty())
        question += QStringLiteral("\n计划: \"%1\"").arg(plan_->PLANNAME);
    // Cancel deletes nothing.
    if (!MessageBoxes::AskOkCancel(question, QStringLiteral("提示")))
        return;
    // With no plan, ID 0 is passed together with the current rows.
    store_.DeletePlan(plan_ ? plan_->ID : 0, params_->Rows());
    // Afterwards the window shows an empty plan, and the bar's list no longer holds the deleted
    // name.
    showPlan(TOpenedPlan{});
    OpenPlanList();
    fillPlanBox();
}

// ---------------------------------------------------------------- runs

void TFm_Test::ActionStartThreadExecute()
{
    // The run plan is made from the URL box, the grid rows and the success text, not from the
    // stored plan.
    const TLoadTestPlan plan = TTestPlanStore::RunPlan(DBTextEditURL->text(), params_->Rows(), TextSuccess->text());
    // A run the workers could not make is refused before it: nothing is reset.
    if (const QString problem = TLoadTestSession::Problem(plan, threadCount_); !problem.isEmpty()) {
        MessageBoxes::ShowError(problem);
        return;
    }
    // Thread count and success text are saved only for a run that passed the check; FormCreate
    // reads them back next time.
    SaveThreadSettings(SettingsFile(), ThreadSettings{QString::number(threadCount_), TextSuccess->text()});

    // Lines of workers of an earlier run still under way go to the earlier
    // sink, which is dropped here: they never reach the emptied views.
    sink_ = std::make_shared<TQueuedLogSink>();
    sink_->SetResultLogEnabled(!LogsCheckBox->isChecked());
    session_->Engine().SetLogSink(sink_);
    pendingResult_.clear();
    pendingWorker_.clear();
    EditLog->clear();
    SysMemo->clear();

    // The breakdown restarts, reading records again from index 0.
    breakdown_.Clear();
    recordsSeen_ = 0;
    LabelErrors->clear();
    LabelErrors->hide();
    LabelWallTime->setText(WallTimeText(0));
    // showFigures and drainLogs act only while this is set; drainLogs clears it once the session
    // is no longer active.
    runShown_ = true;
    // Elapsed time since this start gives the seconds for rates and the wall time.
    runClock_.start();
    lastAnswerSeconds_ = 0;
    // Chart samples cover the change since the previous sample, so the counters restart at 0 with
    // the run.
    prevRequests_ = 0;
    prevSuccesses_ = 0;
    Chart->StartRun();
    LabelRate->setText(RateText({}));
    LabelPercentiles->setText(PercentilesText({}));

    // The host is looked up and the workers started off this thread; its
    // word comes back here (the session calls no more once it is destroyed
    // with this window, and a word still queued goes with the window).
    const int run = ++runNumber_;
    session_->Start(plan, threadCount_, [this, run](const QString& error) {
        // Queued to this window's thread, with this window as context, so a word arriving after
        // the window is gone is dropped.
        QMetaObject::invokeMethod(
            this, [this, run, error] { creationEnded(run, error); }, Qt::QueuedConnection);
    });
    // Shows the session's progress right away, before the first published snapshot.
    LabelRunState->setText(session_->ProgressText());
    updateActions();
}

// Re-enables the actions for the run's current state and shows an error the session reported, only
// for the newest start.
void TFm_Test::creationEnded(int run, const QString& error)
{
    if (run != runNumber_)
        return;
    updateActions();
    if (!error.isEmpty())
        MessageBoxes::ShowError(error);
}

void TFm_Test::ActionStopThreadExecute()
{
    // No new request goes out; those already sent are awaited and counted,
    // and the end shows what was really executed.
    session_->Stop();
    // While still active the progress text is shown; if the run is already over, drainLogs will
    // show its end.
    if (runShown_ && session_->Active())
        LabelRunState->setText(session_->ProgressText());
    updateActions();
}

void TFm_Test::stopRun()
{
    // Guards against a session that was never made.
    if (!session_)
        return;
    session_->Stop();
    // The engine keeps only a weak reference: lines of workers still running
    // are dropped from here on.
    sink_.reset();
}

bool TFm_Test::RunActive() const
{
    // Depends on session_ being set, which the constructor does before any caller can get here.
    return session_->Active();
}

namespace {

// Appends the oldest of `pending` to `view` for about kLogSliceMs, whole
// chunks at a time; the rest stays pending, in order.
void AppendSome(QPlainTextEdit* view, QStringList& pending, const QElapsedTimer& tick)
{
    // The first chunk is always taken; later ones only while the shared tick is under kLogSliceMs.
    // E.g. 120 pending and the slice used up after one chunk: 50 appended, 70 left.
    qsizetype taken = 0;
    while (taken < pending.size() && (taken == 0 || tick.elapsed() < kLogSliceMs)) {
        const qsizetype n = std::min<qsizetype>(kLogChunkLines, pending.size() - taken);
        view->appendPlainText(pending.mid(taken, n).join(QLatin1Char('\n')));
        taken += n;
    }
    // Removed in one step after appending, so the lines still pending keep their order.
    pending.remove(0, taken);
}

} // namespace

void TFm_Test::drainLogs()
{
    // One clock for both views: if the result log uses up the slice, the worker log gets only its
    // first chunk this tick.
    QElapsedTimer tick;
    tick.start();
    // With no sink (no run yet, or after stopRun) only lines already pending are shown.
    if (sink_) {
        TQueuedLogSink::Lines lines = sink_->Take();
        pendingResult_ += std::move(lines.result);
        pendingWorker_ += std::move(lines.worker);
    }
    AppendSome(EditLog, pendingResult_, tick);
    AppendSome(SysMemo, pendingWorker_, tick);
    // With lines left over the next tick comes sooner.
    logTimer_->setInterval(LogsPending() ? kLogBacklogIntervalMs : kLogIntervalMs);
    // The first tick after the session stops being active shows the end once, then clears
    // runShown_ so it is not shown again.
    if (runShown_ && !RunActive()) {
        // The run is over: its final figures and the spread of its answers.
        runShown_ = false;
        // The run's wall time, up to this first tick that sees it ended.
        lastAnswerSeconds_ = double(runClock_.nsecsElapsed()) / 1e9;
        const TRunStatsSnapshot stats = session_->Engine().Statistics();
        const std::vector<std::int64_t> latencies = session_->Engine().LatenciesMicros();
        // Rate and percentiles come from the final request count, all latencies and the wall time.
        const TRunFigures figures = RunFigures(stats.RequestCount, latencies, lastAnswerSeconds_);
        LabelRate->setText(RateText(figures));
        LabelWallTime->setText(WallTimeText(lastAnswerSeconds_));
        LabelPercentiles->setText(PercentilesText(figures));
        showBreakdown();
        LabelRunState->setText(session_->EndText());
        // A last chart sample covers the counts from the previous snapshot to the end.
        Chart->AddSample(
            SampleBetween(lastAnswerSeconds_, prevRequests_, prevSuccesses_, stats.RequestCount, stats.SuccessCount));
        prevRequests_ = stats.RequestCount;
        prevSuccesses_ = stats.SuccessCount;
        Chart->ShowHistogram(latencies);
    }
    // Runs every tick, so Stop is disabled and Export enabled soon after the run ends.
    updateActions();
}

void TFm_Test::showFigures(const TRunStatsSnapshot& stats)
{
    // Snapshots are ignored while no run is shown or the window is hidden; the previous counters
    // stay, so the next sample spans the gap.
    if (!runShown_ || !isVisible())
        return;
    const double seconds = double(runClock_.nsecsElapsed()) / 1e9;
    // The end is shown by drainLogs once it has the run's last figures.
    LabelRunState->setText(session_->ProgressText());
    const TRunFigures figures = RunFigures(stats.RequestCount, session_->Engine().LatenciesMicros(), seconds);
    LabelRate->setText(RateText(figures));
    LabelWallTime->setText(WallTimeText(seconds));
    LabelPercentiles->setText(PercentilesText(figures));
    showBreakdown();
    // The sample is the change from the previous snapshot, e.g. 100 then 160 requests gives 60 for
    // this interval.
    Chart->AddSample(SampleBetween(seconds, prevRequests_, prevSuccesses_, stats.RequestCount, stats.SuccessCount));
    prevRequests_ = stats.RequestCount;
    prevSuccesses_ = stats.SuccessCount;
}

void TFm_Test::showBreakdown()
{
    // Only the requests counted since the last look are read.
    const std::vector<TRequestRecord> fresh = session_->Engine().Stats()->RecordsFrom(recordsSeen_);
    // The next call reads from where this one stopped.
    recordsSeen_ += fresh.size();
    breakdown_.Add(fresh);
    const QStringList lines = breakdown_.Lines();
    // One line per breakdown entry; the label hides when there are none.
    LabelErrors->setText(lines.join(QLatin1Char('\n')));
    LabelErrors->setVisible(!lines.isEmpty());
}

void TFm_Test::ActionExportExecute()
{
    const std::vector<TRequestRecord> records = session_->Engine().Stats()->Records();
    // With no records there is nothing to export, and no dialog opens.
    if (records.empty())
        return;
    const QString path = ExportFileChooser()(this);
    if (path.isEmpty())
        return;
    // On failure the outcome is shown in the window and status bar, and the error is rethrown to
    // the caller.
    try {
        WriteRunCsv(path, records);
    } catch (const std::exception& e) {
        sayOutcome(QStringLiteral("没有导出结果: %1").arg(MessageBoxes::ErrorText(e)));
        throw;
    }
    // Reports how many rows went to which file, with the platform's path separators.
    sayOutcome(QStringLiteral("已导出 %1 行到 %2").arg(records.size()).arg(QDir::toNativeSeparators(path)));
}

void TFm_Test::ActionLocustExecute()
{
    const TLoadTestPlan plan = TTestPlanStore::RunPlan(DBTextEditURL->text(), params_->Rows(), TextSuccess->text());
    const QString planName = DBTextEditName->text();
    // Suggests the plan's name with ".py", or "plan.py" for a plan with no name.
    const QString path =
        LocustFileChooser()(this, (planName.isEmpty() ? QStringLiteral("plan") : planName) + QStringLiteral(".py"));
    if (path.isEmpty())
        return;
    TLocustScriptOptions options;
    options.Users = threadCount_;
    options.PlanName = planName;
    // Only the file's own name is passed to the script, not its folder.
    options.FileName = QFileInfo(path).fileName();
    try {
        // A failure is shown as the outcome, then rethrown like in ActionExportExecute.
        WriteLocustScript(path, plan, options);
    } catch (const std::exception& e) {
        sayOutcome(QStringLiteral("没有导出 Locust 脚本: %1").arg(MessageBoxes::ErrorText(e)));
        throw;
    }
    sayOutcome(QStringLiteral("已导出 Locust 脚本到 %1").arg(QDir::toNativeSeparators(path)));
}

// Start, save, save-as, delete and Locust need a name or a URL; parameter rows alone do not count.
void TFm_Test::updateActions()
{
    const bool hasPlan = !DBTextEditName->text().isEmpty() || !DBTextEditURL->text().isEmpty();
    ActionStartThread->setEnabled(hasPlan);
    ActionSavePlan->setEnabled(hasPlan);
    ActionSaveAsPlan->setEnabled(hasPlan);
    ActionDeletePlan->setEnabled(hasPlan);
    ActionLocust->setEnabled(hasPlan);
    const bool active = RunActive();
    ActionStopThread->setEnabled(active);
    // Export only between runs and only once the engine has counted at least one request.
    ActionExport->setEnabled(!active && session_->Engine().Statistics().RequestCount > 0);
    // Every change of plan or run state also refreshes the title's star.
    showPlanEdited();
}

// ---------------------------------------------------------------- monitor

void TFm_Test::monitorTick()
{
    // Once switched off for missing rights, no later tick queries anything.
    if (monitorOff_)
        return;
    // Labels of a statement that ran before another failed are shown too.
    const auto show = qScopeGuard([this] {
        LabelStatus1->setText(sessionLabels_.Status1);
        LabelStatus2->setText(sessionLabels_.Status2);
        LabelStatus3->setText(sessionLabels_.Status3);
    });
    try {
        // Fills sessionLabels_; statements that ran before a failure leave their labels in it.
        monitor_.Tick(sessionLabels_);
    } catch (const ESessionMonitorNoRights& e) {
        // Without the rights no later tick can do better: say once which
        // grants are missing and ask no more until the window is reopened.
        monitorOff_ = true;
        Timer->stop();
        ApplyNoRights(sessionLabels_);
        // Rethrown so the caller's Guard shows the missing grants once.
        throw;
    }
}

void TFm_Test::TimerTimer()
{
    // The error box of a failed tick is modal and lets the timer run on; one
    // box at a time is enough for a lost connection.
    if (monitorBusy_)
        return;
    // A lost connection is said once (banner and status bar), not by a box
    // every tick; the monitor goes on once it is back.
    if (!IsTargetConnected()) {
        // Nothing is queried while disconnected.
        showConnectionLost(true);
        return;
    }
    showConnectionLost(false);
    // Set around the tick so a timer event during its modal error box returns at once instead of
    // opening a second box.
    monitorBusy_ = true;
    MessageBoxes::Guard([this] { monitorTick(); });
    monitorBusy_ = false;
}
