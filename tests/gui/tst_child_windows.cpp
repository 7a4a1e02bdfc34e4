// How child windows plug into the main window: their ribbon bar is bound to
// the active child only, a failing factory opens nothing, and the display
// timer publishes the run statistics.

#include "DemoDesktop.h"
#include "GuiTestSupport.h"
#include "core/base/AppError.h"
#include "core/loadtest/RunStats.h"
#include "gui/app/ChildWindows.h"
#include "gui/app/TFm_Main.h"
#include "gui/generator/GeneratorBar.h"
#include "gui/generator/TFm_Code.h"
#include "gui/loadtest/RunStatsPublisher.h"
#include "gui/menu/MenuEditorBar.h"
#include "gui/menu/MenuTreeModel.h"
#include "gui/menu/TFm_Menu.h"
#include "gui/shell/ChildWindow.h"
#include "gui/widgets/Ribbon.h"
#include "gui/widgets/RibbonRadioGroup.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <optional>

using MessageBoxes::Kind;

namespace {

int allDeactivations = 0; // of every FakeGenerator, also of deleted ones

// A generator-like child: owns the action 读取表信息 and an author of its own
// that the bar's EditUser and EditType edit while it is active.
class FakeGenerator : public QWidget, public ChildWindow {
public:
    explicit FakeGenerator(const QString& author) : author(author)
    {
        setWindowTitle(QStringLiteral("生成代码"));
        read = new QAction(QStringLiteral("读取表信息"), this);
        read->setObjectName(QStringLiteral("BarLargeButtonReadDataBase"));
        connect(read, &QAction::triggered, this, [this] { ++reads; });
    }
    BarActions barActions() const override { return {{read->objectName(), read}}; }
    void activated(BarBinding& binding) override
    {
        ++activations;
        auto* bar = binding.as<GeneratorBar>();
        QVERIFY(bar);
        bar->EditUser->setText(author);
        bar->EditType->setValue(mode);
        binding.connect(bar->EditUser, &QLineEdit::textEdited, this, [this](const QString& t) { author = t; });
        binding.connect(bar->EditType, &RibbonRadioGroup::valueChanged, this, [this](const QString& v) { mode = v; });
    }
    void deactivated() override
    {
        ++deactivations;
        ++allDeactivations;
    }

    QString author;
    QString mode = QStringLiteral("0");
    QAction* read;
    int reads = 0;
    int activations = 0;
    int deactivations = 0;
};

// A menu-editor-like child with the action 新建.
class FakeMenuEditor : public QWidget, public ChildWindow {
public:
    FakeMenuEditor()
    {
        setWindowTitle(QStringLiteral("菜单管理"));
        append = new QAction(QStringLiteral("新建"), this);
        append->setObjectName(QStringLiteral("BarLargeButtonAppend"));
    }
    BarActions barActions() const override { return {{append->objectName(), append}}; }
    QAction* append;
};

} // namespace

class ChildWindowsTest : public QObject {
    Q_OBJECT

    std::optional<TempAppDir> app;
    QList<QPointer<FakeGenerator>> generators;
    QPointer<FakeMenuEditor> menuEditor;

    void registerFakes(TFm_Main& main)
    {
        generators.clear();
        main.RegisterChildFactory(
            QStringLiteral("TFm_Code"),
            [this](ChildHost*) {
                auto* g = new FakeGenerator(QStringLiteral("author%1").arg(generators.size() + 1));
                generators << g;
                return g;
            },
            main.ContextOf(QStringLiteral("TFm_Code")));
        main.RegisterChildFactory(
            QStringLiteral("TFm_Menu"),
            [this](ChildHost*) {
                menuEditor = new FakeMenuEditor;
                return menuEditor.data();
            },
            main.ContextOf(QStringLiteral("TFm_Menu")), ChildCount::AtMostOne);
    }

    static void activate(TFm_Main& main, QWidget* child)
    {
        for (QMdiSubWindow* sub : main.mdiArea()->subWindowList()) {
            if (sub->widget() == child)
                main.mdiArea()->setActiveSubWindow(sub);
        }
        QCOMPARE(main.ActiveChild(), child);
    }

private slots:
    // What the windows keep goes to a settings file of this test.
    void init() { app.emplace(); }
    void cleanup()
    {
        Settle();
        app.reset();
    }

