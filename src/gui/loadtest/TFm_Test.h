#pragma once
// The tester window 压力测试: test plans (a name, a URL and form parameters
// kept in the local store), load-test runs of a plan, their live statistics
// and logs, and the target database's session counts.
//
// At most one is open. Its commands (启动线程, 停止线程, 保存计划, 删除计划,
// 导出结果) drive the buttons of the ribbon tab 测试管理 while it is the
// active child; the tab's 计划线程 and 历史计划 boxes edit it only then.
//
// A run goes through the load-test engine on the host's run statistics. The
// workers are started from a thread of their own (creating a thread can block
// for tens of milliseconds while thousands run), so the window answers input
// while they start; their log lines reach the two log views from a timer, a
// few milliseconds' worth per tick and in order. Closing the window (or the
// program) during a run stops the run: workers not yet started never send,
// requests under way finish and are still counted.

#include "core/loadtest/ErrorBreakdown.h"
#include "core/loadtest/LoadTestSession.h"
#include "core/loadtest/RunFigures.h"
#include "core/loadtest/SessionMonitor.h"
#include "core/loadtest/TestPlanStore.h"
#include "gui/shell/ChildHost.h"
#include "gui/shell/ChildWindow.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QFrame;
class QPushButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class PlanParamModel;
class RunChart;
class RunStatsDisplay;
class RunStatsPublisher;
class TesterBar;
struct TRunStatsSnapshot;

inline const QString kConnectionLostText =
    QStringLiteral("与 Oracle 数据库的连接已断开, 性能监控暂停. 请按 \"重新连接\", 或在 数据源 中重新连接.");

