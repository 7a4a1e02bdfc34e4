// The generator window on the demo catalogue, driven through the main
// window's tab 操作 and the grid as a user drives them.

#include "AccessibleNames.h"
#include "DemoDesktop.h"
#include "GuiTestSupport.h"
#include "core/base/SettingsFile.h"
#include "core/generator/ColumnStore.h"
#include "core/generator/PackageRule.h"
#include "gui/app/ChildWindows.h"
#include "gui/app/TFm_Main.h"
#include "gui/frame/RowIndicator.h"
#include "gui/frame/TFm_Progress.h"
#include "gui/generator/CodePane.h"
#include "gui/generator/ColumnGrid.h"
#include "gui/generator/ColumnGridModel.h"
#include "gui/generator/FindBar.h"
#include "gui/generator/GeneratorBar.h"
#include "gui/generator/ProjectCommands.h"
#include "gui/generator/TFm_Code.h"
#include "gui/widgets/Ribbon.h"
#include "gui/widgets/RibbonPage.h"
#include "gui/widgets/RibbonRadioGroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using MessageBoxes::Kind;
using Col = ColumnGridModel::Column;

namespace {

// Every catalogue row these tests add is owned by this user; the error box in
// syncTableFirstTimeAndGoneTable names it as DEMO.
const QString Owner = DemoOwner;
// A fixed clock shared by the window and the command line. With it, the date in the generated
// headers is the same on both sides, so runFillsEveryPaneAsTheCommandLine can compare the panes
// byte for byte.
const QDateTime FixedNow(QDate(2026, 12, 13), QTime(10, 20));

// The demo catalogue's generator tables only: T_USER and T_ORDER with their
// columns, T_ORDER_ITEM listed without any.
void addDemoTables(QSqlDatabase db)
{
    // Adds one catalogue column for the fixture owner. A null comment becomes an invalid QVariant,
    // so the column has no comment at all. This is different from an empty one. T_USER's ID then
    // gets no title.
    auto add = [&](const char* table, const char* column, const char* type, int length, bool nullable,
                   const char* comment) {
        AddCatalogueColumn(db, Owner, QString::fromLatin1(table), QString::fromLatin1(column),
                           QString::fromLatin1(type), length, nullable,
                           comment ? QVariant(QString::fromUtf8(comment)) : QVariant());
    };
    // T_USER holds eight columns in this order, and the tests count them: the grid has 8 rows. The
    // two fields named ID and NAME read back as "id" and "name". Its ID column is what keeps the
    // key panel hidden.
    add("T_USER", "ID", "NUMBER", 22, false, nullptr);
    add("T_USER", "NAME", "VARCHAR2", 100, false, "名称");
    add("T_USER", "EMAIL", "VARCHAR2", 200, true, "邮箱");
    add("T_USER", "BIRTHDAY", "DATE", 7, true, "出生日期");
    add("T_USER", "REMARK", "CLOB", 4000, true, "备注");
    add("T_USER", "DELFLAG", "NUMBER", 22, false, "删除");
    add("T_USER", "ROWTIME", "DATE", 7, true, nullptr);
    add("T_USER", "ROWVER", "NUMBER", 22, true, nullptr);
    // T_ORDER has no ID column, so reading it shows the key panel. Its four columns fill
    // ComboBoxKey in this order.
    add("T_ORDER", "ORDER_NO", "VARCHAR2", 32, false, "订单号");
    add("T_ORDER", "CUSTOMER", "VARCHAR2", 100, true, "客户");
    add("T_ORDER", "AMOUNT", "NUMBER", 22, true, "金额");
    add("T_ORDER", "CREATED", "DATE", 7, true, "下单时间");
    // Lists all three tables for the owner, which fills 表名 with three entries. T_ORDER_ITEM gets
    // no columns here.
    for (const char* t : {"T_ORDER", "T_ORDER_ITEM", "T_USER"})
        AddUserTable(db, QString::fromLatin1(t));
}

// Reads a whole file for comparison. A missing or unreadable file yields an empty array rather
// than an error, so an output the command line did not write compares as empty text.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Drives the generator window through the real main window, its ribbon page and the grid. Qt Test
// calls init before each test slot and cleanup after it, so every test starts from a fresh demo
// store, settings file and catalogue.
class CodeWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoDesktop> demo;
    // The main window under test. The generator windows are its MDI children, and the ribbon
    // context page that bar() searches belongs to it.
    std::unique_ptr<TFm_Main> main;
    // Scripted message boxes. shown records each box in order, with kind, text, caption, choices
    // and back button. answers feeds yes/no questions and choices feeds choice boxes. -1 stands
    // for the back button and 0, 1 for the choices, as the tests' own comments show with 继续编辑 and
    // 放弃修改.
    std::unique_ptr<ScriptedBoxes> boxes;

    // Looks a control up by object name on the TFm_Code context page. That page exists once, not
    // per window. It shows whichever generator window is bound, so the same control reads another
    // window's values after a switch (see twoWindowsKeepTheirOwnSettings).
    template <typename T>
    T* bar(const char* name) const
    {
        return main->ContextPage(QStringLiteral("TFm_Code"))->findChild<T*>(QString::fromLatin1(name));
    }
    // 表名, the editable combo of tables. Its edit text is what a read uses.
    QComboBox* editTable() const { return bar<QComboBox>("EditTable"); }
    // 存储目录. Typing alone changes nothing. The check runs on editingFinished, or when a command or
    // a window switch takes the typed text.
    QLineEdit* editPath() const { return bar<QLineEdit>("EditPath"); }
    GeneratorBar* settingsBar() const { return main->findChild<GeneratorBar*>(); }
    // The generator window tab 操作 is bound to, by the action its 读取表信息 runs.
    TFm_Code* boundWindow() const
    {
        // The read button's default action is parented to the generator window it acts for. With
        // no window bound the button has no action, and this returns nullptr, as
        // createdFromSettingsAndTableList checks after closing.
        QAction* read = settingsBar()->BarLargeButtonReadDataBase->defaultAction();
        return read ? qobject_cast<TFm_Code*>(read->parent()) : nullptr;
    }

    // The wait and progress windows take the activation for a moment; the
    // main window gets it back as it would from the user.
    void reactivate()
    {
        // Lets queued events run first, so the wait or progress window has gone before activation
        // is requested. QVERIFY here only returns from this helper; the calling test goes on but
        // is marked failed.
        Settle();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }
    TFm_Code* open()
    {
        // Opening again while a generator window is active makes a second window rather than
        // activating the first: tabNeverEntersHiddenWidgets and closeAllStopsAtTheWindowThatStays
        // rely on this.
        main->OpenOrActivateChild(QStringLiteral("TFm_Code"));
        reactivate();
        // qobject_cast gives nullptr if the active child is not a generator window. Callers check
        // it with QVERIFY.
        auto* code = qobject_cast<TFm_Code*>(main->ActiveChild());
        return code;
    }
    void press(const char* button)
    {
        // Clicks the button itself, as a mouse would, and not its action. After that, activation
        // returns to the main window, since a command can raise a box or the progress window.
        QToolButton* b = bar<QToolButton>(button);
        QVERIFY(b);
        b->click();
        reactivate();
    }
    // Types a table name into 表名 and presses 读取表信息.
    void read(const QString& table)
    {
        // Only sets the edit text without choosing an entry, so names not in the list (T_NOSUCH,
        // lower-case t_user) go to the read exactly as typed.
        editTable()->setEditText(table);
        press("BarLargeButtonReadDataBase");
    }
    static QPoint cellCenter(ColumnGrid* grid, int row, int column)
    {
        // Scrolls first: visualRect is in viewport coordinates and is empty for a cell scrolled
        // out of view. Without scrolling, clicks on right-hand columns would miss.
        const QModelIndex index = grid->model()->index(row, column);
        grid->scrollTo(index);
        return grid->visualRect(index).center();
    }
    static void clickCell(ColumnGrid* grid, int row, int column)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, row, column));
    }
    static bool checked(TFm_Code* code, int row, int column)
    {
        // Only Qt::Checked counts. An unset CheckStateRole converts to 0, so it reads as
        // unchecked.
        return code->GridModel->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }
    // Builds a new ColumnStore per call, so the result is what the store holds for the table,
    // independent of the grid model and of any edit still pending in it.
    ColumnRows stored(const QString& table) const { return ColumnStore().Rows(table); }

    // Generates the same table with quorvane-cli on a copy of the store.
    QMap<QString, QByteArray> cliTexts(const QString& table, const QStringList& options)
    {
        // Works on a copy so the command line cannot change the store the window uses. The old
        // copy is removed first because QFile::copy does not overwrite an existing file.
        const QString copy = demo->app.dir.filePath(QStringLiteral("cli-store.db"));
        QFile::remove(copy);
        QFile::copy(demo->app.dir.filePath(QStringLiteral("Quorvane.db")), copy);
        const QString out = demo->app.dir.filePath(QStringLiteral("cli-out"));
        // Empties the output folder, so files left by an earlier data row cannot stand in for a
        // file this run did not write.
        QDir(out).removeRecursively();
        QProcess p;
        // Passes the shared fixed clock as --date, in the form yyyy-MM-dd HH:mm. The caller's
        // options follow the fixed arguments.
        p.start(QStringLiteral(QUORVANE_BINARY_DIR "/quorvane-cli"),
                QStringList{QStringLiteral("generate"), QStringLiteral("--store"), copy, QStringLiteral("--table"),
                            table, QStringLiteral("--out"), out, QStringLiteral("--date"),
                            FixedNow.toString(QStringLiteral("yyyy-MM-dd HH:mm"))}
                    + options);
        // Waits at most 60 seconds. A nonzero exit only logs stderr and the texts are still read,
        // so a failed run shows up as empty or differing panes in the comparison.
        p.waitForFinished(60000);
        if (p.exitCode() != 0)
            qWarning() << p.readAllStandardError();
        QMap<QString, QByteArray> texts;
        // Keys each output file by the pane's object name, using the pane table's file name for
        // that pane. This lets the caller match it with code->Pane(name).
        for (const PaneInfo& info : AllPanes())
            texts.insert(QString::fromLatin1(info.objectName),
                         readFile(out + QLatin1Char('/') + QString::fromLatin1(info.fileName)));
        return texts;
    }

    // Makes .../src/com/acme/shop with its four folders; returns its path.
    QString sourceTree(const char* project = "proj")
    {
        // The package comes from the part of the path after src. For example,
        // proj/src/com/acme/shop gives com.acme.shop, which later checks expect.
        const QDir src(demo->app.dir.filePath(QString::fromLatin1(project) + QStringLiteral("/src/com/acme/shop")));
        // kJavaFolders are the four folders the directory check asks for: action, service, entity
        // and dao, as the check's message lists them. mkpath also makes the parent folders.
        for (const char* folder : kJavaFolders)
            src.mkpath(QString::fromLatin1(folder));
        return src.path();
    }

    // 存储目录 set to such a tree (package com.acme.shop), the box left.
    void usePath()
    {
        // setText does not emit editingFinished, so the signal is emitted by hand to run the
        // directory check as leaving the box would. The focus does not move.
        editPath()->setText(sourceTree());
        emit editPath()->editingFinished();
    }