    // The registered windows: 代码生成 opens one more each time, 菜单配置 and
    // 压力测试 at most one, by the count given at registration. Every action
    // a window offers finds its button.
    void registeredKindsOpenAsOftenAsTheirCountAllows()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("no button")));
        DemoDesktop demo;
        ScriptedBoxes boxes;
        TFm_Main main;
        RegisterChildWindows(&main);
        main.show();
        for (const char* name : {"BarLargeButtonCode", "BarLargeButtonMenu", "BarLargeButtonCreateThread"}) {
            for (int click = 0; click < 2; ++click) {
                main.findChild<QToolButton*>(QString::fromLatin1(name))->click();
                Settle();
            }
        }
        QStringList classes;
        for (QWidget* child : main.Children())
            classes << TFm_Main::ChildClassName(child);
        QCOMPARE(classes, (QStringList{"TFm_Code", "TFm_Code", "TFm_Menu", "TFm_Test"}));
        QCOMPARE(main.ribbon()->ShownTabCaptions(), (QStringList{"配置管理", "操作", "菜单", "测试管理"}));
        // Without a local store and a target database here, a window may
        // report that at its creation; it opens all the same.
        for (const MessageBoxes::Request& r : boxes.shown)
            QCOMPARE(r.kind, Kind::Error);
    }

    // The real menu editor on tab 菜单: its buttons run its commands, the
    // type filter reloads it only while it is the active child, and the find
    // box filters its tree.
    void menuEditorDrivesTabMenuOnlyWhileActive()
    {
        DemoDesktop demo;
        ScriptedBoxes boxes;
        TFm_Main main;
        RegisterChildWindows(&main);
        main.show();
        const auto types = [](const TFm_Menu* menu) {
            QSet<QString> seen;
            for (const MenuEntry& e : menu->Model()->Entries())
                seen << e[MenuField::TYPE];
            return QStringList(seen.begin(), seen.end());
        };

        main.findChild<QToolButton*>("BarLargeButtonMenu")->click();
        Settle();
        auto* menu = qobject_cast<TFm_Menu*>(main.ActiveChild());
        QVERIFY(menu);
        auto* bar = qobject_cast<MenuEditorBar*>(main.BarOf(QStringLiteral("TFm_Menu")));
        QCOMPARE(bar->BarComboType->itemText(0), QStringLiteral("所有类型"));
        QCOMPARE(bar->BarComboType->count(), 4); // 所有类型, admin, mobile, report
        const int all = menu->Model()->Entries().size();
        QCOMPARE(all, 16);

        bar->BarComboType->setCurrentText(QStringLiteral("report"));
        QCOMPARE(types(menu), QStringList{"report"});
        bar->BarButtonExpand->click();
        QVERIFY(bar->BarLargeButtonAppend->isEnabled());
        QCOMPARE(bar->BarLargeButtonAppend->defaultAction(), menu->ActionAppend);
        QCOMPARE(bar->BarButtonExport->defaultAction(), menu->ActionExport);

        // A generator window becomes active: the filter changes the box only.
        main.findChild<QToolButton*>("BarLargeButtonCode")->click();
        Settle();
        QVERIFY(qobject_cast<TFm_Code*>(main.ActiveChild()));
        QVERIFY(!bar->BarLargeButtonAppend->isEnabled());
        bar->BarComboType->setCurrentText(QStringLiteral("admin"));
        QCOMPARE(types(menu), QStringList{"report"});
        bar->BarEditFind->setText(QStringLiteral("nothing like it"));
        QCOMPARE(menu->Model()->FindText(), QString());

        // Back on the menu editor: the next choice reloads it.
        QVERIFY(main.ActivateChild(QStringLiteral("TFm_Menu")));
        Settle();
        QCOMPARE(bar->BarEditFind->text(), QString());
        bar->BarComboType->setCurrentText(QStringLiteral("所有类型"));
        QCOMPARE(menu->Model()->Entries().size(), all);
        bar->BarEditFind->setText(QStringLiteral("zzz-no-entry"));
        QCOMPARE(menu->Model()->FindText(), QStringLiteral("zzz-no-entry"));
        QVERIFY(boxes.shown.isEmpty());
    }

    void factoryThatThrowsOpensNoWindowAndShowsTheError()
    {
        ScriptedBoxes boxes;
        TFm_Main main;
        main.show();
        main.RegisterChildFactory(
            QStringLiteral("TFm_Menu"), [](ChildHost*) -> QWidget* { throw AppError(QStringLiteral("菜单表不存在.")); },
            main.ContextOf(QStringLiteral("TFm_Menu")), ChildCount::AtMostOne);

        main.findChild<QToolButton*>("BarLargeButtonMenu")->click();
        Settle();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].kind, Kind::Error);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("菜单表不存在."));
        QVERIFY(main.Children().isEmpty());
        QVERIFY(main.mdiArea()->subWindowList().isEmpty());
        QCOMPARE(main.ribbon()->ShownTabCaptions(), QStringList{"配置管理"});
    }

    // Action buttons take caption, enabled state and command from the active
    // child's action, and let go of it when another child becomes active or
    // the child closes.
    void actionButtonsFollowTheActiveChild()
    {
        TFm_Main main;
        registerFakes(main);
        main.show();
        auto* bar = qobject_cast<GeneratorBar*>(main.BarOf(QStringLiteral("TFm_Code")));
        auto* menuBar = qobject_cast<MenuEditorBar*>(main.BarOf(QStringLiteral("TFm_Menu")));
        QVERIFY(bar && menuBar);
        QToolButton* read = bar->BarLargeButtonReadDataBase;
        QCOMPARE(read, main.findChild<QToolButton*>("BarLargeButtonReadDataBase"));
        QVERIFY(!read->isEnabled());
        QVERIFY(!read->defaultAction());

        QWidget* first = main.OpenChild("TFm_Code");
        FakeGenerator* g = generators.value(0);
        QCOMPARE(first, g);
        QCOMPARE(read->defaultAction(), g->read);
        QVERIFY(read->isEnabled());
        QVERIFY(!read->icon().isNull()); // the action brings no icon: the designed one stays
        read->click();
        QCOMPARE(g->reads, 1);
        g->read->setEnabled(false);
        QVERIFY(!read->isEnabled());
        g->read->setText(QStringLiteral("读取中"));
        QCOMPARE(read->text(), QStringLiteral("读取中"));
        g->read->setEnabled(true);
        g->read->setText(QStringLiteral("读取表信息"));

        // Another kind of child: the generator's buttons are unbound and
        // inert, the menu editor's bound to its own actions.
        main.OpenChild("TFm_Menu");
        QCOMPARE(g->deactivations, 1);
        QVERIFY(!read->defaultAction());
        QVERIFY(!read->isEnabled());
        QCOMPARE(read->text(), QStringLiteral("读取表信息"));
        read->click();
        QCOMPARE(g->reads, 1);
        QCOMPARE(menuBar->BarLargeButtonAppend->defaultAction(), menuEditor->append);
        QVERIFY(!menuBar->BarLargeButtonSave->defaultAction()); // an action the editor does not offer
        QVERIFY(!menuBar->BarLargeButtonSave->isEnabled());

        activate(main, g);
        QCOMPARE(read->defaultAction(), g->read);
        QVERIFY(!menuBar->BarLargeButtonAppend->defaultAction());
        QCOMPARE(g->activations, 2);

        // Closing the active child deactivates it before it goes.
        const int before = allDeactivations;
        main.CloseActiveChild();
        Settle();
        QCOMPARE(allDeactivations, before + 1);
        QVERIFY(!read->defaultAction());
        QVERIFY(!read->isEnabled());
        QCOMPARE(main.ActiveChild(), menuEditor.data());
        QCOMPARE(menuBar->BarLargeButtonAppend->defaultAction(), menuEditor->append);
    }

    // An action named for a button the bar does not have binds nothing and
    // says so, instead of leaving a button silently disabled.
    void actionWithoutButtonWarns()
    {
        TFm_Main main;
        main.RegisterChildFactory(
            QStringLiteral("TFm_Menu"),
            [](ChildHost*) {
                auto* editor = new FakeMenuEditor;
                editor->append->setObjectName(QStringLiteral("BarLargeButtonApend"));
                return editor;
            },
            main.ContextOf(QStringLiteral("TFm_Menu")));
        main.show();
        auto* menuBar = qobject_cast<MenuEditorBar*>(main.BarOf(QStringLiteral("TFm_Menu")));
        QTest::ignoreMessage(QtWarningMsg, "RibbonTab4Bar: no button BarLargeButtonApend for the action 新建");
        main.OpenChild("TFm_Menu");
        QVERIFY(!menuBar->BarLargeButtonAppend->defaultAction());
        QVERIFY(!menuBar->BarLargeButtonAppend->isEnabled());
    }

    // Two generator windows: what is typed into a bar box reaches the active
    // one only, and activation shows each window's own values.
    void barBoxesEditOnlyTheActiveChild()
    {
        TFm_Main main;
        registerFakes(main);
        main.show();
        auto* bar = qobject_cast<GeneratorBar*>(main.BarOf(QStringLiteral("TFm_Code")));
        main.OpenChild("TFm_Code");
        main.OpenChild("TFm_Code");
        QCOMPARE(generators.size(), 2);
        FakeGenerator* first = generators[0];
        FakeGenerator* second = generators[1];
        QCOMPARE(bar->EditUser->text(), QStringLiteral("author2"));

        bar->EditUser->selectAll();
        QTest::keyClicks(bar->EditUser, "zhang");
        bar->EditType->item(1)->click();
        QCOMPARE(second->author, QStringLiteral("zhang"));
        QCOMPARE(second->mode, QStringLiteral("1"));
        QCOMPARE(first->author, QStringLiteral("author1"));
        QCOMPARE(first->mode, QStringLiteral("0"));

        activate(main, first);
        QCOMPARE(bar->EditUser->text(), QStringLiteral("author1"));
        QCOMPARE(bar->EditType->value(), QStringLiteral("0"));
        bar->EditUser->selectAll();
        QTest::keyClicks(bar->EditUser, "li");
        QCOMPARE(first->author, QStringLiteral("li"));
        QCOMPARE(second->author, QStringLiteral("zhang"));
        QCOMPARE(second->mode, QStringLiteral("1"));

        // With no generator active the box keeps what is typed to itself.
        main.OpenChild("TFm_Menu");
        bar->EditUser->selectAll();
        QTest::keyClicks(bar->EditUser, "wang");
        QCOMPARE(first->author, QStringLiteral("li"));
        QCOMPARE(second->author, QStringLiteral("zhang"));
    }

    // Destroying the main window takes its children without deactivating them.
    void destructionDoesNotDeactivate()
    {
        const int before = allDeactivations;
        {
            TFm_Main main;
            registerFakes(main);
            main.show();
            main.OpenChild("TFm_Code");
        }
        QVERIFY(generators[0].isNull());
        QCOMPARE(allDeactivations, before);
    }

    // The display timer publishes the statistics; the main window writes
    // nothing itself.
    void timerPublishesTheRunStatistics()
    {
        TFm_Main main;
        main.SetStatusText(TFm_Main::StatusPanel::Text, QStringLiteral("代码生成完成."));
        QSignalSpy spy(RunStatsPublisher::Of(&main), &RunStatsPublisher::Published);
        RunStatsPublisher::Of(&main)->Stats().AddResult("00:00:00.500", "ok", "", "ok", 500000);
        QVERIFY(spy.wait(2000));
        const auto stats = spy.takeFirst().at(0).value<TRunStatsSnapshot>();
        QCOMPARE(stats.RequestCount, 1);
        QCOMPARE(stats.SuccessCount, 1);
        QCOMPARE(stats.MaxElapsed, QStringLiteral("00:00:00.500"));
        QCOMPARE(main.StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("代码生成完成."));
        QCOMPARE(main.StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("代码生成完成."));
    }
};

QTEST_MAIN(ChildWindowsTest)
#include "tst_child_windows.moc"