class TFm_Test : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    // `host`: the main window (null: nothing shown outside the window);
    // `runs`: the run statistics the runs fill and whose snapshots the
    // window shows (null: statistics of its own, shown nowhere).
    explicit TFm_Test(ChildHost* host, RunStatsPublisher* runs = nullptr, QWidget* parent = nullptr);
    ~TFm_Test() override;

    BarActions barActions() const override;
    void activated(BarBinding& bar) override;
    void deactivated() override;

    // Opens the first plan named planName (an empty name: an empty plan);
    // scratch plans and parameters without a plan are deleted first.
    void OpenTestQuery(const QString& planName);
    // Reloads the names of the saved plans (the history box takes them at the
    // window's next activation).
    void OpenPlanList();
    void ButtonAddClick();
    void ComboBoxPlanCurChange(const QString& text);
    // One tick of the session monitor (the 3000 ms Timer). While its error
    // box is open, further ticks do nothing.
    void TimerTimer();

    void ActionStartThreadExecute();
    void ActionStopThreadExecute();
    void ActionSavePlanExecute();
    // 新建计划: an empty plan (unsaved edits of the shown one are asked about).
    void ActionNewPlanExecute();
    // 另存为: asks a name and saves the shown plan under it as a new plan;
    // the plan it was opened from stays as it was saved.
    void ActionSaveAsPlanExecute();
    // Whether the shown plan holds edits that are not saved: a changed name
    // or URL, parameters added since the last save, or a new plan with
    // anything in it.
    bool PlanEdited() const;
    bool confirmClose() override;
    void ActionDeletePlanExecute();
    void ActionExportExecute();
    void ActionLocustExecute();

    QAction* ActionStartThread = nullptr;
    QAction* ActionStopThread = nullptr;
    QAction* ActionSavePlan = nullptr;
    QAction* ActionNewPlan = nullptr;
    QAction* ActionSaveAsPlan = nullptr;
    QAction* ActionDeletePlan = nullptr;
    QAction* ActionExport = nullptr;
    QAction* ActionLocust = nullptr; // 导出 Locust 脚本
    QTimer* Timer = nullptr;

    const QStringList& PlanList() const { return FPlanList; }
    // The planned thread count (the ribbon's 计划线程 while this window is active).
    int ThreadCount() const { return threadCount_; }
    void SetThreadCount(int count);
    // Workers still to be started or running (the stop command is available
    // exactly then).
    bool RunActive() const;
    // Log lines taken from the run but not yet shown in the log views.
    bool LogsPending() const { return !pendingResult_.isEmpty() || !pendingWorker_.isEmpty(); }

    // Where 导出结果 writes; by default a save dialog (empty: cancelled).
    static std::function<QString(QWidget* parent)>& ExportFileChooser();
    // Where 导出 Locust 脚本 writes; by default a save dialog opened on the
    // suggested file name (empty: cancelled).
    static std::function<QString(QWidget* parent, const QString& suggested)>& LocustFileChooser();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void buildWindow();
    QWidget* buildPlanPanel();
    QWidget* buildMonitorPanel();
    QWidget* buildResultPanel();
    void showPlan(const TOpenedPlan& opened);
    void fillPlanBox();
    void planBoxLeft(const QString& text);
    void monitorTick();
    void creationEnded(int run, const QString& error);
    void drainLogs();
    void showFigures(const TRunStatsSnapshot& stats);
    void showBreakdown();
    void updateActions();
    void stopRun();
    // Saves the shown plan as a new plan named `name`; false when refused.
    bool savePlanAs(const QString& name);
    void showPlanEdited();
    void showConnectionLost(bool lost);
    // Says `text` in LabelOutcome and in the status bar.
    void sayOutcome(const QString& text);

    TTestPlanStore store_;
    TSessionMonitor monitor_;
    TSessionLabels sessionLabels_;
    QStringList FPlanList;
    QString planBoxText_;              // the history box's text last acted on
    QString planBoxShown_;             // the history box's text when this window was last deactivated
    std::optional<TTestPlanRow> plan_; // the open plan row; none: an empty (new) plan
    int threadCount_ = 1000;

    // The run.
    std::unique_ptr<TLoadTestSession> session_;
    std::shared_ptr<TQueuedLogSink> sink_;
    int runNumber_ = 0; // runs started; a late word of an earlier one is ignored
    TErrorBreakdown breakdown_;
    std::size_t recordsSeen_ = 0; // records already counted in breakdown_
    bool runShown_ = false;       // the figures of the current run are still being followed
    QElapsedTimer runClock_;
    double lastAnswerSeconds_ = 0;
    std::int64_t prevRequests_ = 0;
    std::int64_t prevSuccesses_ = 0;
    QTimer* logTimer_ = nullptr;
    QStringList pendingResult_; // taken from the sink, still to be shown
    QStringList pendingWorker_;
    bool monitorBusy_ = false;
    bool connectionLost_ = false; // the banner is shown
    bool monitorOff_ = false;     // the user may not read the session views

    ChildHost* host_ = nullptr;
    // The bar while this window is the active child.
    QPointer<TesterBar> bar_;
    RunStatsDisplay* display_ = nullptr;
    PlanParamModel* params_ = nullptr;

    QLineEdit* DBTextEditName = nullptr;
    QLineEdit* DBTextEditURL = nullptr;
    QTableView* GridParams = nullptr;
    QLabel* GridEmptyText = nullptr;
    QLineEdit* TextEditParamName = nullptr;
    QLineEdit* TextEditParamValue = nullptr;
    QCheckBox* CheckBoxAuto = nullptr;
    QToolButton* ButtonAdd = nullptr;
    QLabel* LabelMaxTimer = nullptr;
    QLabel* LabelMinTimer = nullptr;
    QLabel* LabelStatus1 = nullptr;
    QLabel* LabelStatus2 = nullptr;
    QLabel* LabelStatus3 = nullptr;
    QLabel* LabelRate = nullptr;
    QLabel* LabelWallTime = nullptr; // 总耗时 of the run
    // While the target connection is lost: its text and 重新连接.
    QFrame* ConnectionBanner = nullptr;
    QPushButton* ButtonReconnect = nullptr;
    // What the last export wrote where, or why it wrote nothing.
    QLabel* LabelOutcome = nullptr;
    QLabel* LabelRunState = nullptr; // 已完成 / 已停止 with the counts
    QLabel* LabelErrors = nullptr;   // 错误分布
    QLabel* LabelPercentiles = nullptr;
    RunChart* Chart = nullptr;
    QLineEdit* TextSuccess = nullptr;
    QCheckBox* LogsCheckBox = nullptr;
    QTabWidget* LogTabs = nullptr;
    QPlainTextEdit* EditLog = nullptr;
    QPlainTextEdit* SysMemo = nullptr;
};
