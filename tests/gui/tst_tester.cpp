// The tester window 压力测试: plans on the local store, runs against an HTTP
// server on 127.0.0.1 that the test starts, the live display and the
// session monitor on the catalogue-shaped target.

#include "DemoDesktop.h"
#include "GuiTestSupport.h"
#include "LocalServers.h"
#include "core/loadtest/RunCsv.h"
#include "core/loadtest/RunFigures.h"
#include "gui/app/ChildWindows.h"
#include "gui/app/TFm_Main.h"
#include "gui/loadtest/RunChart.h"
#include "gui/loadtest/RunStatsPublisher.h"
#include "gui/loadtest/TFm_Test.h"
#include "gui/loadtest/TesterBar.h"

#include <QAction>
#include <QCategoryAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>

#include <set>
#include <thread>

using MessageBoxes::Kind;

namespace {

int Count(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(SQLiteConnectionName));
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

template <class T>
T* Find(QWidget* window, const char* name)
{
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qWarning("no %s", name);
    return w;
}

int LineCount(QPlainTextEdit* view)
{
    return view->toPlainText().isEmpty() ? 0 : view->document()->blockCount();
}

// Waits (bounded) until the run has no worker left, its lines are shown and
// the window has taken in its end: the run-state label says how it ended.
bool WaitForRunEnd(TFm_Test* w, int ms = 120000)
{
    auto* state = w->findChild<QLabel*>(QStringLiteral("LabelRunState"));
    const auto ended = [&] {
        const QString text = state->text();
        return !w->RunActive() && !w->LogsPending()
            && (text.startsWith(RunEndText(false, 0, 0).section(QLatin1Char(':'), 0, 0))
                || text.startsWith(RunEndText(true, 0, 0).section(QLatin1Char(':'), 0, 0)));
    };
    return state && QTest::qWaitFor(ended, ms);
}

// The target of the session monitor: 12 INACTIVE sessions (SID 1 to 12),
// 3 ACTIVE (13 to 15), at most 300 processes.
void addSessions(QSqlDatabase target)
{
    for (int sid = 1; sid <= 15; ++sid)
        AddSession(target, sid, sid <= 12 ? QStringLiteral("INACTIVE") : QStringLiteral("ACTIVE"));
    SetParameter(target, QStringLiteral("processes"), 300);
}

} // namespace

class TesterWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoDesktop> demo;
    std::unique_ptr<TestHttpServer> server;

    struct Opened {
        std::unique_ptr<TFm_Main> main;
        TFm_Test* window = nullptr;
        TesterBar* bar = nullptr;
    };

    Opened open()
    {
        Opened o;
        o.main = std::make_unique<TFm_Main>();
        RegisterChildWindows(o.main.get());
        o.main->show();
        o.main->OpenOrActivateChild(QStringLiteral("TFm_Test"));
        Settle();
        o.window = qobject_cast<TFm_Test*>(o.main->ActiveChild());
        o.bar = qobject_cast<TesterBar*>(o.main->BarOf(QStringLiteral("TFm_Test")));
        return o;
    }

    // A saved plan straight in the store.
    static qint64 savePlan(const QString& name, const QString& url, const QStringList& params)
    {
        TTestPlanStore store;
        TTestPlanRow plan;
        plan.PLANNAME = name;
        plan.URL = url;
        QList<TTestPlanParamRow> rows;
        for (const QString& p : params)
            rows << store.AddParam(p.section('=', 0, 0), p.section('=', 1), false);
        store.SavePlan(plan, rows);
        return plan.ID;
    }

    static void activateOther(TFm_Main& main, TFm_Test* tester)
    {
        // Another child becomes active, then the tester again.
        main.RegisterChildFactory(QStringLiteral("Other"), [](ChildHost*) { return new QWidget; });
        QWidget* other = main.OpenChild(QStringLiteral("Other"));
        Settle();
        QCOMPARE(main.ActiveChild(), other);
        for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
            if (sub->widget() == tester)
                main.mdiArea()->setActiveSubWindow(sub);
        Settle();
        QCOMPARE(main.ActiveChild(), tester);
    }

