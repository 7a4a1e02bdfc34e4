// The main window: ribbon items, child windows and contexts, exit, status
// bar timer, help page, placement and the row indicator painter.

#include "GuiTestSupport.h"
#include "core/loadtest/RunStats.h"
#include "gui/app/TFm_Main.h"
#include "gui/frame/RowIndicator.h"
#include "gui/frame/TFm_Config.h"
#include "gui/frame/TFm_Wait.h"
#include "gui/loadtest/RunStatsDisplay.h"
#include "gui/loadtest/RunStatsPublisher.h"
#include "gui/widgets/Ribbon.h"
#include "gui/widgets/RibbonGroup.h"
#include "gui/widgets/RibbonPage.h"
#include "gui/widgets/RibbonRadioGroup.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <optional>

using MessageBoxes::Kind;

namespace {

// A child window that counts how often its close handler ran.
class TestChild : public QWidget {
public:
    // The caption becomes the window title, which the windows-list test reads back as the child's
    // caption. The counter is only pointed at, not owned, so it must outlive the widget; here it
    // is the fixture's closes field.
    explicit TestChild(const QString& caption, int* closes) : closes_(closes) { setWindowTitle(caption); }

protected:
    // Counts each run of the close handler. The destruction test relies on this count staying at
    // zero when the main window is destroyed without closing its children.
    void closeEvent(QCloseEvent* e) override
    {
        // The count goes up before the base handler runs, so a run is recorded whatever the base
        // class does with the event.
        ++*closes_;
        QWidget::closeEvent(e);
    }

private:
    // Non-owning pointer to a counter shared by every child one test creates.
    int* closes_;
};

} // namespace

// Test fixture for TFm_Main. Each test builds its own main window. Children are made by factories
// that registerChildren installs, and they report back through the counters below. init resets the
// counters and cleanup drops the settings directory.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::optional<TempAppDir> app;
    // Total close-handler runs across all TestChild windows of the current test; checked after
    // Settle so deferred closes are counted.
    int closes = 0;
    // Number of times any registered factory ran, i.e. how many child windows were really created
    // rather than brought to the front.
    int created = 0;
    // How many TFm_Wait windows were open at the moment the last factory ran. A value of 1 shows a
    // wait window is up while a child is being built.
    int waitsAtCreation = 0;

    // Installs one factory per child class, each with its caption, its ribbon context and whether
    // many or at most one may be open. TFm_Code is Many, so each click on its button creates a new
    // window. TFm_Menu and TFm_Test are AtMostOne, so later clicks only activate the existing
    // window.
    void registerChildren(TFm_Main& main)
    {
        using Count = ChildCount;
        // Each tuple is class name, UTF-8 caption, context index as given by ContextOf, and count
        // rule. The context index is stored as int to fit the tuple.
        for (auto [cls, caption, context, count] :
             {std::tuple{"TFm_Code", "生成代码", int(main.ContextOf(QStringLiteral("TFm_Code"))), Count::Many},
              std::tuple{"TFm_Menu", "菜单管理", int(main.ContextOf(QStringLiteral("TFm_Menu"))), Count::AtMostOne},
              std::tuple{"TFm_Test", "压力测试", int(main.ContextOf(QStringLiteral("TFm_Test"))), Count::AtMostOne}}) {
            // The caption literals are UTF-8 source text, so fromUtf8 is needed to get the Chinese
            // titles right.
            const QString title = QString::fromUtf8(caption);
            // The lambda captures the title by value because the loop variable does not outlive
            // the loop. It captures this so that it can bump the counters. The ChildHost argument
            // is ignored.
            main.RegisterChildFactory(
                QString::fromLatin1(cls),
                [this, title](ChildHost*) {
                    ++created;
                    // Taken before the child exists, so it reflects wait windows opened by the
                    // main window for this creation only.
                    waitsAtCreation = TFm_Wait::OpenWindows().size();
                    return new TestChild(title, &closes);
                },
                context, count);
        }
    }

    // Looks up a ribbon button by object name. It returns null for an unknown name, and callers
    // dereference it directly, so a misspelt name crashes the test instead of failing it.
    static QToolButton* button(TFm_Main& main, const char* name)
    {
        return main.findChild<QToolButton*>(QString::fromLatin1(name));
    }