private slots:
    void init()
    {
        // Appends a [Code] section with CRLF line ends. Author=tester becomes FEditUser and 作者.
        // ClassName=User is the prefix the first read takes. addDemoTables fills the catalogue.
        demo = std::make_unique<DemoDesktop>(
            DemoDesktop::Options{.settings = DemoDesktop::Settings + "[Code]\r\nAuthor=tester\r\nClassName=User\r\n",
                                 .target = addDemoTables});
        // Created before the main window and destroyed after it. Every box shown while the window
        // is alive, including boxes shown when it closes, goes to the script.
        boxes = std::make_unique<ScriptedBoxes>();
        main = std::make_unique<TFm_Main>();
        // Makes TFm_Code, TFm_Menu and TFm_Test openable by name through OpenOrActivateChild.
        RegisterChildWindows(main.get());
        main->show();
        main->activateWindow();
        // Keys sent through QTest go to the focus widget of the active window, so the tests begin
        // only once the main window is active.
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
    }

    void cleanup()
    {
        // Tears down in reverse order of creation. Settle lets the events left by closing the
        // windows run while the scripted boxes and the demo still exist.
        main.reset();
        Settle();
        boxes.reset();
        demo.reset();
    }

    void createdFromSettingsAndTableList()
    {
        TFm_Code* code = open();
        QVERIFY(code);
        QCOMPARE(code->windowTitle(), QStringLiteral("生成代码"));
        // "0" is the master mode and "1" the detail mode. These are the values the radio group
        // EditType writes and the data rows of runFillsEveryPaneAsTheCommandLine pass.
        QCOMPARE(code->Settings.FEditType, QStringLiteral("0"));
        QCOMPARE(code->Settings.FEditTables, (QStringList{"T_ORDER", "T_ORDER_ITEM", "T_USER"}));
        QCOMPARE(code->Settings.FEditUser, QStringLiteral("tester"));
        QCOMPARE(main->ribbon()->ContextCaption(main->ContextOf(QStringLiteral("TFm_Code"))),
                 QStringLiteral("生成代码"));
        QVERIFY(main->ribbon()->IsTabShown(main->ContextPage(QStringLiteral("TFm_Code"))));
        QCOMPARE(bar<QLineEdit>("EditUser")->text(), QStringLiteral("tester"));
        // Three entries, one per table added by AddUserTable, including T_ORDER_ITEM without
        // columns.
        QCOMPARE(editTable()->count(), 3);

        QStringList tabs;
        for (int i = 0; i < code->PageControl->count(); ++i)
            tabs << code->PageControl->tabText(i);
        // Eleven tabs: the configuration page and ten code pages. There are still eleven panes
        // below, because ServiceMemo and ServiceImplMemo share the Service tab through
        // SplitterService, checked after the list.
        QCOMPARE(tabs,
                 (QStringList{"代码生成前的表配置  ", "Entity  ", "Dao  ", "Service  ", "Action  ", "Spring 配置文件  ",
                              "Struts 配置文件  ", "MyBatis 映像文件  ", "JSP(list.jsp)  ", "JSP(edit.jsp)  ",
                              "JSP(form.jsp)  "}));
        // Each pane: its name, what a screen reader calls it and its highlighting.
        QStringList panes;
        for (const CodePane* pane : code->AllCodePanes()) {
            // Maps the highlighting to a word. Anything that is neither Java nor XML is reported
            // as jsp.
            const char* syntax = pane->highlighting() == CodePane::Highlighting::Java ? "java"
                : pane->highlighting() == CodePane::Highlighting::Xml                 ? "xml"
                                                                                      : "jsp";
            panes << pane->objectName() + " " + pane->accessibleName() + " " + syntax;
        }
        QCOMPARE(panes,
                 (QStringList{"EntityMemo Entity java", "DaoMemo Dao java", "ServiceMemo Service java",
                              "ServiceImplMemo ServiceImpl java", "ActionMemo Action java",
                              "SpringMemo Spring 配置文件 xml", "StrutsMemo Struts 配置文件 xml",
                              "MyBatisMemo MyBatis 映像文件 xml", "ListMemo JSP(list.jsp) jsp",
                              "EditMemo JSP(edit.jsp) jsp", "BootstrapMemo JSP(form.jsp) jsp"}));
        QCOMPARE(code->SplitterService->widget(0)->objectName(), QStringLiteral("ServiceMemo"));
        QCOMPARE(code->SplitterService->widget(1)->objectName(), QStringLiteral("ServiceImplMemo"));
        // Before any read the key panel is hidden: it only shows for a table read without an ID
        // column.
        QVERIFY(!code->PanelID->isVisibleTo(code));
        QCOMPARE(code->CheckBoxVelmo->text(), QStringLiteral("Velmora功能 (StoreID、序列)"));
        QVERIFY(!code->CheckBoxVelmo->isChecked());

        // Closing hides the context.
        main->CloseActiveChild();
        Settle();
        QVERIFY(!main->ribbon()->IsTabShown(main->ContextPage(QStringLiteral("TFm_Code"))));
        // Closing the last generator window leaves the page unbound: the read button loses its
        // action and is disabled.
        QVERIFY(!boundWindow());
        QVERIFY(!settingsBar()->BarLargeButtonReadDataBase->isEnabled());
    }

    void readTableWithIdColumn()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_USER"));
        QCOMPARE(boxes->shown.size(), 0);
        // Eight rows, one per T_USER column. No box is shown for a table that has an ID column.
        QCOMPARE(code->GridModel->rowCount(), 8);
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("读取完成."));
        QVERIFY(!main->ProgressBar->isVisible());
        QVERIFY(!code->PanelID->isVisibleTo(code));
        QCOMPARE(code->GridColumn->currentIndex().row(), 0);
        // The field name is the column name in lower case. For example, NAME in row 1 becomes
        // "name". The title is the column comment and the length is the catalogue length.
        QCOMPARE(code->GridModel->index(1, Col::ColFieldName).data().toString(), QStringLiteral("name"));
        QCOMPARE(code->GridModel->index(1, Col::ColTitle).data().toString(), QStringLiteral("名称"));
        QCOMPARE(code->GridModel->index(1, Col::ColLength).data().toInt(), 100);
        // Section Code saved by the read.
        QCOMPARE(SettingsFile().ReadString("Code", "TableName", QString()), QStringLiteral("T_USER"));

        // Bands over the columns, the band 字段 in the fixed view and read-only.
        QCOMPARE(
            code->GridColumn->Header()->ShownBands(),
            (QStringList{"字段", "基本信息", "验证 Hibernate Validtor", "JSP配置(list.jsp)", "JSP配置(edit.jsp)"}));
        QTableView* fixed = code->GridColumn->FixedView();
        QVERIFY(fixed->isVisible());
        // The fixed view shows exactly the first FixedColumns model columns and hides the rest.
        // The main view scrolls beneath it.
        for (int c = 0; c < ColumnGridModel::ColumnCount; ++c)
            QCOMPARE(fixed->isColumnHidden(c), c >= ColumnGridModel::FixedColumns);
        // No cell of the fixed band is editable or checkable. The click and setData below check
        // that neither the mouse nor the model can change it: the check state on ColField stays
        // set and setData returns false.
        for (int c = 0; c < ColumnGridModel::FixedColumns; ++c) {
            const Qt::ItemFlags f = code->GridModel->index(1, c).flags();
            QVERIFY(!(f & Qt::ItemIsEditable) && !(f & Qt::ItemIsUserCheckable));
        }
        clickCell(code->GridColumn, 1, Col::ColField);
        QVERIFY(checked(code, 1, Col::ColField));
        QVERIFY(!code->GridModel->setData(code->GridModel->index(1, Col::ColFieldName), "x"));

        // The fixed band stays put while the grid scrolls sideways.
        code->GridColumn->resize(500, 300);
        Settle();
        const int fixedX = fixed->x();
        code->GridColumn->horizontalScrollBar()->setValue(code->GridColumn->horizontalScrollBar()->maximum());
        Settle();
        QVERIFY(code->GridColumn->horizontalScrollBar()->maximum() > 0);
        QCOMPARE(fixed->x(), fixedX);

        // Row numbers in the indicator.
        auto* indicator = qobject_cast<RowIndicatorHeader*>(code->GridColumn->verticalHeader());
        QVERIFY(indicator);
        // Row numbers count from one: model row 7, the last of eight, shows 8.
        QCOMPARE(indicator->DisplayNumber(7), 8);
    }

    void readTableWithoutIdColumnAndUnknownTable()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_ORDER"));
        // No ID column, so the key panel shows. It offers every column in table order and selects
        // none.
        QVERIFY(code->PanelID->isVisibleTo(code));
        QStringList keys;
        for (int i = 0; i < code->ComboBoxKey->count(); ++i)
            keys << code->ComboBoxKey->itemText(i);
        QCOMPARE(keys, (QStringList{"ORDER_NO", "CUSTOMER", "AMOUNT", "CREATED"}));
        QCOMPARE(code->ComboBoxKey->currentText(), QString());

        // A chosen key survives a read of the same table; another table
        // starts without one.
        code->ComboBoxKey->setEditText(QStringLiteral("ORDER_NO"));
        read(QStringLiteral("T_ORDER"));
        QCOMPARE(code->ComboBoxKey->currentText(), QStringLiteral("ORDER_NO"));
        // An unknown table shows no box. It empties the grid and the key list, and stores nothing.
        // The key panel stays shown because there is no ID column to key by.
        read(QStringLiteral("T_NOSUCH"));
        QCOMPARE(boxes->shown.size(), 0);
        QCOMPARE(code->GridModel->rowCount(), 0);
        QVERIFY(code->PanelID->isVisibleTo(code));
        QCOMPARE(code->ComboBoxKey->count(), 0);
        QCOMPARE(code->ComboBoxKey->currentText(), QString());
        // The prefix of the settings went with T_ORDER, the table read first.
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text),
                 QStringLiteral("读取完成. 类名前缀已换为表 T_NOSUCH 自己的设置 (原为 \"User\", 属于另一张表)."));
        QVERIFY(stored(QStringLiteral("T_NOSUCH")).isEmpty());
    }

    // A class-name prefix and a chosen key are typed for one table: reading
    // another table brings that table's own (or none), never the last one.
    void prefixAndKeyBelongToTheirTable()
    {
        TFm_Code* code = open();
        QLineEdit* className = bar<QLineEdit>("EditClassName");
        usePath();
        read(QStringLiteral("T_ORDER"));
        // A prefix loaded from the settings with no table goes to the first table read, here
        // T_ORDER.
        QCOMPARE(className->text(), QStringLiteral("User")); // loaded for no table: taken by the first
        // Set without leaving the box, yet it is saved for T_ORDER when the next read changes
        // tables.
        className->setText(QStringLiteral("Order"));
        code->ComboBoxKey->setEditText(QStringLiteral("ORDER_NO"));

        read(QStringLiteral("T_USER"));
        // T_USER has no prefix of its own yet, so the box is emptied instead of carrying "Order"
        // over, and the status names the replaced value.
        QCOMPARE(className->text(), QString());
        QCOMPARE(code->Settings.FEditClassName, QString());
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text),
                 QStringLiteral("读取完成. 类名前缀已换为表 T_USER 自己的设置 (原为 \"Order\", 属于另一张表)."));
        // The run is refused on the empty prefix with an information box. No pane is written.
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].text, QStringLiteral("您尚未填写类名前缀."));
        QVERIFY(code->Pane("EntityMemo")->PaneText().isEmpty());

        // Typed keys count without editingFinished: the run takes "Member" and stores it for
        // T_USER, and it comes back later for t_user.
        QTest::keyClicks(className, "Member");
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 1);
        QVERIFY(code->Pane("EntityMemo")->PaneText().contains(QStringLiteral("class MemberEntity")));

        // Each table gets its own back, in this window and in a new one.
        read(QStringLiteral("T_ORDER"));
        QCOMPARE(className->text(), QStringLiteral("Order"));
        QCOMPARE(code->ComboBoxKey->currentText(), QStringLiteral("ORDER_NO"));
        // Lower-case t_user finds T_USER's prefix, so the per-table settings match names without
        // regard to case.
        read(QStringLiteral("t_user"));
        QCOMPARE(className->text(), QStringLiteral("Member"));
        // A new window reading T_ORDER gets the prefix and key saved from the first window. The
        // settings live with the table, not with a window.
        TFm_Code* second = open();
        QVERIFY(second && second != code);
        read(QStringLiteral("T_ORDER"));
        QCOMPARE(second->Settings.FEditClassName, QStringLiteral("Order"));
        QCOMPARE(second->ComboBoxKey->currentText(), QStringLiteral("ORDER_NO"));
        QCOMPARE(boxes->shown.size(), 1);
    }

    void runWithoutKeyIsRefused()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_ORDER"));
        usePath();
        // A marker status that a refused run must leave alone. The refusal only shows the box.
        main->SetWindowStatusText(boundWindow(), TFm_Main::StatusPanel::Text, QStringLiteral("before"));
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].kind, Kind::Information);
        QCOMPARE(boxes->shown[0].text, QStringLiteral("您尚未选择主键."));
        QCOMPARE(boxes->shown[0].caption, QStringLiteral("提示..."));
        // The refusal puts focus on the key combo or its line edit, depending on which of them
        // takes the focus.
        QVERIFY(code->ComboBoxKey->hasFocus() || code->ComboBoxKey->lineEdit()->hasFocus());
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("before"));
        for (CodePane* pane : code->AllCodePanes())
            QVERIFY2(pane->PaneText().isEmpty(), qPrintable(pane->objectName()));

        // A typed key that names no column is refused the same way.
        code->ComboBoxKey->setEditText(QStringLiteral("ORDER_ID"));
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 2);
        QCOMPARE(boxes->shown[1].kind, Kind::Information);
        QCOMPARE(boxes->shown[1].text, QStringLiteral("您尚未选择主键. (表中没有名为 ORDER_ID 的列)"));
        QCOMPARE(boxes->shown[1].caption, QStringLiteral("提示..."));
        QVERIFY(code->ComboBoxKey->hasFocus() || code->ComboBoxKey->lineEdit()->hasFocus());
        for (CodePane* pane : code->AllCodePanes())
            QVERIFY2(pane->PaneText().isEmpty(), qPrintable(pane->objectName()));

        // With a key chosen (typed in lower case: matched as Oracle folds
        // an unquoted name) the run goes through.
        code->ComboBoxKey->setEditText(QStringLiteral("order_no"));
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 2);
        QVERIFY(code->Pane("MyBatisMemo")->PaneText().contains(QStringLiteral("order_no")));
        QVERIFY(code->Pane("EntityMemo")->PaneText().contains(QStringLiteral("implements TEntity<String>")));
    }

    // A mode the generators do not know generates nothing and says so,
    // instead of reporting a finished run.
    void runInAnUnknownModeIsAnError()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_USER"));
        // Writes the mode directly, past the radio group, to reach a value the group does not
        // offer.
        code->Settings.FEditType = QStringLiteral("2");
        main->SetWindowStatusText(boundWindow(), TFm_Main::StatusPanel::Text, QStringLiteral("before"));
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].kind, Kind::Error);
        QCOMPARE(boxes->shown[0].text, QStringLiteral("生成方式 \"2\" 无效, 未生成代码."));
        QVERIFY(!main->ProgressBar->isVisible());
        QVERIFY(main->StatusText(TFm_Main::StatusPanel::Text) != QStringLiteral("代码生成完成."));
        for (CodePane* pane : code->AllCodePanes())
            QVERIFY2(pane->PaneText().isEmpty(), qPrintable(pane->objectName()));
    }

    void runFillsEveryPaneAsTheCommandLine_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("velmora");
        QTest::newRow("master") << QStringLiteral("0") << false;
        QTest::newRow("master velmora") << QStringLiteral("0") << true;
        QTest::newRow("detail") << QStringLiteral("1") << false;
    }

    void runFillsEveryPaneAsTheCommandLine()
    {
        QFETCH(QString, mode);
        QFETCH(bool, velmora);
        TFm_Code* code = open();
        // Replaces the window's clock, so the header date matches the --date given to the command
        // line.
        code->RunClock = [] { return FixedNow; };
        read(QStringLiteral("T_USER"));
        const QDir src(demo->app.dir.filePath(QStringLiteral("proj/src/com/acme/shop")));
        for (const char* folder : kJavaFolders)
            QVERIFY(src.mkpath(QString::fromLatin1(folder)));
        editPath()->setText(src.path());
        emit editPath()->editingFinished();
        // The package comes from the path after src: proj/src/com/acme/shop becomes com.acme.shop.
        QCOMPARE(code->Settings.FPackage, QStringLiteral("com.acme.shop"));
        bar<RibbonRadioGroup>("EditType")->setValue(mode);
        // The radio value alone switches the grid's mode: "1" is detail, anything else master.
        QCOMPARE(code->GridColumn->IsDetailMode(), mode == QLatin1String("1"));
        code->CheckBoxVelmo->setChecked(velmora);

        // A title typed in the grid and not yet stored goes into the run.
        ColumnGrid* grid = code->GridColumn;
        // F2 on row 2's title cell (EMAIL) opens the editor in place. The editor then has the
        // focus.
        grid->setFocus();
        grid->setCurrentIndex(code->GridModel->index(2, Col::ColTitle));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(editor));
        qobject_cast<QLineEdit*>(editor)->setText(QStringLiteral("电子邮箱"));
        // The new title is only in the open editor: the model has nothing pending yet. The run
        // must therefore commit the editor itself, as the stored title checked after it shows.
        QVERIFY(code->GridModel->HasPendingEdit() == false);

        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 0);
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("代码生成完成."));
        QVERIFY(!main->ProgressBar->isVisible());
        // The progress window is gone once the run ends: Fm_Progress is null again.
        QVERIFY(!Fm_Progress);
        QCOMPARE(stored(QStringLiteral("T_USER"))[2].Title, QStringLiteral("电子邮箱"));

        // These arguments mirror the window's state: prefix User from the settings, the package
        // from the path, the author tester. Mode "1" maps to detail and any other to master.
        QStringList options{
            QStringLiteral("--class"),   QStringLiteral("User"),
            QStringLiteral("--package"), QStringLiteral("com.acme.shop"),
            QStringLiteral("--author"),  QStringLiteral("tester"),
            QStringLiteral("--mode"),    QLatin1String(mode == QLatin1String("1") ? "detail" : "master")};
        if (velmora)
            options << QStringLiteral("--velmora");
        // The command line reads a copy of the store taken after the run, so it sees the title
        // committed from the grid.
        const QMap<QString, QByteArray> expected = cliTexts(QStringLiteral("T_USER"), options);
        for (const PaneInfo& info : AllPanes()) {
            const QString name = QString::fromLatin1(info.objectName);
            const QByteArray shown = code->Pane(name)->PaneText().toUtf8();
            // A missing output file reads as empty. This first check fails when the window filled
            // a pane the command line did not write, and the second catches every other
            // difference.
            QVERIFY2(!expected[name].isEmpty() || shown.isEmpty(), qPrintable(name));
            QVERIFY2(shown == expected[name], qPrintable(name));
        }
        // The header ends in CRLF and carries the author and the fixed clock's date in yyyy-MM-dd
        // HH:mm form.
        QVERIFY(code->Pane("EntityMemo")
                    ->PaneText()
                    .startsWith(QStringLiteral("/**\r\n * author: tester\r\n * \r\n * date: 2026-12-13 10:20\r\n */")));
    }

    void detailModeHidesTheRightHandBands()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_USER"));
        auto* type = bar<RibbonRadioGroup>("EditType");
        // Clicking the second radio item is the user's path to mode "1". It leaves only the fixed
        // 字段 band, and clicking the first brings back all five bands.
        type->item(1)->click();
        QCOMPARE(code->Settings.FEditType, QStringLiteral("1"));
        QCOMPARE(code->GridColumn->Header()->ShownBands(), QStringList{"字段"});
        type->item(0)->click();
        QCOMPARE(code->Settings.FEditType, QStringLiteral("0"));
        QCOMPARE(code->GridColumn->Header()->ShownBands().size(), 5);
    }

    // Each window's status messages stay with it: the status bar shows the
    // active window's, or the main window's own when that one has none.
    void statusMessagesStayWithTheirWindow()
    {
        // The main window's own status. It shows whenever the active child has no status of its
        // own.
        main->SetStatusText(TFm_Main::StatusPanel::Text, QStringLiteral("main"));
        open();
        usePath();
        read(QStringLiteral("T_USER"));
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("读取完成."));
        const QString package = main->StatusText(TFm_Main::StatusPanel::Package);
        // The package panel belongs to the generator window too. It is empty again while the menu
        // window is active.
        QCOMPARE(package, QStringLiteral("Package: com.acme.shop"));

        main->OpenOrActivateChild(QStringLiteral("TFm_Menu"));
        reactivate();
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("main"));
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Package), QString());

        // Creation order puts the generator window first. Activating it brings back its read
        // status and package unchanged.
        main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList(QMdiArea::CreationOrder).first());
        Settle();
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("读取完成."));
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Package), package);
        // Closes the generator and the menu window. With no children left, the main window's own
        // text shows again.
        main->CloseActiveChild();
        Settle();
        main->CloseActiveChild();
        Settle();
        QVERIFY(main->Children().isEmpty());
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("main"));
    }

    // The commands run from the keyboard: the keys are named in the
    // buttons' tooltips (the accessible names stay the captions), F5 reads,
    // Ctrl+G generates, Ctrl+F finds, Ctrl+Tab leaves the grid.
    void commandsFromTheKeyboard()
    {
        TFm_Code* code = open();
        usePath();
        auto* readButton = bar<QToolButton>("BarLargeButtonReadDataBase");
        QCOMPARE(readButton->toolTip(), QStringLiteral("读取表信息 (F5)"));
        // A button without an accessible name is read by its text. Either way the name is the
        // caption without the key, which only the tooltip carries.
        QCOMPARE(readButton->accessibleName().isEmpty() ? readButton->text() : readButton->accessibleName(),
                 QStringLiteral("读取表信息"));
        QCOMPARE(bar<QToolButton>("BarLargeButtonBuilderCode")->toolTip(), QStringLiteral("生成代码 (Ctrl+G)"));
        QCOMPARE(bar<QToolButton>("BarLargeButtonWriteProject")->toolTip(), QStringLiteral("写入项目 (Ctrl+S)"));

        editTable()->setFocus();
        editTable()->setEditText(QStringLiteral("T_USER"));
        // F5 is sent while 表名 has the focus, so the shortcut works from the box being typed in.
        QTest::keyClick(editTable(), Qt::Key_F5);
        reactivate();
        QCOMPARE(code->GridModel->rowCount(), 8);
        // Ctrl+G goes to whatever holds the focus after the read, which shows the shortcut is not
        // bound to one widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
        reactivate();
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("代码生成完成."));
        QVERIFY(!code->Pane("EntityMemo")->PaneText().isEmpty());

        // Ctrl+Tab takes the focus out of the grid, where Tab moves between cells.
        code->PageControl->setCurrentIndex(0);
        code->GridColumn->setFocus();
        QVERIFY(code->GridColumn->hasFocus());
        // Plain Tab moves between cells inside the grid. Ctrl+Tab must leave it, so the new focus
        // is neither the grid nor inside it.
        QTest::keyClick(code->GridColumn, Qt::Key_Tab, Qt::ControlModifier);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(!code->GridColumn->isAncestorOf(focus) && focus != code->GridColumn, qPrintable(focus->objectName()));

        // Ctrl+F with a pane shown opens the find bar on it.
        code->PageControl->setCurrentIndex(1);
        code->PageControl->setFocus();
        QTest::keyClick(code->PageControl, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(code->FindBarCode->isVisible());
        QCOMPARE(code->FindBarCode->Pane(), code->Pane("EntityMemo"));
        QCOMPARE(boxes->shown.size(), 0);
    }

    // Tab from the ribbon walks only what is shown: never a pane on a tab
    // that is not shown, nor a window behind the active one; nothing is
    // typed into code nobody sees.
    void tabNeverEntersHiddenWidgets()
    {
        TFm_Code* first = open();
        usePath();
        read(QStringLiteral("T_USER"));
        press("BarLargeButtonBuilderCode");
        TFm_Code* second = open();
        QVERIFY(second && second != first);
        // The first window's panes hold generated code. Their texts are compared after the walk to
        // show no key reached them.
        const QMap<QString, QString> before = first->PaneTexts();
        second->PageControl->setCurrentIndex(0);
        editTable()->setFocus();
        QVERIFY(editTable()->hasFocus() || editTable()->isAncestorOf(QApplication::focusWidget()));
        QStringList visited;
        // Each press must land on a visible widget. It must not land inside the first window, now
        // behind the second, or inside a pane of the second window that is not shown. The second
        // window's configuration page is current, so every code pane there is hidden.
        for (int i = 0; i < 120; ++i) {
            QWidget* from = QApplication::focusWidget();
            QVERIFY(from);
            QTest::keyClick(from, Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            QVERIFY(now);
            visited << now->objectName();
            QVERIFY2(now->isVisible(), qPrintable(now->objectName()));
            QVERIFY2(!first->isAncestorOf(now), qPrintable(now->objectName() + " in the window behind"));
            for (CodePane* pane : second->AllCodePanes())
                QVERIFY2(!(pane == now || pane->isAncestorOf(now)) || pane->isVisible(),
                         qPrintable(pane->objectName()));
        }
        QCOMPARE(first->PaneTexts(), before);
        // The second window was never run. Any text in its panes would have been typed by the
        // walk.
        for (CodePane* pane : second->AllCodePanes())
            QVERIFY(pane->PaneText().isEmpty());
    }

    void twoWindowsKeepTheirOwnSettings()
    {
        TFm_Code* first = open();
        read(QStringLiteral("T_USER"));
        // Set on the shared page while the first window is bound, so "Account" goes to the first
        // window's settings only.
        bar<QLineEdit>("EditClassName")->setText(QStringLiteral("Account"));
        TFm_Code* second = open();
        QVERIFY(second != first);
        QCOMPARE(boundWindow(), second);
        // The second window starts from the stored section Code.
        QCOMPARE(editTable()->currentText(), QStringLiteral("T_USER"));
        QCOMPARE(bar<QLineEdit>("EditClassName")->text(), QStringLiteral("User"));
        read(QStringLiteral("T_ORDER"));
        // Mode "1" here goes to the second window only. The first keeps "0", as the checks below
        // show.
        bar<RibbonRadioGroup>("EditType")->setValue(QStringLiteral("1"));

        QCOMPARE(first->Settings.FEditTable, QStringLiteral("T_USER"));
        QCOMPARE(first->Settings.FEditClassName, QStringLiteral("Account"));
        QCOMPARE(first->Settings.FEditType, QStringLiteral("0"));

        main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList(QMdiArea::CreationOrder).first());
        Settle();
        // Activating the first window binds the page to it again and refills the controls from its
        // own settings.
        QCOMPARE(boundWindow(), first);
        QCOMPARE(editTable()->currentText(), QStringLiteral("T_USER"));
        QCOMPARE(bar<QLineEdit>("EditClassName")->text(), QStringLiteral("Account"));
        QCOMPARE(bar<RibbonRadioGroup>("EditType")->value(), QStringLiteral("0"));
        QCOMPARE(second->Settings.FEditTable, QStringLiteral("T_ORDER"));
        QCOMPARE(second->Settings.FEditType, QStringLiteral("1"));
        // Each window keeps its own grid: 8 rows for T_USER and 4 for T_ORDER.
        QCOMPARE(first->GridModel->rowCount(), 8);
        QCOMPARE(second->GridModel->rowCount(), 4);
    }

    void directoryCheck()
    {
        TFm_Code* code = open();
        const QDir good(demo->app.dir.filePath(QStringLiteral("p/src/com/x")));
        for (const char* folder : kJavaFolders)
            QVERIFY(good.mkpath(QString::fromLatin1(folder)));
        const QDir bad(demo->app.dir.filePath(QStringLiteral("q/src/com/y")));
        // Three of the four folders, so the check finds dao missing.
        for (const char* folder : {"action", "service", "entity"})
            QVERIFY(bad.mkpath(QString::fromLatin1(folder)));

        // The ellipsis button: folder dialog, then the check.
        QString chosen = good.path();
        // The lambda returns `chosen` by reference, so each later assignment to it changes what
        // the next dialog "picks".
        settingsBar()->ChooseFolder = [&](const QString&) { return chosen; };
        settingsBar()->EditPathEllipsis->trigger();
        QCOMPARE(boxes->shown.size(), 0);
        // A good folder from the dialog is taken without a box: p/src/com/x gives package com.x
        // and becomes the path in force.
        QCOMPARE(code->Settings.FPackage, QStringLiteral("com.x"));
        QCOMPARE(code->Settings.FEditPath, good.path());
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Package), QStringLiteral("Package: com.x"));

        // A directory without one of the folders: the box names the four and
        // the ones missing, and offers to create them (declined here).
        boxes->choices = {-1, -1, -1};
        editPath()->setText(bad.path());
        emit editPath()->editingFinished();
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].kind, Kind::Question);
        QCOMPARE(boxes->shown[0].text,
                 QStringLiteral("当前目录无效,原因是当前目录缺少规定的四个文件夹!\n存储目录 ")
                     + QDir::toNativeSeparators(bad.path())
                     + QStringLiteral(" 须含有 action、service、entity、dao 四个文件夹, 缺少: dao.\n"
                                      "要在该目录中创建缺少的文件夹吗?"));
        QCOMPARE(boxes->shown[0].caption, QStringLiteral("信息..."));
        QCOMPARE(boxes->shown[0].choices, QStringList{QStringLiteral("创建文件夹")});
        QCOMPARE(boxes->shown[0].back, QStringLiteral("取消"));
        // A refused directory changes nothing in force: the package and path stay at the good
        // folder. The typed text stays in the box so it can be corrected.
        QCOMPARE(code->Settings.FPackage, QStringLiteral("com.x"));
        QCOMPARE(code->Settings.FEditPath, good.path());
        QCOMPARE(editPath()->text(), bad.path()); // stays visible in the box
        // The box taking the focus while the check runs checks nothing twice.
        boxes->onBox = [&](const MessageBoxes::Request&) { emit editPath()->editingFinished(); };
        emit editPath()->editingFinished();
        QCOMPARE(boxes->shown.size(), 2);
        boxes->onBox = nullptr;

        // The missing folder made, leaving the box checks the same text again.
        QVERIFY(bad.mkpath(QStringLiteral("dao")));
        emit editPath()->editingFinished();
        QCOMPARE(boxes->shown.size(), 2);
        QCOMPARE(code->Settings.FPackage, QStringLiteral("com.y"));
        QCOMPARE(code->Settings.FEditPath, bad.path());
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Package), QStringLiteral("Package: com.y"));
        emit editPath()->editingFinished(); // now in force: nothing more
        QCOMPARE(boxes->shown.size(), 2);

        // The same with the folder dialog: a folder refused, mended, chosen again.
        const QDir third(demo->app.dir.filePath(QStringLiteral("r/src/com/z")));
        // Exists but holds none of the four folders, so the dialog's choice is refused with the
        // third box.
        QVERIFY(third.mkpath(QStringLiteral(".")));
        chosen = third.path();
        settingsBar()->EditPathEllipsis->trigger();
        QCOMPARE(boxes->shown.size(), 3);
        QCOMPARE(code->Settings.FPackage, QStringLiteral("com.y"));
        for (const char* folder : kJavaFolders)
            QVERIFY(third.mkpath(QString::fromLatin1(folder)));
        settingsBar()->EditPathEllipsis->trigger();
        QCOMPARE(boxes->shown.size(), 3);
        QCOMPARE(code->Settings.FPackage, QStringLiteral("com.z"));
        QCOMPARE(code->Settings.FEditPath, third.path());

        // The offer taken: the missing folders are made and the directory is in force.
        const QDir fourth(demo->app.dir.filePath(QStringLiteral("s/src/com/w")));
        QVERIFY(fourth.mkpath(QStringLiteral("service")));
        // 0 picks the only choice, 创建文件夹, so the missing folders are made and the directory is
        // taken at once.
        boxes->choices = {0};
        editPath()->setText(fourth.path());
        emit editPath()->editingFinished();
        QCOMPARE(boxes->shown.size(), 4);
        // Only service existed, so the message lists the other three in the fixed order action,
        // entity, dao.
        QVERIFY(boxes->shown[3].text.contains(QStringLiteral("缺少: action、entity、dao.")));
        for (const char* folder : kJavaFolders)
            QVERIFY(QFileInfo(fourth.filePath(QString::fromLatin1(folder))).isDir());
        QCOMPARE(code->Settings.FPackage, QStringLiteral("com.w"));
        QCOMPARE(code->Settings.FEditPath, fourth.path());

        // A directory that does not exist is refused with no offer.
        const QString missing = demo->app.dir.filePath(QStringLiteral("t/src/com/v"));
        editPath()->setText(missing);
        // A path that does not exist gets an error box with no offer to create anything. Nothing
        // is made and the path in force stays the fourth folder.
        emit editPath()->editingFinished();
        QCOMPARE(boxes->shown.size(), 5);
        QCOMPARE(boxes->shown[4].kind, Kind::Error);
        QCOMPARE(boxes->shown[4].text,
                 QStringLiteral("当前目录无效,原因是当前目录缺少规定的四个文件夹!\n目录 ")
                     + QDir::toNativeSeparators(missing)
                     + QStringLiteral(" 不存在. 存储目录是项目 src 下含有 action、service、entity、dao "
                                      "四个文件夹的目录."));
        QCOMPARE(code->Settings.FEditPath, fourth.path());
        QVERIFY(!QFileInfo::exists(missing));
        // Puts the text in force back in the box. editingFinished on it shows nothing, so the
        // count stays at 5 for the next step.
        editPath()->setText(fourth.path());
        emit editPath()->editingFinished();

        // A cancelled dialog empties the box and checks nothing.
        chosen.clear();
        settingsBar()->EditPathEllipsis->trigger();
        QCOMPARE(editPath()->text(), QString());
        QCOMPARE(boxes->shown.size(), 5);
        QCOMPARE(code->Settings.FEditPath, fourth.path());

        // The dialog opens at the directory in the box (or the nearest folder
        // above it that exists), not at the program's folder.
        QString start;
        // Records where the dialog opens and returns empty, as a cancel.
        settingsBar()->ChooseFolder = [&](const QString& at) {
            start = at;
            return QString();
        };
        editPath()->setText(good.filePath(QStringLiteral("dao")));
        settingsBar()->EditPathEllipsis->trigger();
        // An existing directory in the box opens the dialog there. For good/no/such, which does
        // not exist, it opens at good, the nearest existing folder above.
        QCOMPARE(QDir(start), QDir(good.filePath(QStringLiteral("dao"))));
        editPath()->setText(good.filePath(QStringLiteral("no/such")));
        settingsBar()->EditPathEllipsis->trigger();
        QCOMPARE(QDir(start), good);
    }

    void clearAsksFirst()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_USER"));
        // Declines the question. The grid and the store keep all 8 rows.
        boxes->answers = {false};
        press("BarButtonClear");
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].kind, Kind::Question);
        QCOMPARE(boxes->shown[0].text, QStringLiteral("是否确定清空当前表的历史配置信息?\n表: T_USER"));
        QCOMPARE(boxes->shown[0].caption, QStringLiteral("提示"));
        QCOMPARE(code->GridModel->rowCount(), 8);
        QCOMPARE(stored(QStringLiteral("T_USER")).size(), 8);
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QString());

        // Confirmed, the clear empties both the grid and the store for T_USER.
        boxes->answers = {true};
        press("BarButtonClear");
        QCOMPARE(code->GridModel->rowCount(), 0);
        QVERIFY(stored(QStringLiteral("T_USER")).isEmpty());
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("清除完成."));

        // A run after clearing does nothing.
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 2);
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("清除完成."));
        QVERIFY(code->Pane("EntityMemo")->PaneText().isEmpty());
    }

    // 同步表结构 on T_USER after the table changed: a column added in the
    // middle, one dropped, one changed from VARCHAR2 to CLOB.
    void syncTableAsksAndKeepsOptions()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_USER"));
        const QString before = main->StatusText(TFm_Main::StatusPanel::Text);
        // An edit still pending in the grid belongs to what is kept.
        code->GridColumn->setCurrentIndex(code->GridModel->index(1, Col::ColTitle));
        code->GridModel->setData(code->GridModel->index(1, Col::ColTitle), QStringLiteral("用户名"));
        // Marks 不能重复 on row 2, EMAIL. After the sync EMAIL moves to row 3 and must still carry it.
        clickCell(code->GridColumn, 2, Col::ColNotRepeat);

        QSqlDatabase db = DemoDesktop::target();
        FixtureExec(
            db, QStringLiteral("delete from ALL_TAB_COLUMNS where TABLE_NAME = 'T_USER' and COLUMN_NAME = 'REMARK'"));
        // EMAIL exists only in T_USER in this catalogue, so the missing table filter still changes
        // just that column.
        FixtureExec(db, QStringLiteral("update ALL_TAB_COLUMNS set DATA_TYPE = 'CLOB' where COLUMN_NAME = 'EMAIL'"));
        // Moves every column after NAME up by one to free position 3, which PHONE then takes. This
        // gives id, name, phone, email, birthday, delflag, rowtime, rowver: eight rows again after
        // REMARK was dropped.
        FixtureExec(db,
                    QStringLiteral("update ALL_TAB_COLUMNS set COLUMN_ID = COLUMN_ID + 1 "
                                   "where TABLE_NAME = 'T_USER' and COLUMN_ID > 2"));
        AddCatalogueColumn(db, Owner, QStringLiteral("T_USER"), QStringLiteral("PHONE"), QStringLiteral("VARCHAR2"), 20,
                           true, QStringLiteral("电话"));
        FixtureExec(db, QStringLiteral("update ALL_TAB_COLUMNS set COLUMN_ID = 3 where COLUMN_NAME = 'PHONE'"));

        // The message lists additions with their types, removals by name, and type changes as old
        // -> new.
        const QString question = QStringLiteral("表 T_USER 的结构有以下变化:\n"
                                                "新增: PHONE (VARCHAR2)\n"
                                                "删除: REMARK\n"
                                                "类型变化: EMAIL (VARCHAR2 -> CLOB)\n"
                                                "\n"
                                                "是否同步表结构? 保留的列的配置不变.");
        // Cancel writes nothing.
        boxes->answers = {false};
        press("BarButtonSync");
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].kind, Kind::Question);
        QCOMPARE(boxes->shown[0].text, question);
        QCOMPARE(boxes->shown[0].caption, QStringLiteral("提示"));
        QCOMPARE(stored(QStringLiteral("T_USER")).size(), 8);
        QCOMPARE(stored(QStringLiteral("T_USER"))[4].FieldName, QStringLiteral("remark"));
        QCOMPARE(code->GridModel->rowCount(), 8);
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), before);

        // OK: the grid shows the new rows in column order, options kept.
        code->PageControl->setCurrentIndex(3);
        boxes->answers = {true};
        press("BarButtonSync");
        QCOMPARE(boxes->shown.size(), 2);
        QCOMPARE(boxes->shown[1].text, question);
        QCOMPARE(code->PageControl->currentIndex(), 0);
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("同步完成."));
        const ColumnRows rows = stored(QStringLiteral("T_USER"));
        QStringList names, shown;
        for (const ColumnConfig& row : rows)
            names << row.FieldName;
        for (int r = 0; r < code->GridModel->rowCount(); ++r)
            shown << code->GridModel->index(r, Col::ColFieldName).data().toString();
        const QStringList expected{"id", "name", "phone", "email", "birthday", "delflag", "rowtime", "rowver"};
        QCOMPARE(names, expected);
        QCOMPARE(shown, expected);
        // The pending title 用户名 survives on NAME. PHONE takes its comment as title, and EMAIL
        // keeps its option under its new type.
        QCOMPARE(rows[1].Title, QStringLiteral("用户名"));
        QCOMPARE(code->GridModel->index(1, Col::ColTitle).data().toString(), QStringLiteral("用户名"));
        QCOMPARE(rows[2].Title, QStringLiteral("电话"));
        QCOMPARE(rows[3].FieldType, QStringLiteral("CLOB"));
        QVERIFY(rows[3].Validate_NotRepeat);
        QVERIFY(checked(code, 3, Col::ColNotRepeat));
        QVERIFY(!code->PanelID->isVisibleTo(code)); // still keyed by ID

        // Nothing left to change: an information box, nothing written.
        press("BarButtonSync");
        QCOMPARE(boxes->shown.size(), 3);
        QCOMPARE(boxes->shown[2].kind, Kind::Information);
        QCOMPARE(boxes->shown[2].text, QStringLiteral("表结构没有变化."));
        QCOMPARE(boxes->shown[2].caption, QStringLiteral("提示"));
        // Nothing changed, so the rows are not rewritten: the stored ID of the first row is
        // unchanged.
        QCOMPARE(stored(QStringLiteral("T_USER"))[0].ID, rows[0].ID);
    }

    // A table that is not stored yet is read for the first time (long lists
    // cut short); a table the catalogue no longer has keeps its rows.
    void syncTableFirstTimeAndGoneTable()
    {
        TFm_Code* code = open();
        QSqlDatabase db = DemoDesktop::target();
        // Twelve columns for a table never stored, so the whole table counts as added.
        for (int i = 1; i <= 12; ++i)
            AddCatalogueColumn(db, Owner, QStringLiteral("T_WIDE"), QStringLiteral("C%1").arg(i),
                               QStringLiteral("NUMBER"), 22, true, QVariant());
        editTable()->setEditText(QStringLiteral("T_WIDE"));
        press("BarButtonSync");
        QCOMPARE(boxes->shown.size(), 1);
        // Only the first ten additions are named, followed by an ellipsis and the total. With 12
        // columns, C11 and C12 fall into "… (共 12 列)".
        QCOMPARE(boxes->shown[0].text,
                 QStringLiteral("表 T_WIDE 的结构有以下变化:\n"
                                "新增: C1 (NUMBER), C2 (NUMBER), C3 (NUMBER), C4 (NUMBER), C5 (NUMBER), C6 (NUMBER), "
                                "C7 (NUMBER), C8 (NUMBER), C9 (NUMBER), C10 (NUMBER), … (共 12 列)\n"
                                "\n"
                                "是否同步表结构? 保留的列的配置不变."));
        QCOMPARE(code->GridModel->rowCount(), 12);
        QCOMPARE(stored(QStringLiteral("T_WIDE")).size(), 12);
        // T_WIDE has no ID column, so the key panel shows and offers all 12 columns.
        QVERIFY(code->PanelID->isVisibleTo(code)); // no ID column: the key is chosen
        QCOMPARE(code->ComboBoxKey->count(), 12);

        // The table is gone from the catalogue. The sync reports an error and leaves the 12 stored
        // rows, the grid and the status as they were.
        FixtureExec(db, QStringLiteral("delete from ALL_TAB_COLUMNS where TABLE_NAME = 'T_WIDE'"));
        main->SetWindowStatusText(boundWindow(), TFm_Main::StatusPanel::Text, QStringLiteral("before"));
        press("BarButtonSync");
        QCOMPARE(boxes->shown.size(), 2);
        QCOMPARE(boxes->shown[1].kind, Kind::Error);
        QCOMPARE(boxes->shown[1].text,
                 QStringLiteral("用户 DEMO 下找不到表 T_WIDE 的列 (表不存在或用户不对), 列配置未改变."));
        QCOMPARE(stored(QStringLiteral("T_WIDE")).size(), 12);
        QCOMPARE(code->GridModel->rowCount(), 12);
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("before"));
        QVERIFY(!main->ProgressBar->isVisible());
    }

    void gridRules()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_USER"));
        ColumnGrid* grid = code->GridColumn;

        // 不能重复 on a second row unchecks the first, in the grid and the store.
        clickCell(grid, 1, Col::ColNotRepeat);
        QVERIFY(checked(code, 1, Col::ColNotRepeat));
        clickCell(grid, 2, Col::ColNotRepeat);
        QVERIFY(!checked(code, 1, Col::ColNotRepeat));
        QVERIFY(checked(code, 2, Col::ColNotRepeat));
        ColumnRows rows = stored(QStringLiteral("T_USER"));
        QVERIFY(!rows[1].Validate_NotRepeat && rows[2].Validate_NotRepeat);
        QCOMPARE(grid->currentIndex().row(), 2);

        // Grid固定列 and Grid列 exclude each other; Space toggles as a click does.
        QVERIFY(checked(code, 3, Col::ColListOut));
        clickCell(grid, 3, Col::ColListFixOut);
        QVERIFY(checked(code, 3, Col::ColListFixOut));
        QVERIFY(!checked(code, 3, Col::ColListOut));
        grid->setFocus();
        grid->setCurrentIndex(code->GridModel->index(3, Col::ColListOut));
        QTest::keyClick(grid, Qt::Key_Space);
        QVERIFY(checked(code, 3, Col::ColListOut));
        QVERIFY(!checked(code, 3, Col::ColListFixOut));
        rows = stored(QStringLiteral("T_USER"));
        QVERIFY(rows[3].List_Out && !rows[3].List_FixOut);
        // Unchecking changes nothing else.
        QTest::keyClick(grid, Qt::Key_Space);
        QVERIFY(!checked(code, 3, Col::ColListOut));
        QVERIFY(!checked(code, 3, Col::ColListFixOut));
    }

    void editsAreStoredWhenTheRowIsLeft()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_USER"));
        ColumnGrid* grid = code->GridColumn;
        grid->setFocus();

        // A plain option is pending until the grid leaves the row.
        clickCell(grid, 1, Col::ColEmail);
        QVERIFY(checked(code, 1, Col::ColEmail));
        QVERIFY(!stored(QStringLiteral("T_USER"))[1].Validate_Email);
        // Enter and Tab move on to the next cell.
        grid->setCurrentIndex(code->GridModel->index(1, Col::ColLength));
        // Enter and Tab move one cell on: from ColLength Enter goes to ColEmail, and Tab from
        // there to ColListFixOut.
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(grid->currentIndex().column(), int(Col::ColEmail));
        QTest::keyClick(grid, Qt::Key_Tab);
        QCOMPARE(grid->currentIndex().column(), int(Col::ColListFixOut));
        // Typing a length and Enter: stored in the model, next cell current.
        grid->setCurrentIndex(code->GridModel->index(1, Col::ColLength));
        // The digit opens the editor with "6". The 4 follows, making "64", and Enter commits 64 to
        // the model and moves on. The store still holds 100 until the row changes.
        QTest::keyClick(grid, Qt::Key_6); // opens the editor with the typed digit
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(code->GridModel->index(1, Col::ColLength).data().toInt(), 64);
        QCOMPARE(grid->currentIndex().column(), int(Col::ColEmail));
        QCOMPARE(stored(QStringLiteral("T_USER"))[1].Validate_Length.value_or(-1), 100);

        // Leaving row 1 stores both pending changes: Validate_Email and the length 64.
        grid->setCurrentIndex(code->GridModel->index(2, Col::ColTitle));
        ColumnRows rows = stored(QStringLiteral("T_USER"));
        QVERIFY(rows[1].Validate_Email);
        QCOMPARE(rows[1].Validate_Length.value_or(-1), 64);
        QCOMPARE(boxes->shown.size(), 0);

        // A store error shows the box and the grid shows what is stored.
        clickCell(grid, 2, Col::ColEmail);
        // The table is deleted behind the grid, so storing row 2 on leaving it fails. An error box
        // asks to read the table again, and the grid shows the store's state: the check is gone.
        ColumnStore().DeleteTable(QStringLiteral("T_USER"));
        grid->setCurrentIndex(code->GridModel->index(3, Col::ColTitle));
        QCOMPARE(boxes->count(Kind::Error), 1);
        QVERIFY(boxes->shown.last().text.contains(QStringLiteral("请重新读取表信息")));
        QVERIFY(!checked(code, 2, Col::ColEmail));
    }

    void generatorErrorKeepsFilledPanes()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_USER"));
        usePath();
        // A change in the list page's options. Per the comment below, the run writes it back to
        // the store, which then fails.
        clickCell(code->GridColumn, 1, Col::ColListFixOut);
        for (CodePane* pane : code->AllCodePanes())
            pane->SetPaneText(QStringLiteral("old"));
        // The list page stores its write-back into a store that lost the rows.
        ColumnStore().DeleteTable(QStringLiteral("T_USER"));
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->count(Kind::Error), 1);
        QVERIFY(!Fm_Progress);
        QVERIFY(code->updatesEnabled());
        QVERIFY(code->Pane("EntityMemo")->PaneText().startsWith(QStringLiteral("/**")));
        QVERIFY(code->Pane("MyBatisMemo")->PaneText().startsWith(QStringLiteral("<?xml")));
        QCOMPARE(code->Pane("ListMemo")->PaneText(), QStringLiteral("old"));
        QCOMPARE(code->Pane("BootstrapMemo")->PaneText(), QStringLiteral("old"));
    }

    // A directory typed into 存储目录 with the focus kept there: a ribbon
    // click does not end the editing, yet the command uses the typed directory.
    void typedPathCountsForTheNextCommand()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_USER"));
        const QString src = sourceTree();
        editPath()->setFocus();
        // Typed with the focus kept in the box. No check has run, so no package is in force yet.
        QTest::keyClicks(editPath(), src);
        QVERIFY(editPath()->hasFocus());
        QCOMPARE(code->Settings.FPackage, QString());

        // A ribbon click does not take the focus from 存储目录. The run still takes the typed path
        // first, checks it and sets package com.acme.shop.
        settingsBar()->BarLargeButtonBuilderCode->click();
        reactivate();
        QCOMPARE(boxes->shown.size(), 0);
        QCOMPARE(code->Settings.FPackage, QStringLiteral("com.acme.shop"));
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Package), QStringLiteral("Package: com.acme.shop"));
        // Generated lines end in CRLF. The package is followed by the layer folder (.entity), and
        // the DAO name is the prefix plus Dao.
        QVERIFY(code->Pane("EntityMemo")->PaneText().contains(QStringLiteral("\r\npackage com.acme.shop.entity;\r\n")));
        QVERIFY(
            code->Pane("MyBatisMemo")->PaneText().contains(QStringLiteral("namespace=\"com.acme.shop.dao.UserDao\"")));

        // 读取表信息 stores the typed directory, not the previous one.
        const QString other = sourceTree("other");
        editPath()->setFocus();
        editPath()->selectAll();
        QTest::keyClicks(editPath(), other + QStringLiteral("/"));
        press("BarLargeButtonReadDataBase");
        // The settings key Package holds the directory text as typed, trailing "/" included. The
        // package derived from it stays com.acme.shop.
        QCOMPARE(SettingsFile().ReadString("Code", "Package", QString()), other + QStringLiteral("/"));
        QCOMPARE(code->Settings.FPackage, QStringLiteral("com.acme.shop")); // the trailing "/" adds nothing

        // A typed directory that fails the check stops the command with the box.
        const QString bad = demo->app.dir.filePath(QStringLiteral("nothing"));
        QVERIFY(QDir().mkpath(bad));
        editPath()->setFocus();
        editPath()->selectAll();
        QTest::keyClicks(editPath(), bad);
        code->Pane("EntityMemo")->SetPaneText(QStringLiteral("before"));
        main->SetWindowStatusText(boundWindow(), TFm_Main::StatusPanel::Text, QStringLiteral("before"));
        // The back button for the box raised by the typed, failing directory.
        boxes->choices = {-1};
        settingsBar()->BarLargeButtonBuilderCode->click();
        reactivate();
        QCOMPARE(boxes->shown.size(), 1);
        QVERIFY(boxes->shown[0].text.startsWith(QStringLiteral("当前目录无效,原因是当前目录缺少规定的四个文件夹!\n")));
        // The refused run writes no pane and no status, and the path in force stays the one
        // before.
        QCOMPARE(code->Pane("EntityMemo")->PaneText(), QStringLiteral("before"));
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("before"));
        QCOMPARE(code->Settings.FEditPath, other + QStringLiteral("/"));
    }

    // Reading a table needs no storage directory: a typed one that fails the
    // check is said once, and the table is read all the same.
    // 全部关闭 closes the windows in order and stops at the first one that
    // stays open, saying so; 层叠 leaves every window a usable size.
    void closeAllStopsAtTheWindowThatStays()
    {
        TFm_Code* first = open();
        TFm_Code* second = open();
        read(QStringLiteral("T_USER"));
        usePath();
        press("BarLargeButtonBuilderCode");
        CodePane* entity = second->Pane("EntityMemo");
        second->PageControl->setCurrentIndex(1);
        entity->setFocus();
        QTest::keyClicks(entity, "// mine");
        TFm_Code* third = open();
        QVERIFY(first != second && second != third);

        // The window with edits (second) asks. -1 keeps it open, so closing stops there: the first
        // window is closed, and second and third stay.
        boxes->choices = {-1}; // 继续编辑
        main->CloseAllChildren();
        Settle();
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(main->Children().size(), 2);
        QVERIFY(main->Children().contains(second));
        QVERIFY(main->Children().contains(third));
        QCOMPARE(boundWindow(), second);
        // The status names the window that stayed by its title, table T_USER.
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text),
                 QStringLiteral("全部关闭在窗口 \"生成代码 - T_USER\" 处停止 (该窗口仍打开); 其后的窗口没有关闭."));

        main->CascadeChildren();
        const QRect area = main->mdiArea()->viewport()->rect();
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList()) {
            // Each cascaded window is at least three quarters of the area in each dimension and
            // lies fully inside it. For an 800×600 viewport that means at least 600×450.
            QVERIFY(sub->width() >= area.width() * 3 / 4);
            QVERIFY(sub->height() >= area.height() * 3 / 4);
            QVERIFY(area.contains(sub->geometry()));
        }

        // Choice 1 drops the edits, so the second pass closes all the windows.
        boxes->choices = {1}; // 放弃修改
        main->CloseAllChildren();
        Settle();
        QVERIFY(main->Children().isEmpty());
    }

    // The title names the table read into the window, and follows the next read.
    void titleNamesTheTable()
    {
        TFm_Code* code = open();
        QCOMPARE(code->windowTitle(), QStringLiteral("生成代码"));
        // The table name is shown in upper case whatever was typed: t_order gives "生成代码 -
        // T_ORDER".
        read(QStringLiteral("t_order"));
        QCOMPARE(code->windowTitle(), QStringLiteral("生成代码 - T_ORDER"));
        read(QStringLiteral("T_USER"));
        QCOMPARE(code->windowTitle(), QStringLiteral("生成代码 - T_USER"));
        QCOMPARE(TFm_Main::WindowListCaption(code), QStringLiteral("生成代码 - T_USER"));
    }

    void readingNeedsNoStorageDirectory()
    {
        TFm_Code* code = open();
        const QString before = code->Settings.FEditPath;
        const QString bad = demo->app.dir.filePath(QStringLiteral("nothing"));
        QVERIFY(QDir().mkpath(bad));
        editPath()->setFocus();
        // Typed only: the directory fails the check. The read shows the box once and goes on, and
        // the path in force stays as it was.
        QTest::keyClicks(editPath(), bad);
        boxes->choices = {-1};
        read(QStringLiteral("T_USER"));
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(code->GridModel->rowCount(), 8);
        QCOMPARE(code->Settings.FEditPath, before);
        // Read again with the same text: not asked again.
        read(QStringLiteral("T_ORDER"));
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(code->GridModel->rowCount(), 4);
    }

    // A directory typed into one window is not lost when another window is
    // opened before the box was left.
    void typedPathIsTakenWhenTheWindowIsLeft()
    {
        TFm_Code* first = open();
        const QString src = sourceTree();
        editPath()->setFocus();
        QTest::keyClicks(editPath(), src);
        // Leaving the first window for a new one takes its typed path: the check runs and passes
        // on the switch, and the package is set without any box.
        TFm_Code* second = open();
        QVERIFY(second != first);
        QCOMPARE(first->Settings.FEditPath, src);
        QCOMPARE(first->Settings.FPackage, QStringLiteral("com.acme.shop"));
        QCOMPARE(boxes->shown.size(), 0);
    }

    // Without a class-name prefix or a package every name would be broken:
    // the run is refused before it starts and the box to fill is focused.
    // A name that would go unquoted into the code stops the run before any
    // pane is written, naming it (the check the command line makes too).
    void runRefusesNamesThatAreNoIdentifiers()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_USER"));
        usePath();
        bar<QLineEdit>("EditClassName")->clear();
        // Letters, dots and slashes that would go unquoted into the code. The run stops with an
        // error that quotes the prefix before any pane is written.
        QTest::keyClicks(bar<QLineEdit>("EditClassName"), "../../x");
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].kind, Kind::Error);
        QVERIFY2(boxes->shown[0].text.contains(QStringLiteral("类名前缀 \"../../x\"")),
                 qPrintable(boxes->shown[0].text));
        QVERIFY(!main->ProgressBar->isVisible());
        for (CodePane* pane : code->AllCodePanes())
            QVERIFY2(pane->PaneText().isEmpty(), qPrintable(pane->objectName()));
    }

    void runNeedsClassNameAndPackage()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_USER"));
        main->SetWindowStatusText(boundWindow(), TFm_Main::StatusPanel::Text, QStringLiteral("before"));
        // The path is checked before the prefix. With neither set, the box asks for the directory
        // and focuses 存储目录.
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].kind, Kind::Information);
        QCOMPARE(
            boxes->shown[0].text,
            QStringLiteral("您尚未选择存储目录 (src 下含 action、service、entity、dao 四个文件夹的目录), 包名为空."));
        QCOMPARE(boxes->shown[0].caption, QStringLiteral("提示..."));
        QVERIFY(editPath()->hasFocus());
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("before"));
        QVERIFY(!main->ProgressBar->isVisible());
        for (CodePane* pane : code->AllCodePanes())
            QVERIFY2(pane->PaneText().isEmpty(), qPrintable(pane->objectName()));

        editPath()->setText(sourceTree());
        emit editPath()->editingFinished();
        // Clears the prefix only after the directory is in force, so the second refusal is about
        // the prefix and focuses its box.
        bar<QLineEdit>("EditClassName")->clear();
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 2);
        QCOMPARE(boxes->shown[1].text, QStringLiteral("您尚未填写类名前缀."));
        QVERIFY(bar<QLineEdit>("EditClassName")->hasFocus());
        QVERIFY(code->Pane("EntityMemo")->PaneText().isEmpty());

        QTest::keyClicks(bar<QLineEdit>("EditClassName"), "User");
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 2);
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("代码生成完成."));
    }

    // Edits in the panes are asked about before they would be lost: closing
    // the window or the program, and a new run over them.
    void paneEditsAreNotDroppedSilently()
    {
        TFm_Code* code = open();
        read(QStringLiteral("T_USER"));
        editPath()->setText(sourceTree());
        emit editPath()->editingFinished();
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 0);
        // Generated text alone asks nothing: a second run replaces it.
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 0);

        CodePane* entity = code->Pane("EntityMemo");
        code->PageControl->setCurrentIndex(1);
        entity->setFocus();
        QTest::keyClicks(entity, "// mine");
        const QString edited = entity->PaneText();
        QVERIFY(edited.startsWith(QStringLiteral("// mine")));

        // 退出当前页: the question; 继续编辑 keeps the window and the edit.
        QCOMPARE(code->windowTitle(), QStringLiteral("生成代码 - T_USER*"));
        const QString closeQuestion =
            QStringLiteral("表 T_USER 生成的代码 (保存即写入项目) 有未保存的修改. 关闭前是否保存?");
        // The back button, 继续编辑: the window stays with the edit.
        boxes->choices = {-1};
        press("BarButtonQuit");
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].kind, Kind::Question);
        QCOMPARE(boxes->shown[0].text, closeQuestion);
        QCOMPARE(boxes->shown[0].choices, (QStringList{"保存", "放弃修改"}));
        QCOMPARE(boxes->shown[0].back, QStringLiteral("继续编辑"));
        QCOMPARE(boxes->shown[0].caption, QStringLiteral("提示"));
        QCOMPARE(main->Children().size(), 1);
        QCOMPARE(entity->PaneText(), edited);

        // A new run over the edit asks the same; Cancel generates nothing.
        boxes->answers = {false};
        main->SetWindowStatusText(boundWindow(), TFm_Main::StatusPanel::Text, QStringLiteral("before"));
        press("BarLargeButtonBuilderCode");
        QCOMPARE(boxes->shown.size(), 2);
        QCOMPARE(boxes->shown[1].text, QStringLiteral("是否放弃对生成代码的修改?"));
        QCOMPARE(entity->PaneText(), edited);
        QCOMPARE(main->StatusText(TFm_Main::StatusPanel::Text), QStringLiteral("before"));

        // Closing the program: after 是否确定退出? the same question; Cancel keeps it open.
        boxes->answers = {true};
        boxes->choices = {-1};
        main->close();
        Settle();
        QCOMPARE(boxes->shown.size(), 4);
        QCOMPARE(boxes->shown[2].text, QStringLiteral("是否确定退出?"));
        QCOMPARE(boxes->shown[3].text, closeQuestion);
        QVERIFY(main->isVisible());
        QCOMPARE(main->Children().size(), 1);

        // Exported, the edit is kept elsewhere: closing asks nothing more.
        const QString out = demo->app.dir.filePath(QStringLiteral("export"));
        // ChooseExportFolder returns a reference to the folder chooser, so it is swapped for one
        // returning `out` and restored right after. Later tests therefore get the default.
        const auto defaultFolder = ProjectCommands::ChooseExportFolder();
        ProjectCommands::ChooseExportFolder() = [&](QWidget*) { return out; };
        press("BarButtonExportAll");
        ProjectCommands::ChooseExportFolder() = defaultFolder;
        // Eleven files, one per pane. Exporting clears the asterisk, so quitting asks nothing and
        // the window closes.
        QCOMPARE(boxes->shown.last().text, QStringLiteral("已导出 11 个文件到 %1.").arg(QDir::toNativeSeparators(out)));
        QCOMPARE(code->windowTitle(), QStringLiteral("生成代码 - T_USER"));
        const int shown = boxes->shown.size();
        press("BarButtonQuit");
        QCOMPARE(boxes->shown.size(), shown);
        QVERIFY(main->Children().isEmpty());
    }

    // Ctrl+F in a pane: the find bar; Enter/F3 next, Shift+F3 previous,
    // match case and whole word, Escape closes.
    void findBarInCodePanes()
    {
        TFm_Code* code = open();
        CodePane* pane = code->Pane("DaoMemo");
        pane->SetPaneText(QStringLiteral("alpha Beta\r\nbeta betamax\r\nBETA end"));
        code->PageControl->setCurrentWidget(pane);
        pane->setFocus();
        FindBar* find = code->FindBarCode;
        QVERIFY(find->isHidden());
        QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(find->isVisible());
        QVERIFY(find->EditFind->hasFocus());
        QCOMPARE(AccessibleName(find->EditFind), QStringLiteral("查找"));

        // getSelection gives line and index of the selection's start and end. Lines and indexes
        // count from 0.
        const auto selection = [&] {
            int lf, i_f, lt, it;
            pane->getSelection(&lf, &i_f, &lt, &it);
            return QList<int>{lf, i_f, lt, it};
        };
        QTest::keyClicks(find->EditFind, "beta");
        QTest::keyClick(find->EditFind, Qt::Key_Return);
        QCOMPARE(selection(), (QList<int>{0, 6, 0, 10}));
        QTest::keyClick(find->EditFind, Qt::Key_Return);
        QCOMPARE(selection(), (QList<int>{1, 0, 1, 4}));
        QTest::keyClick(find->EditFind, Qt::Key_F3);
        QCOMPARE(selection(), (QList<int>{1, 5, 1, 9}));
        QTest::keyClick(find->EditFind, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selection(), (QList<int>{1, 0, 1, 4}));
        // F3 in the pane itself goes on from there.
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_F3);
        QCOMPARE(selection(), (QList<int>{1, 5, 1, 9}));
        QTest::keyClick(pane, Qt::Key_F3);
        QCOMPARE(selection(), (QList<int>{2, 0, 2, 4}));
        QTest::keyClick(pane, Qt::Key_F3); // round to the start
        QCOMPARE(selection(), (QList<int>{0, 6, 0, 10}));

        // Whole word skips betamax; match case finds only "beta".
        find->CheckBoxWholeWord->setChecked(true);
        find->CheckBoxMatchCase->setChecked(true);
        QVERIFY(find->FindNext());
        QCOMPARE(selection(), (QList<int>{1, 0, 1, 4}));
        QVERIFY(find->FindNext());
        QCOMPARE(selection(), (QList<int>{1, 0, 1, 4}));
        find->EditFind->setText(QStringLiteral("gamma"));
        QVERIFY(!find->FindNext());
        QCOMPARE(find->LabelResult->text(), QStringLiteral("未找到"));

        // Escape closes the bar and returns to the pane.
        find->EditFind->setFocus();
        QTest::keyClick(find->EditFind, Qt::Key_Escape);
        QVERIFY(find->isHidden());
        QVERIFY(pane->hasFocus());
    }

    // With the real windows: tester active, its 历史计划 list opened and
    // closed with Escape, 配置管理 clicked, then 代码生成: one ribbon page shows
    // (操作), and its 退出当前页 closes the new generator window.
    void onePagePerRibbonAfterTheTesterList()
    {
        main->OpenOrActivateChild(QStringLiteral("TFm_Test"));
        reactivate();
        auto* plans = main->findChild<QComboBox*>(QStringLiteral("ComboBoxPlan"));
        plans->addItems({QStringLiteral("计划一"), QStringLiteral("计划二")});
        // Opens the combo's list. If no popup is active, Escape goes to the combo itself.
        QTest::mouseClick(plans, Qt::LeftButton);
        Settle();
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : plans, Qt::Key_Escape);
        Settle();
        QTabBar* tabs = main->ribbon()->TabBar();
        // Tab 0 is 配置管理. After the list is closed, only that page must show.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        Settle();
        const auto shownPages = [&] {
            QStringList shown;
            for (RibbonPage* page : main->ribbon()->findChildren<RibbonPage*>()) {
                if (page->isVisible())
                    shown << page->caption();
            }
            return shown;
        };
        QCOMPARE(shownPages(), QStringList{"配置管理"});
        QTest::mouseClick(main->findChild<QToolButton*>(QStringLiteral("BarLargeButtonCode")), Qt::LeftButton);
        reactivate();
        QVERIFY(qobject_cast<TFm_Code*>(main->ActiveChild()));
        QCOMPARE(shownPages(), QStringList{"操作"});
        QToolButton* quit = bar<QToolButton>("BarButtonQuit");
        QVERIFY(quit->isVisible() && quit->isEnabled());
        // Checks that the point at the button's center hits the button itself, so no other page or
        // widget lies over it when it is clicked.
        QCOMPARE(quit->window()->childAt(quit->mapTo(quit->window(), quit->rect().center())), quit);
        QTest::mouseClick(quit, Qt::LeftButton);
        Settle();
        // Only the tester window remains. The ribbon is back to showing a single page.
        QCOMPARE(main->Children().size(), 1);
        QCOMPARE(shownPages().size(), 1);
    }

    void paneOffersCopyAll()
    {
        TFm_Code* code = open();
        CodePane* pane = code->Pane("StrutsMemo");
        // Contains CRLF, a tab and non-ASCII text, so the round trip and the copy cover line ends,
        // tabs and UTF-8.
        const QString text = QStringLiteral("<action name=\"x\">\r\n\t<result>中文</result>\r\n</action>");
        pane->SetPaneText(text);
        QCOMPARE(pane->PaneText(), text);
        QCOMPARE(pane->tabWidth(), 4);
        QCOMPARE(pane->eolMode(), QsciScintilla::EolWindows);
        QVERIFY(pane->marginLineNumbers(0));
        // The menu is created for the caller, which owns it. unique_ptr deletes it at the end of
        // the test.
        std::unique_ptr<QMenu> menu(pane->CreateContextMenu());
        QAction* copyAll = nullptr;
        QStringList texts;
        // Separators are left out of the captions. 复制全部 is picked by its caption.
        for (QAction* a : menu->actions()) {
            if (a->text() == QStringLiteral("复制全部"))
                copyAll = a;
            if (!a->isSeparator())
                texts << a->text();
        }
        QCOMPARE(texts,
                 (QStringList{"撤销(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除", "全选", "复制全部"}));
        QVERIFY(copyAll);
        // Copy all puts the whole pane text on the clipboard, line ends and tab included, without
        // any selection.
        copyAll->trigger();
        QCOMPARE(QApplication::clipboard()->text(), text);
    }
};

QTEST_MAIN(CodeWindowTest)
#include "tst_code.moc"