private slots:
    void init()
    {
        // No settings file until a test writes one.
        demo = std::make_unique<DemoDesktop>(DemoDesktop::Options{.settings = {}, .target = addSessions});
        server = std::make_unique<TestHttpServer>();
    }

    void cleanup()
    {
        Settle();
        server.reset();
        demo.reset();
    }

    // Creation: section Thread, an empty plan, the plan list, one monitor
    // tick; a second 压力测试 brings the same window to the front.
    void creationAndSecondOpen()
    {
        demo->app.writeIni("[Thread]\nNumber=200\nSuccessText=\"ok\"\n");
        savePlan(QStringLiteral("older"), QStringLiteral("u1"), {});
        savePlan(QStringLiteral("newer"), QStringLiteral("u2"), {});
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("压力测试"));
        QCOMPARE(o.bar->EditThread->value(), 200);
        QCOMPARE(Find<QLineEdit>(w, "TextSuccess")->text(), QStringLiteral("\"ok\""));
        QCOMPARE(w->PlanList(), (QStringList{"newer", "older"}));
        QCOMPARE(o.bar->ComboBoxPlan->count(), 2);
        QCOMPARE(Find<QLineEdit>(w, "DBTextEditName")->text(), QString());
        QCOMPARE(Find<QLabel>(w, "LabelStatus1")->text(), QStringLiteral("当前连接数:12"));
        QCOMPARE(Find<QLabel>(w, "LabelStatus2")->text(), QStringLiteral("并发连接数:3"));
        QCOMPARE(Find<QLabel>(w, "LabelStatus3")->text(), QStringLiteral("Oracle 最大进程数:300"));
        QCOMPARE(Find<QLabel>(w, "LabelMaxTimer")->text(), QStringLiteral("最大耗时: 未知"));
        QCOMPARE(Find<QLabel>(w, "LabelMinTimer")->text(), QStringLiteral("最小耗时: 未知"));
        QStringList panels;
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            panels << g->title();
        panels.sort();
        QCOMPARE(panels, (QStringList{"场景计划", "性能监控", "测试结果"}));
        auto* tabs = Find<QTabWidget>(w, "LogTabs");
        QCOMPARE(tabs->tabText(0), QStringLiteral("测试结果    "));
        QCOMPARE(tabs->tabText(1), QStringLiteral("测试日志    "));
        QVERIFY(Find<QLabel>(w, "GridEmptyText")->isVisible());
        QCOMPARE(Find<QLabel>(w, "GridEmptyText")->text(), QStringLiteral("无参数"));
        QCOMPARE(w->Timer->interval(), 3000);
        QVERIFY(w->Timer->isActive());

        // Both boxes empty: start, save and delete unavailable; no run, no stop.
        QVERIFY(!o.bar->BarLargeButtonStartThread->isEnabled());
        QVERIFY(!o.bar->BarLargeButtonSavePlan->isEnabled());
        QVERIFY(!o.bar->BarLargeButtonDeletePlan->isEnabled());
        QVERIFY(!o.bar->BarLargeButtonStopThread->isEnabled());
        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/ok"));
        QVERIFY(o.bar->BarLargeButtonStartThread->isEnabled());
        QVERIFY(o.bar->BarLargeButtonSavePlan->isEnabled());
        QVERIFY(o.bar->BarLargeButtonDeletePlan->isEnabled());
        QVERIFY(!o.bar->BarLargeButtonStopThread->isEnabled());

        o.main->OpenOrActivateChild(QStringLiteral("TFm_Test"));
        Settle();
        QCOMPARE(o.main->Children().size(), 1);
        QCOMPARE(o.main->ActiveChild(), w);
        QVERIFY(boxes.shown.isEmpty());
    }

    // A new plan: parameters added with 添加参数 get the plan's ID when it is
    // saved; the history box lists it at once.
    void savingANewPlan()
    {
        savePlan(QStringLiteral("older"), QStringLiteral("u1"), {});
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        Find<QLineEdit>(w, "DBTextEditName")->setText(QStringLiteral("login"));
        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/ok"));
        auto* name = Find<QLineEdit>(w, "TextEditParamName");
        auto* value = Find<QLineEdit>(w, "TextEditParamValue");
        auto* autoBox = Find<QCheckBox>(w, "CheckBoxAuto");
        auto* add = Find<QToolButton>(w, "ButtonAdd");
        QCOMPARE(add->text(), QStringLiteral("添加参数"));
        add->click(); // an empty name adds nothing
        QCOMPARE(Count("select count(*) from test_plan_param"), 0);
        name->setText(QStringLiteral("user"));
        value->setText(QStringLiteral("u"));
        autoBox->setChecked(true);
        add->click();
        QCOMPARE(name->text(), QString());
        QCOMPARE(value->text(), QString());
        QVERIFY(!autoBox->isChecked());
        QCOMPARE(w->focusWidget(), name);
        name->setText(QStringLiteral("pwd"));
        value->setText(QStringLiteral("p"));
        add->click();
        QCOMPARE(Count("select count(*) from test_plan_param where pid = '' and auto = 1"), 1);
        QVERIFY(!Find<QLabel>(w, "GridEmptyText")->isVisible());

        o.bar->BarLargeButtonSavePlan->click();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].kind, Kind::Information);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("保存成功!"));
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("提示..."));
        const int id = Count("select id from test_plan where planname = 'login' and save = 1");
        QVERIFY(id > 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from test_plan_param where pid = %1").arg(id)), 2);

        // Listed at once, first as the newest; also after an activation.
        QCOMPARE(o.bar->ComboBoxPlan->count(), 2);
        QCOMPARE(o.bar->ComboBoxPlan->itemText(0), QStringLiteral("login"));
        activateOther(*o.main, w);
        QCOMPARE(o.bar->ComboBoxPlan->itemText(0), QStringLiteral("login"));

        // Saving again updates the same plan.
        Find<QLineEdit>(w, "DBTextEditURL")->setText(QStringLiteral("http://127.0.0.1/changed"));
        o.bar->BarLargeButtonSavePlan->click();
        QCOMPARE(Count("select count(*) from test_plan"), 2);
        QCOMPARE(
            Count(QStringLiteral("select count(*) from test_plan where url = 'http://127.0.0.1/changed' and id = %1")
                      .arg(id)),
            1);
    }

    // A saved plan whose name was changed is renamed or kept beside a new
    // one, as the user says; 另存为 and 新建计划 do what they say; edits are
    // marked in the title and asked about when the window closes.
    void renamingSaveAsAndNewPlan()
    {
        const qint64 login = savePlan(QStringLiteral("login"), server->url("/ok"), {"user=u"});
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        auto* name = Find<QLineEdit>(w, "DBTextEditName");
        w->ComboBoxPlanCurChange(QStringLiteral("login"));
        QCOMPARE(w->windowTitle(), QStringLiteral("压力测试 - login"));
        name->setText(QStringLiteral("login2"));
        QCOMPARE(w->windowTitle(), QStringLiteral("压力测试 - login*"));

        const QString question =
            QStringLiteral("计划 \"login\" 的名称已改为 \"login2\". 重命名该计划, 还是另存为新计划 (原计划保留)?");
        boxes.choices = {-1};
        o.bar->BarLargeButtonSavePlan->click();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, question);
        QCOMPARE(boxes.shown[0].choices, (QStringList{"重命名", "另存为新计划"}));
        QCOMPARE(boxes.shown[0].back, QStringLiteral("取消"));
        QCOMPARE(Count("select count(*) from test_plan where planname = 'login2'"), 0);

        boxes.choices = {1};
        o.bar->BarLargeButtonSavePlan->click();
        QCOMPARE(boxes.shown.size(), 3);
        QCOMPARE(boxes.shown[2].text, QStringLiteral("已另存为计划 \"login2\"."));
        QCOMPARE(
            Count(QStringLiteral("select count(*) from test_plan where planname = 'login' and id = %1").arg(login)), 1);
        QCOMPARE(Count(QStringLiteral("select count(*) from test_plan_param where pid = %1").arg(login)), 1);
        const int copy = Count("select id from test_plan where planname = 'login2' and save = 1");
        QVERIFY(copy > 0);
        QCOMPARE(
            Count(
                QStringLiteral("select count(*) from test_plan_param where pid = %1 and paramname = 'user'").arg(copy)),
            1);
        QCOMPARE(w->windowTitle(), QStringLiteral("压力测试 - login2"));
        QCOMPARE(o.bar->ComboBoxPlan->currentText(), QStringLiteral("login2"));

        // 重命名 renames the shown plan; the first one stays.
        name->setText(QStringLiteral("login3"));
        boxes.choices = {0};
        o.bar->BarLargeButtonSavePlan->click();
        QCOMPARE(
            Count(QStringLiteral("select count(*) from test_plan where planname = 'login3' and id = %1").arg(copy)), 1);
        QCOMPARE(Count("select count(*) from test_plan where planname = 'login'"), 1);

        // 另存为 asks the name; a name in use is refused.
        const int before = int(boxes.shown.size());
        boxes.texts = {QStringLiteral("login")};
        o.bar->BarButtonSaveAsPlan->click();
        QCOMPARE(boxes.shown.size(), before + 2);
        QVERIFY(boxes.shown[before].asksText);
        QCOMPARE(boxes.shown[before].text, QStringLiteral("新计划的名称:"));
        QCOMPARE(boxes.shown[before + 1].text, QStringLiteral("已有名为 \"login\" 的计划, 请换一个名称."));
        boxes.texts = {QStringLiteral(" copy ")};
        o.bar->BarButtonSaveAsPlan->click();
        QCOMPARE(Count("select count(*) from test_plan where save = 1"), 3);
        QCOMPARE(name->text(), QStringLiteral("copy"));

        // 新建计划: an empty plan; one with edits is asked about on close.
        o.bar->BarButtonNewPlan->click();
        QCOMPARE(name->text(), QString());
        QCOMPARE(o.bar->ComboBoxPlan->currentText(), QString());
        name->setText(QStringLiteral("draft"));
        QCOMPARE(w->windowTitle(), QStringLiteral("压力测试*"));
        const int asked = int(boxes.shown.size());
        boxes.choices = {-1};
        o.main->CloseChild(w);
        Settle();
        QCOMPARE(boxes.shown.size(), asked + 1);
        QCOMPARE(boxes.shown[asked].text, QStringLiteral("计划 \"draft\" 有未保存的修改. 关闭前是否保存?"));
        QCOMPARE(boxes.shown[asked].choices, (QStringList{"保存", "放弃修改"}));
        QCOMPARE(boxes.shown[asked].back, QStringLiteral("继续编辑"));
        QCOMPARE(o.main->Children().size(), 1);
        boxes.choices = {1};
        o.main->CloseChild(w);
        Settle();
        QCOMPARE(o.main->Children().size(), 0);
        QCOMPARE(Count("select count(*) from test_plan where planname = 'draft'"), 0);
    }

    // 历史计划: a typed name ended with Enter, or an emptied box, opens that
    // plan or an empty one, so renaming and saving makes a second plan and
    // never overwrites the one shown before. The box keeps its text.
    void typedPlanNameOpensThatPlanOrAnEmptyOne()
    {
        savePlan(QStringLiteral("login"), server->url("/ok"), {"user=u"});
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        QComboBox* box = o.bar->ComboBoxPlan;
        auto* name = Find<QLineEdit>(w, "DBTextEditName");
        auto* url = Find<QLineEdit>(w, "DBTextEditURL");
        auto* grid = Find<QTableView>(w, "GridParams");
        const auto typeIntoBox = [&](const QString& text) {
            box->lineEdit()->setFocus();
            box->lineEdit()->selectAll();
            QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
            QTest::keyClicks(box->lineEdit(), text);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        };
        const auto showsEmptyPlan = [&] {
            return name->text().isEmpty() && url->text().isEmpty() && grid->model()->rowCount() == 0;
        };

        typeIntoBox(QStringLiteral("login"));
        QCOMPARE(name->text(), QStringLiteral("login"));
        QCOMPARE(grid->model()->rowCount(), 1);
        typeIntoBox(QString());
        QVERIFY(showsEmptyPlan());
        typeIntoBox(QStringLiteral("login"));
        QCOMPARE(name->text(), QStringLiteral("login"));
        typeIntoBox(QStringLiteral("other"));
        QVERIFY(showsEmptyPlan());

        name->setText(QStringLiteral("search"));
        url->setText(server->url("/ok"));
        o.bar->BarLargeButtonSavePlan->click();
        QCOMPARE(Count("select count(*) from test_plan where save = 1"), 2);
        QCOMPARE(Count("select count(*) from test_plan where planname = 'login'"), 1);
        QCOMPARE(Count("select count(*) from test_plan_param"), 1);
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("search"));
        QCOMPARE(box->itemText(1), QStringLiteral("login"));
        QCOMPARE(box->currentText(), QStringLiteral("other"));

        // Leaving the box with a changed name opens it too.
        o.main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(o.main.get()));
        box->lineEdit()->setFocus();
        QTRY_VERIFY(box->lineEdit()->hasFocus());
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(box->lineEdit(), QStringLiteral("login"));
        QCOMPARE(name->text(), QStringLiteral("search")); // not yet
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        QTRY_COMPARE(url->text(), server->url("/ok"));
        QCOMPARE(name->text(), QStringLiteral("login"));
        QVERIFY(boxes.shown.count() == 1); // 保存成功!
    }

    // "无参数" is centred in the empty grid from the start and after a resize.
    void emptyGridTextCentred()
    {
        ScriptedBoxes boxes;
        Opened o = open();
        auto* grid = Find<QTableView>(o.window, "GridParams");
        auto* text = Find<QLabel>(o.window, "GridEmptyText");
        QVERIFY(text->isVisible());
        QCOMPARE(text->alignment(), Qt::AlignCenter);
        QCOMPARE(text->geometry(), grid->viewport()->rect());
        o.main->resize(o.main->size() + QSize(200, 120));
        Settle();
        QCOMPARE(text->geometry(), grid->viewport()->rect());
    }

    // A new plan run but never saved is gone after the next history choice;
    // of two plans with one name the first row opens, with its parameters.
    void historyChoiceDropsTheUnsavedPlanAndOpensTheFirstOfOneName()
    {
        savePlan(QStringLiteral("same"), QStringLiteral("first-url"), {"which=first"});
        savePlan(QStringLiteral("same"), QStringLiteral("second-url"), {"which=second"});
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        Find<QLineEdit>(w, "DBTextEditName")->setText(QStringLiteral("draft"));
        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/ok"));
        Find<QLineEdit>(w, "TextEditParamName")->setText(QStringLiteral("x"));
        Find<QToolButton>(w, "ButtonAdd")->click();
        w->SetThreadCount(2);
        o.bar->BarLargeButtonStartThread->click();
        QVERIFY(WaitForRunEnd(w));
        QCOMPARE(Count("select count(*) from test_plan_param where pid = ''"), 1);

        QCOMPARE(o.bar->ComboBoxPlan->itemText(0), QStringLiteral("same"));
        o.bar->ComboBoxPlan->setCurrentIndex(0);
        emit o.bar->ComboBoxPlan->textActivated(QStringLiteral("same"));
        QCOMPARE(Count("select count(*) from test_plan_param where pid = ''"), 0);
        QCOMPARE(Count("select count(*) from test_plan where planname = 'draft'"), 0);
        QCOMPARE(Find<QLineEdit>(w, "DBTextEditURL")->text(), QStringLiteral("first-url"));
        auto* grid = Find<QTableView>(w, "GridParams");
        QCOMPARE(grid->model()->rowCount(), 1);
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("first"));
        QVERIFY(boxes.shown.isEmpty());
    }

    void deletingAPlanWithThreeParameters()
    {
        const qint64 id = savePlan(QStringLiteral("three"), QStringLiteral("u"), {"a=1", "b=2", "c=3"});
        savePlan(QStringLiteral("other"), QStringLiteral("u"), {"d=4"});
        ScriptedBoxes boxes;
        boxes.answers = {false, true};
        Opened o = open();
        TFm_Test* w = o.window;
        emit o.bar->ComboBoxPlan->textActivated(QStringLiteral("three"));
        QCOMPARE(Find<QTableView>(w, "GridParams")->model()->rowCount(), 3);

        o.bar->BarLargeButtonDeletePlan->click(); // Cancel
        QCOMPARE(Count("select count(*) from test_plan"), 2);
        o.bar->BarLargeButtonDeletePlan->click(); // OK
        QCOMPARE(boxes.count(Kind::Question), 2);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("是否确定删除当前测试计划!\n计划: \"three\""));
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("提示"));
        QCOMPARE(Count(QStringLiteral("select count(*) from test_plan where id = %1").arg(id)), 0);
        QCOMPARE(Count(QStringLiteral("select count(*) from test_plan_param where pid = %1").arg(id)), 0);
        QCOMPARE(Count("select count(*) from test_plan_param"), 1);
        QCOMPARE(w->PlanList(), QStringList{"other"});
    }

    // Two parameters marked: the later one is the run's auto-increment one.
    void laterAutoIncrementParameterWins()
    {
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/ok"));
        for (const char* p : {"id=A", "b=B"}) {
            Find<QLineEdit>(w, "TextEditParamName")->setText(QString::fromLatin1(p).section('=', 0, 0));
            Find<QLineEdit>(w, "TextEditParamValue")->setText(QString::fromLatin1(p).section('=', 1));
            Find<QCheckBox>(w, "CheckBoxAuto")->setChecked(true);
            Find<QToolButton>(w, "ButtonAdd")->click();
        }
        w->SetThreadCount(3);
        o.bar->BarLargeButtonStartThread->click();
        QVERIFY(WaitForRunEnd(w));
        std::set<std::string> bodies;
        for (const SeenRequest& s : server->seen())
            bodies.insert(s.body);
        QCOMPARE(bodies, (std::set<std::string>{"id=A&b=B0", "id=A&b=B1", "id=A&b=B2"}));
    }

    // 导出 Locust 脚本: the shown plan, 计划线程 and success text as a
    // locustfile where the dialog says; the status bar names the file.
    void locustScriptOfTheShownPlan()
    {
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        QVERIFY(!o.bar->BarLargeButtonLocust->isEnabled()); // no plan yet
        QCOMPARE(o.bar->BarLargeButtonLocust->text(), QStringLiteral("导出 Locust 脚本"));
        Find<QLineEdit>(w, "DBTextEditName")->setText(QStringLiteral("login"));
        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/ok"));
        Find<QLineEdit>(w, "TextEditParamName")->setText(QStringLiteral("user"));
        Find<QLineEdit>(w, "TextEditParamValue")->setText(QStringLiteral("u"));
        Find<QCheckBox>(w, "CheckBoxAuto")->setChecked(true);
        Find<QToolButton>(w, "ButtonAdd")->click();
        Find<QLineEdit>(w, "TextSuccess")->setText(QStringLiteral("ok"));
        w->SetThreadCount(1500);
        QVERIFY(o.bar->BarLargeButtonLocust->isEnabled());

        const QString path = demo->app.dir.filePath(QStringLiteral("login.py"));
        QString suggested;
        TFm_Test::LocustFileChooser() = [&](QWidget*, const QString& name) {
            suggested = name;
            return path;
        };
        o.bar->BarLargeButtonLocust->click();
        QCOMPARE(suggested, QStringLiteral("login.py"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray script = file.readAll();
        QVERIFY(script.contains("BODY_HEAD = b'user=u'\n"));
        QVERIFY(script.contains("SUCCESS_TEXT = \"ok\"\n"));
        QVERIFY(script.contains("PLANNED_USERS = 1500\n"));
        QCOMPARE(o.main->StatusText(TFm_Main::StatusPanel::Text),
                 QStringLiteral("已导出 Locust 脚本到 %1").arg(QDir::toNativeSeparators(path)));
        QCOMPARE(Find<QLabel>(o.window, "LabelOutcome")->text(),
                 QStringLiteral("已导出 Locust 脚本到 %1").arg(QDir::toNativeSeparators(path)));
        QVERIFY(server->seen().empty()); // nothing was sent
        QVERIFY(boxes.shown.isEmpty());
    }

    // 4,000 workers from the window: the window answers input while they
    // start, the counts add up, one log line per worker, and the rows export.
    void fourThousandThreadRun()
    {
        demo->app.writeIni("[Thread]\nSuccessText=ok\n");
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/ok"));
        o.bar->EditThread->setValue(4000);
        QCOMPARE(w->ThreadCount(), 4000);

        // The longest time the event loop went without running a timer.
        qint64 longestGap = 0;
        QElapsedTimer sinceTick;
        QTimer probe;
        probe.setInterval(5);
        connect(&probe, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
        o.bar->BarLargeButtonStartThread->click();
        QVERIFY(o.bar->BarLargeButtonStopThread->isEnabled());
        sinceTick.start();
        probe.start();
        auto* name = Find<QLineEdit>(w, "TextEditParamName");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("typed"));
        QVERIFY(WaitForRunEnd(w));
        probe.stop();
        QCOMPARE(name->text(), QStringLiteral("typed"));
        qInfo("longest pause of the event loop during the run: %lld ms", longestGap);
        QVERIFY2(longestGap < 2000, "the window froze during the run");

        RunStatsPublisher::Of(o.main.get())->Publish();
        QCOMPARE(o.main->StatusText(TFm_Main::StatusPanel::Text),
                 QStringLiteral("线程数:4000 (成功:4000/失败:0/异常:0)"));
        QVERIFY(Find<QLabel>(w, "LabelMaxTimer")->text().startsWith(QStringLiteral("最大耗时: 00:00:")));
        QCOMPARE(LineCount(Find<QPlainTextEdit>(w, "EditLog")), 4000);
        QCOMPARE(LineCount(Find<QPlainTextEdit>(w, "SysMemo")), 4000);
        QVERIFY(Find<QLabel>(w, "LabelPercentiles")->text().startsWith(QStringLiteral("耗时 p50: ")));
        QVERIFY(Find<QLabel>(w, "LabelRate")->text() != QStringLiteral("每秒请求数: 0.0"));
        QVERIFY(!o.bar->BarLargeButtonStopThread->isEnabled());
        QVERIFY(o.bar->BarLargeButtonExport->isEnabled());
        QCOMPARE(QSettings(demo->app.iniPath(), QSettings::IniFormat).value("Thread/Number").toString(),
                 QStringLiteral("4000"));

        const QString csv = demo->app.dir.filePath(QStringLiteral("run.csv"));
        TFm_Test::ExportFileChooser() = [&](QWidget*) { return csv; };
        o.bar->BarLargeButtonExport->click();
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4001);
        QCOMPARE(lines.filter(QStringLiteral(",200,成功,")).size(), 4000);
        QVERIFY(boxes.shown.isEmpty());
    }

    // A URL no worker could use: an error box before the run, nothing sent,
    // nothing reset.
    void malformedUrlIsRefusedBeforeTheRun()
    {
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        o.bar->EditThread->setValue(3);
        Find<QLineEdit>(w, "DBTextEditURL")->setText(QStringLiteral("http://127.0.0.1:65536/"));
        o.bar->BarLargeButtonStartThread->click();
        QCOMPARE(boxes.count(Kind::Error), 1);
        QCOMPARE(boxes.shown[0].text,
                 QStringLiteral("地址 \"http://127.0.0.1:65536/\" 无效: Port number was not a decimal number between 0 "
                                "and 65535. 请检查测试地址."));
        // No worker was made, so nothing can be sent later either.
        QVERIFY(!w->RunActive());
        QVERIFY(!o.bar->BarLargeButtonStopThread->isEnabled());
        QCOMPARE(RunStatsPublisher::Of(o.main.get())->Stats().Snapshot().RequestCount, std::int64_t(0));
        QVERIFY(server->seen().empty());
    }

    // A refused run is refused by the core: the window (an error box,
    // nothing sent) and quorvane-cli loadtest (stderr) say the same words.
    void refusalsAreTheSameInTheWindowAndOnTheCommandLine()
    {
        const struct {
            const char* url;
            int cliExit;
            QString message; // empty: the resolver's reason, checked by its start
        } cases[] = {
            {"http://127.0.0.1:65536/", 2,
             QStringLiteral("地址 \"http://127.0.0.1:65536/\" 无效: Port number was not a decimal number between 0 "
                            "and 65535. 请检查测试地址.")},
            {"ftp://127.0.0.1/x", 2,
             QStringLiteral("地址 \"ftp://127.0.0.1/x\" 无效: 只支持 http 和 https, 不支持 \"ftp\". 请检查测试地址.")},
            {"http://nohost.invalid/", 1, QString()},
        };
        Opened o = open();
        o.bar->EditThread->setValue(3);
        for (const auto& c : cases) {
            ScriptedBoxes boxes;
            Find<QLineEdit>(o.window, "DBTextEditURL")->setText(QString::fromLatin1(c.url));
            o.bar->BarLargeButtonStartThread->click();
            QTRY_COMPARE_WITH_TIMEOUT(boxes.count(Kind::Error), 1, 30000);
            const QString said = boxes.shown[0].text;
            if (c.message.isEmpty())
                QVERIFY2(said.startsWith(QStringLiteral("无法解析主机 nohost.invalid")), qPrintable(said));
            else
                QCOMPARE(said, c.message);
            QTRY_VERIFY(!o.window->RunActive());

            QProcess cli;
            cli.start(QStringLiteral(QUORVANE_BINARY_DIR "/quorvane-cli"),
                      {QStringLiteral("loadtest"), QStringLiteral("--url"), QString::fromLatin1(c.url),
                       QStringLiteral("--threads"), QStringLiteral("3")});
            QVERIFY(cli.waitForFinished(60000));
            QCOMPARE(cli.exitCode(), c.cliExit);
            QCOMPARE(QString::fromUtf8(cli.readAllStandardError()), QStringLiteral("quorvane-cli: ") + said + '\n');
        }
        QVERIFY(server->seen().empty());
    }

    // Stop and 不输入日志; closing the window during a run stops it and the
    // requests already sent are all counted.
    void stopLogSwitchAndCloseDuringARun()
    {
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/ok"));
        Find<QCheckBox>(w, "LogsCheckBox")->setChecked(true);
        w->SetThreadCount(5);
        o.bar->BarLargeButtonStartThread->click();
        QVERIFY(WaitForRunEnd(w));
        QCOMPARE(LineCount(Find<QPlainTextEdit>(w, "EditLog")), 0);
        QCOMPARE(LineCount(Find<QPlainTextEdit>(w, "SysMemo")), 5);

        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/slow"));
        w->SetThreadCount(4000);
        o.bar->BarLargeButtonStartThread->click();
        // Stopped once the run is under way: its first request is in.
        QTRY_VERIFY_WITH_TIMEOUT(server->seen().size() > 5, 60000);
        o.bar->BarLargeButtonStopThread->click();
        // Requests already sent are awaited: said so, not the end yet.
        QVERIFY2(Find<QLabel>(w, "LabelRunState")
                     ->text()
                     .startsWith(QStringLiteral("正在停止… 等待已发出的请求结束 (已执行 ")),
                 qPrintable(Find<QLabel>(w, "LabelRunState")->text()));
        QVERIFY(WaitForRunEnd(w));
        const std::int64_t counted = RunStatsPublisher::Of(o.main.get())->Stats().Snapshot().RequestCount;
        QVERIFY2(counted < 4000, "a stop spares the workers not yet started");
        QCOMPARE(counted, std::int64_t(server->seen().size()) - 5);
        QCOMPARE(Find<QLabel>(w, "LabelRunState")->text(),
                 QStringLiteral("已停止: 已执行 %1 / 计划 4000").arg(counted));

        o.bar->BarLargeButtonStartThread->click();
        // Closed while the run is under way: once its first request is in.
        QTRY_VERIFY_WITH_TIMEOUT(std::int64_t(server->seen().size()) > 5 + counted, 60000);
        QPointer<TFm_Test> closing = w;
        boxes.choices = {1}; // the plan was never saved: 放弃修改
        o.main->CloseActiveChild();
        Settle();
        QVERIFY(!closing);
        QVERIFY(o.main->Children().isEmpty());
        const auto stats = RunStatsPublisher::Of(o.main.get())->SharedStats();
        // The engine's threads hold the statistics until they are done: once
        // only the main window and this test hold them, no worker is left
        // and every request the server saw has been counted.
        QTRY_VERIFY_WITH_TIMEOUT(stats.use_count() == 2, 90000);
        QVERIFY(stats->Snapshot().RequestCount > 0);
        QCOMPARE(stats->Snapshot().RequestCount, std::int64_t(server->seen().size()) - 5 - counted);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("新计划 有未保存的修改. 关闭前是否保存?"));
    }

    // A run against a closed port: every failure in Chinese with the
    // client's text, in the log, the export and the breakdown; the wall
    // time and how the run ended beside the figures.
    void refusedRunShowsReadableErrorsAndTheirBreakdown()
    {
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        const int closed = ClosedPort();
        Find<QLineEdit>(w, "DBTextEditURL")->setText(QStringLiteral("http://127.0.0.1:%1/x").arg(closed));
        w->SetThreadCount(20);
        o.bar->BarLargeButtonStartThread->click();
        QVERIFY(WaitForRunEnd(w));
        const QString refused = QStringLiteral("无法连接到服务器 (Failed to connect to 127.0.0.1 port %1").arg(closed);
        const QStringList log = Find<QPlainTextEdit>(w, "EditLog")->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(log.size(), 20);
        for (const QString& line : log)
            QVERIFY2(line.contains(QStringLiteral("  结果:") + refused), qPrintable(line));
        auto* errors = Find<QLabel>(w, "LabelErrors");
        QVERIFY(errors->isVisible());
        QCOMPARE(errors->text(), QStringLiteral("错误分布:\n  20  %1: Couldn't connect to server)").arg(refused));
        QCOMPARE(Find<QLabel>(w, "LabelRunState")->text(), QStringLiteral("已完成: 已执行 20 / 计划 20"));
        QVERIFY(Find<QLabel>(w, "LabelWallTime")->text().startsWith(QStringLiteral("总耗时: 00:00:0")));

        const QString csv = demo->app.dir.filePath(QStringLiteral("refused.csv"));
        TFm_Test::ExportFileChooser() = [&](QWidget*) { return csv; };
        o.bar->BarLargeButtonExport->click();
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()).count(QStringLiteral(",异常,") + refused), 20);
        QCOMPARE(Find<QLabel>(w, "LabelOutcome")->text(),
                 QStringLiteral("已导出 20 行到 %1").arg(QDir::toNativeSeparators(csv)));

        // The next run starts with an empty breakdown.
        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/ok"));
        w->SetThreadCount(2);
        o.bar->BarLargeButtonStartThread->click();
        QVERIFY(WaitForRunEnd(w));
        QVERIFY(!errors->isVisible());
        QVERIFY(boxes.shown.isEmpty());

        // An export that cannot be written says why, in the window too.
        TFm_Test::ExportFileChooser() = [&](QWidget*) { return demo->app.dir.path(); };
        o.bar->BarLargeButtonExport->click();
        QCOMPARE(boxes.count(MessageBoxes::Kind::Error), 1);
        QVERIFY(Find<QLabel>(w, "LabelOutcome")->text().startsWith(QStringLiteral("没有导出结果: ")));
    }

    // The live chart's time axis ends with the run, its counts on round
    // steps; the histogram shows at the end unless the user picked a tab.
    void chartFollowsTheRunAndKeepsThePickedTab()
    {
        demo->app.writeIni("[Thread]\nSuccessText=ok\n");
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        auto* chart = w->findChild<RunChart*>(QStringLiteral("RunChart"));
        QVERIFY(chart);
        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/ok"));
        w->SetThreadCount(20);
        o.bar->BarLargeButtonStartThread->click();
        QVERIFY(WaitForRunEnd(w));
        const double seconds = chart->LiveTimeAxis()->max();
        QVERIFY2(seconds > 0 && seconds < 5, qPrintable(QString::number(seconds)));
        const QString wall = Find<QLabel>(w, "LabelWallTime")->text();
        QCOMPARE(wall, WallTimeText(seconds));
        QCOMPARE(chart->currentIndex(), 1);
        QCOMPARE(chart->HistogramTotal(), 20);
        const TNiceAxis counts = NiceCountAxis(chart->LiveCountAxis()->max());
        QCOMPARE(chart->LiveCountAxis()->max(), counts.Max);
        QCOMPARE(chart->LiveCountAxis()->tickCount(), counts.TickCount);

        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/slow"));
        o.bar->BarLargeButtonStartThread->click();
        QCOMPARE(chart->currentIndex(), 0);
        QTest::mouseClick(chart->tabBar(), Qt::LeftButton, {}, chart->tabBar()->tabRect(0).center());
        QVERIFY(WaitForRunEnd(w));
        QCOMPARE(chart->currentIndex(), 0);
        QCOMPARE(chart->HistogramTotal(), 20);
        QVERIFY(boxes.shown.isEmpty());
    }

    // The run state says the run has ended only together with its last
    // figures: a 500 ms tick that comes after the last answer but before the
    // window has taken the run's end leaves it at "运行中".
    void runStateShowsTheEndOnlyWithTheLastFigures()
    {
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        auto* chart = w->findChild<RunChart*>(QStringLiteral("RunChart"));
        auto* state = Find<QLabel>(w, "LabelRunState");
        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/ok"));
        w->SetThreadCount(20);
        o.bar->BarLargeButtonStartThread->click();
        QElapsedTimer t;
        t.start();
        while (w->RunActive() && t.elapsed() < 60000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5)); // no events: the window has not seen the end
        QVERIFY(!w->RunActive());
        RunStatsPublisher::Of(o.main.get())->Publish();
        QCOMPARE(state->text(), QStringLiteral("运行中: 计划 20"));
        QVERIFY(WaitForRunEnd(w));
        QCOMPARE(state->text(), QStringLiteral("已完成: 已执行 20 / 计划 20"));
        QCOMPARE(chart->HistogramTotal(), 20);
    }

    // At 1024 × 768 after a run: every figure shows whole, every time reads
    // "hh:mm:ss.zzz" (figures, log lines and both chart axes), and the
    // histogram's labels differ from each other and fit side by side.
    void figuresFitA1024ScreenInOneTimeFormat()
    {
        demo->app.writeIni("[Thread]\nSuccessText=ok\n");
        ScriptedBoxes boxes;
        Opened o = open();
        o.main->setWindowState(Qt::WindowNoState);
        o.main->setGeometry(0, 0, 1024, 768);
        TFm_Test* w = o.window;
        Find<QLineEdit>(w, "DBTextEditURL")->setText(server->url("/ok"));
        w->SetThreadCount(40);
        o.bar->BarLargeButtonStartThread->click();
        QVERIFY(WaitForRunEnd(w));
        RunStatsPublisher::Of(o.main.get())->Publish();
        Settle();
        QCOMPARE(o.main->width(), 1024);

        const QString time = QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d{3}");
        const auto reads = [&](const QString& text, const QString& pattern) {
            return QRegularExpression(QStringLiteral("^") + pattern.arg(time) + QStringLiteral("$"))
                .match(text)
                .hasMatch();
        };
        const struct {
            const char* label;
            QString pattern;
        } figures[] = {
            {"LabelWallTime", QStringLiteral("总耗时: %1")},
            {"LabelMaxTimer", QStringLiteral("最大耗时: %1")},
            {"LabelMinTimer", QStringLiteral("最小耗时: %1")},
            {"LabelPercentiles", QStringLiteral("耗时 p50: %1  p90: %1  p99: %1")},
        };
        for (const auto& f : figures)
            QVERIFY2(reads(Find<QLabel>(w, f.label)->text(), f.pattern), f.label);
        const QString line = Find<QPlainTextEdit>(w, "EditLog")->toPlainText().section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(reads(line, QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d - 耗时:%1  结果:.*")),
                 qPrintable(line));

        for (const char* name : {"LabelMaxTimer", "LabelMinTimer", "LabelWallTime", "LabelRate", "LabelPercentiles",
                                 "LabelStatus1", "LabelStatus2", "LabelStatus3", "LabelRunState"}) {
            auto* label = Find<QLabel>(w, name);
            QVERIFY2(
                label->width() >= label->sizeHint().width(),
                qPrintable(QStringLiteral("%1: %2 < %3").arg(name).arg(label->width()).arg(label->sizeHint().width())));
        }

        auto* chart = w->findChild<RunChart*>(QStringLiteral("RunChart"));
        for (QCategoryAxis* axis : {chart->HistogramTimeAxis(), chart->LiveTimeAxis()}) {
            const QStringList labels = axis->categoriesLabels();
            QVERIFY(!labels.isEmpty());
            QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
            for (const QString& label : labels)
                QVERIFY2(reads(label, QStringLiteral("%1")), qPrintable(label));
            QVERIFY2(labels.size() <= chart->TimeLabelsThatFit(), qPrintable(labels.join(QLatin1Char(' '))));
        }
        QVERIFY(boxes.shown.isEmpty());
    }

    // A user who may not read v$session: one box naming the grants, the
    // labels say 无权限, and no later tick asks again.
    void monitorWithoutRightsStopsAsking()
    {
        RefuseCatalogueView(DemoDesktop::target(), QStringLiteral("v$session"));
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        QVERIFY(w);
        QCOMPARE(boxes.count(Kind::Error), 1);
        QVERIFY(boxes.shown[0].text.contains(QStringLiteral("GRANT SELECT ON V_$SESSION TO ")));
        QVERIFY(boxes.shown[0].text.contains(QStringLiteral("GRANT SELECT ON V_$PARAMETER TO ")));
        QCOMPARE(Find<QLabel>(w, "LabelStatus1")->text(), QStringLiteral("当前连接数:无权限"));
        QCOMPARE(Find<QLabel>(w, "LabelStatus2")->text(), QStringLiteral("并发连接数:无权限"));
        QCOMPARE(Find<QLabel>(w, "LabelStatus3")->text(), QStringLiteral("Oracle 最大进程数:无权限"));
        QVERIFY(!w->Timer->isActive());
        w->TimerTimer();
        w->TimerTimer();
        QCOMPARE(boxes.count(Kind::Error), 1);
    }

    // A lost connection is said once, in the status bar and a banner with
    // 重新连接, never by a box every tick; reconnected, the monitor goes on.
    void lostConnectionIsSaidOnceWithReconnect()
    {
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        ScriptedConnection connection; // not connected from here on
        for (int i = 0; i < 3; ++i)
            w->TimerTimer();
        QCOMPARE(boxes.shown.size(), 0);
        QVERIFY(Find<QFrame>(w, "ConnectionBanner")->isVisible());
        QCOMPARE(Find<QLabel>(w, "ConnectionBannerText")->text(), kConnectionLostText);
        QCOMPARE(o.main->StatusText(TFm_Main::StatusPanel::Text), kConnectionLostText);
        QCOMPARE(Find<QPushButton>(w, "ButtonReconnect")->text(), QStringLiteral("重新连接"));

        connection.result = true;
        Find<QPushButton>(w, "ButtonReconnect")->click();
        QCOMPARE(connection.attempts, 1);
        QVERIFY(!Find<QFrame>(w, "ConnectionBanner")->isVisible());
        QCOMPARE(o.main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("已重新连接到数据库."));
        QCOMPARE(boxes.shown.size(), 0);
    }

    // A failing monitor statement shows one error box; while it is open no
    // further tick runs; the next tick after it works again.
    void monitorErrorShowsOneBoxAtATime()
    {
        ScriptedBoxes boxes;
        Opened o = open();
        TFm_Test* w = o.window;
        QSqlDatabase target = DemoDesktop::target();
        FixtureExec(target, QStringLiteral("alter table \"v$parameter\" rename to v_parameter_hidden"));
        FixtureExec(target, QStringLiteral("update \"v$session\" set STATUS = 'KILLED' where SID = 15"));
        int nested = 0;
        boxes.onBox = [&](const MessageBoxes::Request&) {
            ++nested;
            w->TimerTimer(); // a tick of the timer while the box is open
        };
        w->TimerTimer();
        QCOMPARE(boxes.count(Kind::Error), 1);
        QCOMPARE(nested, 1);
        QVERIFY(boxes.shown[0].text.contains(QStringLiteral("v$parameter")));
        QCOMPARE(Find<QLabel>(w, "LabelStatus3")->text(), QStringLiteral("Oracle 最大进程数:300"));

        boxes.onBox = nullptr;
        FixtureExec(target, QStringLiteral("alter table v_parameter_hidden rename to \"v$parameter\""));
        SetParameter(target, QStringLiteral("processes"), 500);
        w->TimerTimer();
        QCOMPARE(boxes.count(Kind::Error), 1);
        QCOMPARE(Find<QLabel>(w, "LabelStatus2")->text(), QStringLiteral("并发连接数:1")); // KILLED comes last
        QCOMPARE(Find<QLabel>(w, "LabelStatus3")->text(), QStringLiteral("Oracle 最大进程数:500"));
    }
};

QTEST_MAIN(TesterWindowTest)
#include "tst_tester.moc"