private slots:
    // Runs before each test: counters start from zero, and each test gets a new settings
    // directory.
    void init()
    {
        // Chained assignment resets all three counters to 0.
        closes = created = waitsAtCreation = 0;
        app.emplace(); // what the windows keep goes to a settings file of this test
    }

    // Settle is called before the settings directory is released, so whatever it lets the test's
    // windows finish still happens while app is engaged.
    void cleanup()
    {
        Settle();
        app.reset();
    }

    // One data row per ribbon item, tagged with the item's object name. Tags must be unique, and
    // these 29 are. EditType's caption is empty, so that row checks for an empty caption property.
    void ribbonItemsHaveTheirNamesAndCaptions_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        const QList<std::tuple<const char*, const char*, const char*>> items = {
            {"RibbonTab1", "BarLargeButtonDB", "数据源"},
            {"RibbonTab1", "BarLargeButtonCode", "代码生成"},
            {"RibbonTab1", "BarLargeButtonMenu", "菜单配置"},
            {"RibbonTab1", "BarLargeButtonCreateThread", "压力测试"},
            {"RibbonTab1", "BarLargeButtonSystemExit", "退出"},
            {"RibbonTab3", "EditType", ""},
            {"RibbonTab3", "EditUser", "作者"},
            {"RibbonTab3", "EditTable", "表名"},
            {"RibbonTab3", "EditClassName", "类名前缀"},
            {"RibbonTab3", "EditPath", "存储目录"},
            {"RibbonTab3", "BarLargeButtonReadDataBase", "读取表信息"},
            {"RibbonTab3", "BarLargeButtonBuilderCode", "生成代码"},
            {"RibbonTab3", "BarButtonClear", "清空表历史"},
            {"RibbonTab3", "BarButtonQuit", "退出当前页"},
            {"RibbonTab4", "BarLargeButtonAppend", "新建"},
            {"RibbonTab4", "BarLargeButtonModify", "修改"},
            {"RibbonTab4", "BarLargeButtonDelete", "删除"},
            {"RibbonTab4", "BarLargeButtonSave", "保存"},
            {"RibbonTab4", "BarLargeButtonCanel", "取消"},
            {"RibbonTab4", "BarButtonExpand", "展开菜单"},
            {"RibbonTab4", "BarButtonCollect", "收缩菜单"},
            {"RibbonTab4", "BarComboType", "类型"},
            {"RibbonTab4", "BarLargeButtonQuit", "退出"},
            {"RibbonTab5", "EditThread", "计划线程"},
            {"RibbonTab5", "ComboBoxPlan", "历史计划"},
            {"RibbonTab5", "BarLargeButtonStartThread", "启动线程"},
            {"RibbonTab5", "BarLargeButtonStopThread", "停止线程"},
            {"RibbonTab5", "BarLargeButtonSavePlan", "保存计划"},
            {"RibbonTab5", "BarLargeButtonDeletePlan", "删除计划"},
            {"RibbonTab5", "BarLargeButtonExit", "退出"},
        };
        // QTest::newRow takes the C string as the row tag. Tab and name are Latin-1 object names;
        // the caption needs UTF-8.
        for (const auto& [tab, name, caption] : items)
            QTest::newRow(name) << QString::fromLatin1(tab) << QString::fromLatin1(name) << QString::fromUtf8(caption);
    }

    // For each row: the item must exist under the named tab page, its caption property must match,
    // and if it is a tool button its visible text must match too. Line edits, combos and the radio
    // group are checked by property only.
    void ribbonItemsHaveTheirNamesAndCaptions()
    {
        QFETCH(QString, tab);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        // A new main window per row, so no row sees another's state.
        TFm_Main main;
        auto* page = main.findChild<RibbonPage*>(tab);
        QVERIFY(page);
        // findChild searches recursively, so items nested inside ribbon groups are found under
        // their page.
        QWidget* item = page->findChild<QWidget*>(name);
        QVERIFY2(item, qPrintable(name));
        QCOMPARE(item->property("caption").toString(), caption);
        if (auto* b = qobject_cast<QToolButton*>(item))
            QCOMPARE(b->text(), caption);
    }

    // Checks the static layout after construction: group captions per page in order, editor
    // defaults, initial tab state, context captions and the status bar. The trailing space in "常规
    // " and the inner space in "其 它" are compared exactly as written.
    void ribbonLayout()
    {
        TFm_Main main;
        QCOMPARE(main.windowTitle(), QStringLiteral("Quorvane"));
        // Only direct RibbonGroup children of the page count, in creation order, so groups nested
        // deeper would not appear in the list.
        const auto groups = [&](RibbonPage* page) {
            QStringList captions;
            for (const RibbonGroup* g : page->findChildren<RibbonGroup*>(QString(), Qt::FindDirectChildrenOnly))
                captions << g->caption();
            return captions;
        };
        // Context pages are looked up by the child class they belong to, not by caption, because
        // their captions change once a child opens.
        QCOMPARE(groups(main.RibbonTab1), (QStringList{"配置", "功能", "窗口"}));
        QCOMPARE(groups(main.ContextPage(QStringLiteral("TFm_Code"))), (QStringList{"操作", "其它"}));
        QCOMPARE(groups(main.ContextPage(QStringLiteral("TFm_Menu"))), (QStringList{"常规 ", "工具"}));
        QCOMPARE(groups(main.ContextPage(QStringLiteral("TFm_Test"))), (QStringList{"测试", "计划", "其 它"}));

        // The radio group reports the index of the checked item as a string: "0" by default, and
        // "1" after the second item is clicked.
        auto* type = main.findChild<RibbonRadioGroup*>("EditType");
        QCOMPARE(type->item(0)->text(), QStringLiteral("以主表方式生成"));
        QCOMPARE(type->item(1)->text(), QStringLiteral("以子表方式生成"));
        QCOMPARE(type->value(), QStringLiteral("0"));
        type->item(1)->click();
        QCOMPARE(type->value(), QStringLiteral("1"));
        QVERIFY(main.findChild<QAction*>("EditPathEllipsis"));
        // Exact pixel widths, so a change of font or layout in these editors shows up here.
        QCOMPARE(main.findChild<QLineEdit*>("EditUser")->width(), 174);
        QCOMPARE(main.findChild<QLineEdit*>("EditPath")->width(), 343);
        QCOMPARE(main.findChild<QComboBox*>("BarComboType")->width(), 96);
        QVERIFY(main.findChild<QComboBox*>("EditTable")->isEditable());
        // The thread spin box accepts 1 to 4000 and starts at 1000.
        auto* threads = main.findChild<QSpinBox*>("EditThread");
        QCOMPARE(threads->minimum(), 1);
        QCOMPARE(threads->maximum(), 4000);
        QCOMPARE(threads->value(), 1000);
        QCOMPARE(main.findChild<QAction*>("BarButtonBlue")->text(), QStringLiteral("蓝色"));
        QCOMPARE(main.findChild<QAction*>("BarButtonSilver")->text(), QStringLiteral("金色"));
        QCOMPARE(main.findChild<QMenu*>("BarSubItemStyle")->title(), QStringLiteral("样式"));

        // At start only 配置管理 is shown, and selected; the contexts are assigned.
        QCOMPARE(main.ribbon()->ShownTabCaptions(), QStringList{"配置管理"});
        // RibbonTab1 is selected at start.
        QCOMPARE(main.ribbon()->CurrentTab(), main.RibbonTab1);
        // Before any child opens, each context carries its preset caption.
        // contextsFollowTheChildWindows shows it is replaced by the child's caption once the child
        // opens.
        QCOMPARE(main.ribbon()->ContextCaption(main.ContextOf(QStringLiteral("TFm_Code"))),
                 QStringLiteral("Selection Tools"));
        QCOMPARE(main.ribbon()->ContextCaption(main.ContextOf(QStringLiteral("TFm_Menu"))),
                 QStringLiteral("Base Selection"));
        QCOMPARE(main.ribbon()->ContextCaption(main.ContextOf(QStringLiteral("TFm_Test"))),
                 QStringLiteral("Test Selection"));

        // Status bar and timer.
        QVERIFY(main.findChild<QWidget*>("StatusBar"));
        // The progress bar exists but starts hidden.
        QVERIFY(main.ProgressBar->isHidden());
        QVERIFY(main.findChild<QWidget*>("StatusPanel1")->minimumWidth() >= 80);
        QVERIFY(main.findChild<QWidget*>("StatusPanel2")->minimumWidth() >= 180);
        // RunStatsPublisher::Of finds the publisher attached to this main window. Its timer runs
        // every 500 ms from construction, without any tester window open.
        QCOMPARE(RunStatsPublisher::Of(&main)->Timer->interval(), 500);
        QVERIFY(RunStatsPublisher::Of(&main)->Timer->isActive());
        // The keyboard panel starts as lower case, num lock on and insert mode.
        QCOMPARE(main.StatusText(TFm_Main::StatusPanel::Keyboard), QStringLiteral("小写 数字 插入"));
    }

    // On a 1024 × 768 screen every tab, with every context shown, has room
    // for all its groups: none is squeezed below what its items need.
    void ribbonFitsA1024Screen()
    {
        // Worst case for width: every context tab is shown at once before the window is narrowed
        // to 1024.
        TFm_Main main;
        main.show();
        // Each context index from 0 to ContextCount - 1 is activated, so the tab bar holds all
        // four tabs.
        for (int c = 0; c < main.ribbon()->ContextCount(); ++c)
            main.ribbon()->ActivateContext(c);
        // The window is shown first so the geometry takes effect. processEvents lets the layout
        // run before anything is measured.
        main.setGeometry(0, 0, 1024, 768);
        QCoreApplication::processEvents();
        QCOMPARE(main.width(), 1024);
        for (RibbonPage* page :
             {main.RibbonTab1, main.ContextPage(QStringLiteral("TFm_Code")),
              main.ContextPage(QStringLiteral("TFm_Menu")), main.ContextPage(QStringLiteral("TFm_Test"))}) {
            // Only the selected page is on screen and laid out, so each page is selected before
            // its sizes are read.
            main.ribbon()->SelectTab(page);
            QCoreApplication::processEvents();
            // On failure the message reads as caption, needed width, then available width, for
            // example "操作: 1100 > 1000".
            QVERIFY2(page->sizeHint().width() <= page->width(),
                     qPrintable(QStringLiteral("%1: %2 > %3")
                                    .arg(page->caption())
                                    .arg(page->sizeHint().width())
                                    .arg(page->width())));
            // Each group must get at least its size hint and lie fully inside its page, so no
            // group is clipped or overlaps the page edge.
            for (RibbonGroup* g : page->findChildren<RibbonGroup*>(QString(), Qt::FindDirectChildrenOnly)) {
                QVERIFY2(g->width() >= g->sizeHint().width(), qPrintable(g->caption()));
                QVERIFY2(page->rect().contains(g->geometry()), qPrintable(g->caption()));
            }
        }
        // The tab row holds every tab at once.
        QTabBar* tabs = main.ribbon()->TabBar();
        QVERIFY(tabs->sizeHint().width() <= tabs->width());
        // 操作 folds to fit; a folded button still says what it does.
        QVERIFY(main.ContextPage(QStringLiteral("TFm_Code"))->fold() != RibbonPage::Fold::None);
        // BarButtonSync is one of the buttons that lose their text when 操作 folds. Its accessible
        // name and tooltip keep the text, so it stays identifiable.
        auto* sync = main.findChild<QToolButton*>(QStringLiteral("BarButtonSync"));
        QCOMPARE(sync->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(sync->accessibleName(), QStringLiteral("同步表结构"));
        QVERIFY(sync->toolTip().startsWith(QStringLiteral("同步表结构")));

        // With room for everything nothing is folded.
        main.setGeometry(0, 0, 1400, 768);
        // Layout runs again after widening, and the tab is reselected so the page is laid out at
        // the new width before fold() is read.
        QCoreApplication::processEvents();
        main.ribbon()->SelectTab(main.ContextPage(QStringLiteral("TFm_Code")));
        QCoreApplication::processEvents();
        QCOMPARE(main.ContextPage(QStringLiteral("TFm_Code"))->fold(), RibbonPage::Fold::None);
        // Unfolded, the same button shows its text beside the icon again.
        QCOMPARE(sync->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    }

    // The constructor places the window at the primary screen's top-left, full width and ten
    // pixels shorter than the screen.
    void placedAtTheTopLeftOfTheScreen()
    {
        TFm_Main main;
        const QRect s = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(main.geometry(), QRect(s.x(), s.y(), s.width(), s.height() - 10));
    }

    // Generator windows open anew on every click; the menu editor and the
    // tester window once, later clicks bring them to the front without a wait window.
    void openingAndActivatingChildren()
    {
        // Factories are registered before show, so the ribbon buttons have something to create.
        TFm_Main main;
        registerChildren(main);
        main.show();

        button(main, "BarLargeButtonCode")->click();
        // A wait window was open while the first generator window was built.
        QCOMPARE(waitsAtCreation, 1);
        button(main, "BarLargeButtonCode")->click();
        // A second click on a Many kind creates another window instead of activating the first.
        QCOMPARE(created, 2);
        // Settle between clicks lets the wait window and activation of one creation finish before
        // the next.
        Settle();

        // The menu editor is created once, again under a wait window, and opens maximized in the
        // MDI area.
        button(main, "BarLargeButtonMenu")->click();
        QCOMPARE(created, 3);
        QCOMPARE(waitsAtCreation, 1);
        QWidget* menu = main.ActiveChild();
        // The main window gives the child an object name of its own, distinct from the registered
        // class name; the checks below show that lookups use the class name.
        QCOMPARE(menu->objectName(), QStringLiteral("Fm_Menu"));
        QVERIFY(main.mdiArea()->activeSubWindow()->isMaximized());
        Settle();

        button(main, "BarLargeButtonCreateThread")->click();
        QCOMPARE(created, 4);
        QCOMPARE(main.ActiveChild()->objectName(), QStringLiteral("Fm_Test"));
        Settle();

        // A second click on an AtMostOne kind creates nothing and opens no wait window; it only
        // brings the existing menu editor to the front. The four children are two generators, the
        // menu editor and the tester.
        button(main, "BarLargeButtonMenu")->click();
        QCOMPARE(created, 4);
        QVERIFY(TFm_Wait::OpenWindows().isEmpty());
        QCOMPARE(main.ActiveChild(), menu);
        QCOMPARE(main.Children().size(), 4);

        // A window is found by the class it was created as, and only by it.
        QVERIFY(main.ActivateChild("TFm_Test"));
        QCOMPARE(main.ActiveChild()->objectName(), QStringLiteral("Fm_Test"));
        QVERIFY(!main.ActivateChild("Fm_Menu"));
        QVERIFY(main.ActivateChild("TFm_Menu"));
        QCOMPARE(main.ActiveChild(), menu);
        // ActiveChildOfClass returns the active child only if it is of that class, so it is null
        // for TFm_Code while the menu editor is active.
        QCOMPARE(main.ActiveChildOfClass("TFm_Menu"), menu);
        QVERIFY(!main.ActiveChildOfClass("TFm_Code"));
        QVERIFY(!main.ActivateChild("TFm_Other"));
    }

    // Context tabs appear with their child, take its caption, follow activation, and disappear
    // when the last child of that kind closes.
    void contextsFollowTheChildWindows()
    {
        // Records every message box the main window raises, so a test can assert that none
        // appeared or check their kind and text.
        ScriptedBoxes boxes;
        TFm_Main main;
        registerChildren(main);
        main.show();
        Ribbon* ribbon = main.ribbon();

        button(main, "BarLargeButtonMenu")->click();
        // Opening the menu editor adds its context tab after 配置管理 and selects it. The context
        // caption becomes the child's caption 菜单管理.
        QCOMPARE(ribbon->ShownTabCaptions(), (QStringList{"配置管理", "菜单"}));
        QCOMPARE(ribbon->CurrentTab(), main.ContextPage(QStringLiteral("TFm_Menu")));
        QCOMPARE(ribbon->ContextCaption(main.ContextOf(QStringLiteral("TFm_Menu"))), QStringLiteral("菜单管理"));

        button(main, "BarLargeButtonCreateThread")->click();
        QCOMPARE(ribbon->ShownTabCaptions(), (QStringList{"配置管理", "菜单", "测试管理"}));
        QCOMPARE(ribbon->CurrentTab(), main.ContextPage(QStringLiteral("TFm_Test")));
        QCOMPARE(ribbon->ContextCaption(main.ContextOf(QStringLiteral("TFm_Test"))), QStringLiteral("压力测试"));

        // Back to the menu editor: its tab is selected again.
        QVERIFY(main.ActivateChild("TFm_Menu"));
        QCOMPARE(ribbon->CurrentTab(), main.ContextPage(QStringLiteral("TFm_Menu")));

        // 退出 on 菜单 closes only the active child, without a question.
        button(main, "BarLargeButtonQuit")->click();
        Settle();
        QCOMPARE(closes, 1);
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(!ribbon->IsContextVisible(main.ContextOf(QStringLiteral("TFm_Menu"))));
        QVERIFY(ribbon->IsContextVisible(main.ContextOf(QStringLiteral("TFm_Test"))));
        QCOMPARE(main.Children().size(), 1);

        // Closing the last child hides the last context, and the selection falls back to
        // RibbonTab1.
        main.ActivateChild("TFm_Test");
        button(main, "BarLargeButtonExit")->click();
        Settle();
        QCOMPARE(closes, 2);
        QVERIFY(main.Children().isEmpty());
        QCOMPARE(ribbon->ShownTabCaptions(), QStringList{"配置管理"});
        QCOMPARE(ribbon->CurrentTab(), main.RibbonTab1);

        // The exit commands with no child window open do nothing.
        main.CloseActiveChild();
        button(main, "BarButtonQuit")->click();
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(main.isVisible());
    }

    // Two generator windows: closing one leaves 操作 with the other one.
    void closingOneOfTwoGeneratorWindows()
    {
        // The TFm_Code context stays visible while at least one generator window remains, and
        // hides once the last one closes.
        TFm_Main main;
        registerChildren(main);
        main.show();
        button(main, "BarLargeButtonCode")->click();
        button(main, "BarLargeButtonCode")->click();
        Settle();
        main.CloseActiveChild();
        Settle();
        QCOMPARE(main.Children().size(), 1);
        // The remaining generator window becomes active after its sibling closes.
        QCOMPARE(main.ActiveChild(), main.Children().first());
        QVERIFY(main.ribbon()->IsContextVisible(main.ContextOf(QStringLiteral("TFm_Code"))));
        main.CloseActiveChild();
        Settle();
        QVERIFY(!main.ribbon()->IsContextVisible(main.ContextOf(QStringLiteral("TFm_Code"))));
    }

    // The ribbon pages that are on screen: exactly the selected one.
    static QStringList shownPages(TFm_Main& main)
    {
        // isVisible is true only if every ancestor is visible too, so the main window must be
        // shown for this list to be meaningful.
        QStringList shown;
        // findChildren searches recursively, so every ribbon page is checked wherever it sits.
        for (RibbonPage* page : main.ribbon()->findChildren<RibbonPage*>()) {
            if (page->isVisible())
                shown << page->caption();
        }
        return shown;
    }
    // Clicks the tab whose text equals the page caption, at the centre of its rectangle. Nothing
    // is clicked if no tab matches, and every match is clicked if the caption is repeated.
    static void clickTab(TFm_Main& main, RibbonPage* page)
    {
        QTabBar* tabs = main.ribbon()->TabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == page->caption())
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        }
    }

    // Tester active, its 历史计划 list opened and closed with Escape, then
    // 配置管理 and 代码生成: one page shows, and it is 操作.
    void onePageShowsAfterADropDown()
    {
        // Active-window state is awaited first so that the popup, the Escape key and the tab
        // clicks go where they would for a user.
        ScriptedBoxes boxes;
        TFm_Main main;
        registerChildren(main);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        button(main, "BarLargeButtonCreateThread")->click();
        Settle();
        auto* plans = main.findChild<QComboBox*>(QStringLiteral("ComboBoxPlan"));
        // Two entries give the combo a list to drop down.
        plans->addItems({QStringLiteral("计划一"), QStringLiteral("计划二")});
        QTest::mouseClick(plans, Qt::LeftButton);
        Settle();
        // Whether a popup widget is active after the click depends on the style, so Escape goes to
        // the popup if there is one and to the combo otherwise.
        QWidget* popup = QApplication::activePopupWidget();
        if (popup)
            QTest::keyClick(popup, Qt::Key_Escape);
        else
            QTest::keyClick(plans, Qt::Key_Escape);
        Settle();
        clickTab(main, main.RibbonTab1);
        Settle();
        QCOMPARE(shownPages(main), QStringList{"配置管理"});
        QTest::mouseClick(button(main, "BarLargeButtonCode"), Qt::LeftButton);
        Settle();
        QCOMPARE(main.ribbon()->CurrentTab(), main.ContextPage(QStringLiteral("TFm_Code")));
        QCOMPARE(shownPages(main), QStringList{"操作"});
        // A page of another tab shown by anyone stays off the screen.
        main.RibbonTab1->show();
        main.ContextPage(QStringLiteral("TFm_Test"))->setVisible(true);
        QCOMPARE(shownPages(main), QStringList{"操作"});
        // 退出当前页 acts: the generator window closes.
        QTest::mouseClick(button(main, "BarButtonQuit"), Qt::LeftButton);
        Settle();
        QCOMPARE(closes, 1);
        QCOMPARE(main.Children().size(), 1);
        QCOMPARE(shownPages(main).size(), 1);
    }

    // Five generator windows beside the menu editor and the tester: closing
    // one leaves 操作 shown and selected for the generator window now active.
    void closingOneOfFiveGeneratorWindows()
    {
        // The windows are opened one at a time with Settle after each, so each creation finishes
        // before the next. That makes 7 children: menu editor, tester and five generators.
        TFm_Main main;
        registerChildren(main);
        main.show();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        button(main, "BarLargeButtonMenu")->click();
        Settle();
        button(main, "BarLargeButtonCreateThread")->click();
        Settle();
        for (int i = 0; i < 5; ++i) {
            button(main, "BarLargeButtonCode")->click();
            Settle();
        }
        QCOMPARE(main.Children().size(), 7);
        // Each round closes the active generator window. The next active child is checked to be
        // another generator, with 操作 shown, selected and its 退出当前页 still enabled. After three
        // rounds, two generators remain.
        for (int round = 0; round < 3; ++round) {
            button(main, "BarButtonQuit")->click();
            Settle();
            QWidget* active = main.ActiveChild();
            QVERIFY(active);
            QCOMPARE(TFm_Main::ChildClassName(active), QStringLiteral("TFm_Code"));
            QVERIFY(main.ribbon()->IsContextVisible(main.ContextOf(QStringLiteral("TFm_Code"))));
            QCOMPARE(main.ribbon()->CurrentTab(), main.ContextPage(QStringLiteral("TFm_Code")));
            QCOMPARE(shownPages(main), QStringList{"操作"});
            QVERIFY(button(main, "BarButtonQuit")->isEnabled());
        }
        // Ctrl+Tab reaches every open window, the generator windows included.
        QSet<QWidget*> reached;
        // Eight steps over the four remaining windows cycle twice, so all four must be reached,
        // both generators included.
        for (int i = 0; i < 8; ++i) {
            main.mdiArea()->activateNextSubWindow();
            Settle();
            reached.insert(main.ActiveChild());
        }
        QCOMPARE(reached.size(), 4);
    }

    // 退出 on the tab of another kind of window is disabled and closes nothing.
    void exitOfAnotherTabLeavesTheActiveWindow()
    {
        // The generator window is active while the menu tab is selected by hand. The exits of the
        // menu and tester tabs are disabled because the active child is not of their kind, and the
        // generator's 退出当前页 stays enabled.
        ScriptedBoxes boxes;
        TFm_Main main;
        registerChildren(main);
        main.show();
        button(main, "BarLargeButtonMenu")->click();
        button(main, "BarLargeButtonCreateThread")->click();
        button(main, "BarLargeButtonCode")->click();
        Settle();
        QCOMPARE(TFm_Main::ChildClassName(main.ActiveChild()), QStringLiteral("TFm_Code"));
        main.ribbon()->SelectTab(main.ContextPage(QStringLiteral("TFm_Menu")));
        QToolButton* menuExit = button(main, "BarLargeButtonQuit");
        QToolButton* testExit = button(main, "BarLargeButtonExit");
        QVERIFY(!menuExit->isEnabled());
        QVERIFY(!testExit->isEnabled());
        QVERIFY(button(main, "BarButtonQuit")->isEnabled());
        // click does nothing on a disabled button, and CloseActiveChildOfContext for the tester's
        // context closes nothing while a generator is active. Nothing closes, and all three
        // children remain.
        menuExit->click();
        main.Windows()->CloseActiveChildOfContext(main.ContextOf(QStringLiteral("TFm_Test")));
        Settle();
        QCOMPARE(closes, 0);
        QCOMPARE(main.Children().size(), 3);

        // The menu editor active: its 退出 closes it, the others are disabled.
        QVERIFY(main.ActivateChild("TFm_Menu"));
        Settle();
        QVERIFY(menuExit->isEnabled());
        QVERIFY(!testExit->isEnabled());
        QVERIFY(!button(main, "BarButtonQuit")->isEnabled());
        QTest::mouseClick(menuExit, Qt::LeftButton);
        Settle();
        QCOMPARE(closes, 1);
        QVERIFY(boxes.shown.isEmpty());
    }

    // The windows list: every child by its caption, a click activates it;
    // 层叠, 平铺 and 全部关闭.
    void windowsList()
    {
        // FillWindowsMenu rebuilds the list on each call, so it is called again after children
        // open. With no child, its first entry is the 没有打开的窗口 placeholder.
        ScriptedBoxes boxes;
        TFm_Main main;
        registerChildren(main);
        main.show();
        main.FillWindowsMenu();
        QCOMPARE(main.WindowsMenu->actions().first()->text(), QStringLiteral("没有打开的窗口"));
        // The empty workspace says what to do first, in three lines.
        QVERIFY(main.EmptyWorkspaceHint()->isVisible());
        QCOMPARE(main.EmptyWorkspaceHint()->text(),
                 QStringLiteral("先连接数据库: 配置管理 → 数据源 (或以 quorvane --demo 打开演示数据库).\n"
                                "然后 代码生成: 输入表名, 读取表信息 (F5), 生成代码 (Ctrl+G), 写入项目 (Ctrl+S).\n"
                                "或 菜单配置: 维护 system_menu 表; 压力测试: 保存计划, 启动线程 (Ctrl+Enter)."));
        // The windows are listed in opening order by caption, then a separator with empty text,
        // then the three arrangement commands.
        button(main, "BarLargeButtonCode")->click();
        button(main, "BarLargeButtonMenu")->click();
        button(main, "BarLargeButtonCreateThread")->click();
        Settle();
        main.FillWindowsMenu();
        QStringList captions;
        for (QAction* a : main.WindowsMenu->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{"生成代码", "菜单管理", "压力测试", QString(), "层叠", "平铺", "全部关闭"}));
        QVERIFY(!main.EmptyWorkspaceHint()->isVisible());
        // The third entry, the tester, is checked because it was opened last and is active.
        QVERIFY(main.WindowsMenu->actions()[2]->isChecked());
        // Triggering an entry activates that child and selects its context tab.
        main.WindowsMenu->actions()[0]->trigger();
        Settle();
        QCOMPARE(TFm_Main::ChildClassName(main.ActiveChild()), QStringLiteral("TFm_Code"));
        QCOMPARE(main.ribbon()->CurrentTab(), main.ContextPage(QStringLiteral("TFm_Code")));

        // Tiling un-maximizes every window and spreads them, so more than one distinct left edge
        // appears.
        button(main, "BarButtonTile")->click();
        Settle();
        for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
            QVERIFY(!sub->isMaximized());
        QSet<int> lefts;
        for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
            lefts.insert(sub->geometry().left());
        QVERIFY(lefts.size() > 1);
        // Cascading staggers the three windows, giving three distinct top edges.
        button(main, "BarButtonCascade")->click();
        Settle();
        QSet<int> tops;
        for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
            tops.insert(sub->geometry().top());
        QCOMPARE(tops.size(), 3);

        // 全部关闭 runs each child's close handler once (three in all), hides every context and shows
        // the empty-workspace hint again.
        button(main, "BarButtonCloseAll")->click();
        Settle();
        QCOMPARE(closes, 3);
        QVERIFY(main.Children().isEmpty());
        QCOMPARE(main.ribbon()->ShownTabCaptions(), QStringList{"配置管理"});
        QVERIFY(main.EmptyWorkspaceHint()->isVisible());
    }

    // The help page names every window and the keys.
    void helpCoversEveryWindowAndTheKeyboard()
    {
        // Key names carry a trailing space so a shorter key is not satisfied by a longer one:
        // "Ctrl+F " would not match inside "Ctrl+F6 ".
        TFm_Main main;
        const QString help = main.findChild<QLabel*>(QStringLiteral("HelpText"))->text();
        for (const char* part : {"数据源", "代码生成", "菜单配置", "菜单管理", "压力测试", "写入项目", "导出结果",
                                 "全部关闭", "F5 ", "Ctrl+G ", "Ctrl+S ", "Ctrl+N ", "Ctrl+E ", "Ctrl+Enter ", "Esc ",
                                 "Ctrl+F ", "Ctrl+Tab ", "Ctrl+F6 ", "Tab / Shift+Tab"})
            QVERIFY2(help.contains(QString::fromUtf8(part)), part);
        // "; F6 " with its leading semicolon is a separate entry from "Ctrl+F6 ", which would
        // otherwise contain "F6 ".
        for (const char* part : {"; F6 ", "离开表格", "保存 和 取消"})
            QVERIFY2(help.contains(QString::fromUtf8(part)), part);
    }

    // The scripted answers are used in order: the first question is answered no and the second
    // yes.
    void exitAsksForConfirmation()
    {
        ScriptedBoxes boxes;
        boxes.answers = {false, true};
        TFm_Main main;
        registerChildren(main);
        main.show();
        button(main, "BarLargeButtonMenu")->click();
        QSignalSpy closed(&main, &TFm_Main::Closed);

        // Answered no: one question with caption 提示, the main window stays visible, the child
        // stays open, and Closed is not emitted.
        button(main, "BarLargeButtonSystemExit")->click();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].kind, Kind::Question);
        QCOMPARE(boxes.shown[0].text, QStringLiteral("是否确定退出?"));
        QCOMPARE(boxes.shown[0].caption, QStringLiteral("提示"));
        QVERIFY(main.isVisible());
        QCOMPARE(main.Children().size(), 1);
        QCOMPARE(closed.count(), 0);

        // The close box asks again. Answered yes: the window hides, Closed is emitted once, and
        // the open menu editor's close handler does not run.
        main.close(); // the close box
        QCOMPARE(boxes.shown.size(), 2);
        QVERIFY(!main.isVisible());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closes, 0);
    }

    // Status panel 0 keeps other texts while no tester window is shown, shows
    // the statistics while it is, and shows the main window's own text again
    // when it goes away.
    void timerWritesPanelZeroOnlyForTheTester()
    {
        // Publish is called directly instead of waiting 500 ms for the timer.
        TFm_Main main;
        registerChildren(main);
        main.show();
        // With no tester open, publishing leaves the text panel as the main window set it.
        main.SetStatusText(TFm_Main::StatusPanel::Text, QStringLiteral("代码生成完成."));
        RunStatsPublisher::Of(&main)->Publish();
        QCOMPARE(main.StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("代码生成完成."));

        // The labels carry the object names LabelMaxTimer and LabelMinTimer and are given to
        // RunStatsDisplay, which writes the longest and shortest times into them on each publish.
        QWidget* tester = main.OpenChild("TFm_Test");
        auto* maxLabel = new QLabel(tester);
        maxLabel->setObjectName("LabelMaxTimer");
        auto* minLabel = new QLabel(tester);
        minLabel->setObjectName("LabelMinTimer");
        new RunStatsDisplay(&main, RunStatsPublisher::Of(&main), tester, maxLabel, minLabel);
        QCOMPARE(main.ActiveChildOfClass("TFm_Test"), tester);
        // Two results are recorded, so the panel reads 线程数:2 with one success. The label texts
        // come from the first argument of the slowest and the fastest result.
        RunStatsPublisher::Of(&main)->Stats().AddResult("00:00:01.047", "ok", "", "ok", 1047000);
        RunStatsPublisher::Of(&main)->Stats().AddResult("00:00:00.020", "boom", "refused", "ok", 20000);
        RunStatsPublisher::Of(&main)->Publish();
        QCOMPARE(main.StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("线程数:2 (成功:1/失败:1/异常:1)"));
        QCOMPARE(maxLabel->text(), QStringLiteral("最大耗时: 00:00:01.047"));
        QCOMPARE(minLabel->text(), QStringLiteral("最小耗时: 00:00:00.020"));

        // QPointer becomes null when the widget is deleted, which shows the close really destroyed
        // the tester.
        QPointer<QWidget> gone = tester;
        main.CloseActiveChild();
        Settle();
        QVERIFY(gone.isNull());
        // With the tester gone, publishing restores the main window's own text set earlier. A
        // later SetStatusText is not overwritten by the next publish.
        RunStatsPublisher::Of(&main)->Publish();
        // The tester's figures went with it: the main window's own text is back.
        QCOMPARE(main.StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("代码生成完成."));
        main.SetStatusText(TFm_Main::StatusPanel::Text, QStringLiteral("正在生成代码......"));
        RunStatsPublisher::Of(&main)->Publish();
        QCOMPARE(main.StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("正在生成代码......"));
    }

    // Destroying the main window takes its children without their close handlers.
    void destructionSkipsChildCloseHandlers()
    {
        // Fm_Main points at the live main window and is null again after its destruction. The
        // child goes with it, and its close handler does not run.
        QPointer<QWidget> child;
        {
            TFm_Main main;
            registerChildren(main);
            main.show();
            child = main.OpenChild("TFm_Menu");
            QVERIFY(child);
            QCOMPARE(Fm_Main, &main);
        }
        QVERIFY(child.isNull());
        QCOMPARE(closes, 0);
        QVERIFY(!Fm_Main);
    }

    // 数据源 opens the data-source dialog modally over the main window.
    void dataSourceCommandOpensTheDialog()
    {
        // singleShot(0) is queued before the click. The dialog's modal loop runs inside click, so
        // the timer fires there, reads the dialog and cancels it, and click then returns. A
        // failing QVERIFY inside the lambda only leaves the lambda.
        TempAppDir app;
        ScriptedConnection conn;
        TFm_Main main;
        main.show();
        QString caption, header;
        QWidget* owner = nullptr;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TFm_Config*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            caption = dlg->windowTitle();
            header = dlg->LabelCaption->text();
            owner = dlg->parentWidget();
            dlg->ButtonCancel->click();
        });
        button(main, "BarLargeButtonDB")->click();
        QCOMPARE(caption, QStringLiteral("数据源配置"));
        QCOMPARE(header, QStringLiteral("数据源配置"));
        QCOMPARE(owner, &main);
        // After cancel, the main window stays up and no settings file is written.
        QVERIFY(main.isVisible());
        QVERIFY(!app.iniExists());
    }

    // 退出 of the application menu closes the active child only.
    void applicationMenuExitClosesTheActiveChild()
    {
        // The application menu's exit closes only the active child. It also hides the help page,
        // asks nothing and leaves the main window open.
        ScriptedBoxes boxes;
        TFm_Main main;
        registerChildren(main);
        main.show();
        button(main, "BarLargeButtonMenu")->click();
        main.ShowApplicationMenu(true);
        button(main, "AppMenuExit")->click();
        Settle();
        QCOMPARE(closes, 1);
        QVERIFY(main.Children().isEmpty());
        QVERIFY(!main.HelpPage()->isVisible());
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(main.isVisible());
    }

    void unregisteredChildKindSaysSo()
    {
        // Without registerChildren there is no factory, so the code button shows one information
        // box and opens nothing.
        ScriptedBoxes boxes;
        TFm_Main main;
        button(main, "BarLargeButtonCode")->click();
        QCOMPARE(boxes.count(Kind::Information), 1);
        QVERIFY(main.Children().isEmpty());
    }

    void logoStaysInTheHelpPageCorner()
    {
        // The help page covers the whole main window at each size, with the logo's bottom-right
        // corner pinned to the page's bottom-right. HelpBack hides the page again.
        TFm_Main main;
        main.show();
        button(main, "ApplicationButton")->click();
        QVERIFY(main.HelpPage()->isVisible());
        for (const QSize size : {QSize(900, 600), QSize(1200, 700)}) {
            main.resize(size);
            QCOMPARE(main.HelpPage()->geometry(), main.rect());
            QCOMPARE(main.LogoImage()->geometry().bottomRight(), main.HelpPage()->rect().bottomRight());
        }
        main.findChild<QToolButton*>("HelpBack")->click();
        QVERIFY(!main.HelpPage()->isVisible());
    }

    void keyboardPanelFollowsTheKeys()
    {
        // The window is made active and awaited so key events reach the line edit.
        TFm_Main main;
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto* edit = main.findChild<QLineEdit*>("EditUser");
        // The TFm_Code context is activated because EditUser sits on its page.
        main.ribbon()->ActivateContext(main.ContextOf(QStringLiteral("TFm_Code")));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_CapsLock);
        QVERIFY(main.CapsLockOn());
        QTest::keyClick(edit, Qt::Key_A, Qt::NoModifier); // types "a": Caps Lock is off after all
        QVERIFY(!main.CapsLockOn());
        // Insert toggles the keyboard panel from 插入 to 覆盖.
        QTest::keyClick(edit, Qt::Key_Insert);
        QCOMPARE(main.StatusText(TFm_Main::StatusPanel::Keyboard), QStringLiteral("小写 数字 覆盖"));
    }

    void rowIndicatorNumbersFollowTheDisplayOrder()
    {
        // A sort proxy lets the view sort without the header moving its sections.
        QStandardItemModel model(4, 1);
        for (int r = 0; r < 4; ++r)
            model.setItem(r, 0, new QStandardItem(QString(QChar('a' + r))));
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        QTableView view;
        view.setModel(&proxy);
        InstallRowIndicator(&view);
        // InstallRowIndicator replaces the vertical header with a RowIndicatorHeader. The cast
        // fails, and the test stops, if it did not.
        auto* header = qobject_cast<RowIndicatorHeader*>(view.verticalHeader());
        QVERIFY(header);

        const auto numbers = [&] {
            QList<int> n;
            for (int i = 0; i < 4; ++i)
                n << header->DisplayNumber(i);
            return n;
        };
        // DisplayNumber takes a logical index. Sorting through the proxy reorders the data, not
        // the sections, so the numbers stay 1 to 4.
        QCOMPARE(numbers(), (QList<int>{1, 2, 3, 4}));
        view.sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(numbers(), (QList<int>{1, 2, 3, 4}));
        // Rows moved by the user and hidden rows: position among displayed rows.
        header->moveSection(0, 3);
        view.setRowHidden(1, true);
        QCOMPARE(numbers(), (QList<int>{3, 0, 1, 2}));
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test. The moc include
// is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "tst_main.moc"
