// The menu editor: tree and panel, the commands and their states, as a user
// clicks them, on a SQLite database shaped like the target's system_menu.

#include "FullDisk.h"
#include "GuiTestSupport.h"
#include "gui/frame/ScreenCursor.h"
#include "gui/frame/TFm_Config.h"
#include "gui/menu/MenuDetailPanel.h"
#include "gui/menu/MenuEditorBar.h"
#include "gui/menu/MenuTreeModel.h"
#include "gui/menu/MenuTreeView.h"
#include "gui/menu/TFm_Menu.h"
#include "gui/shell/BarBinding.h"
#include "gui/widgets/Ribbon.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using MessageBoxes::Kind;

namespace {

// system_menu as the target has it (text lengths enforced), with a small menu:
// 系统管理 with two entries below it, 首页, an entry whose parent is gone and
// one that is its own parent.
QSqlDatabase OpenTarget()
{
    // Each test gets its own in-memory database under this connection name. Cleanup removes the
    // name again, so the next init adds it anew instead of replacing a connection that is still
    // open.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("UniConnection"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    db.open();
    QSqlQuery q(db);
    // The statements run in order, so the table exists before any insert. The rows set up the
    // cases the tests check: POWER 1 and WRITE 0 on 2, DELFLAG 1 on 3, all flags NULL on 4, parent
    // 99 (no such ID) on 5, and 6 naming itself as parent.
    const char* const statements[] = {
        "create table system_menu (ID NUMBER NOT NULL PRIMARY KEY, SID NUMBER,"
        " TYPE VARCHAR2(10) CHECK (length(TYPE) <= 10), COLID NUMBER, MENU VARCHAR2(50) CHECK (length(MENU) <= 50),"
        " URL VARCHAR2(1000), ICO VARCHAR2(1000), POWER NUMBER, WRITE NUMBER, MENUGROUPID NUMBER,"
        " MENUGROUPNAME VARCHAR2(50), DESCRIPTION VARCHAR2(200), DELFLAG NUMBER, DIRICO VARCHAR2(1000))",
        "insert into system_menu values (1, -1, 'sys', 1, '系统管理', NULL, 'icon-sys', 1, 1, NULL, NULL, '系统', 0, "
        "NULL)",
        "insert into system_menu values (2, 1, 'sys', 1, '用户管理', 'user/list.do', NULL, 1, 0, 1, '用户', NULL, 0, "
        "NULL)",
        "insert into system_menu values (3, 1, 'sys', 2, '角色管理', 'role/list.do', NULL, 0, 0, NULL, NULL, NULL, 1, "
        "NULL)",
        "insert into system_menu values (4, -1, 'web', 1, '首页', 'index.do', NULL, NULL, NULL, NULL, NULL, NULL, "
        "NULL, NULL)",
        "insert into system_menu values (5, 99, 'web', 2, '旧菜单', NULL, NULL, 0, 0, NULL, NULL, NULL, 0, NULL)",
        "insert into system_menu values (6, 6, 'sys', 3, '自己', NULL, NULL, 0, 0, NULL, NULL, NULL, 0, NULL)",
    };
    // A failed statement only warns and does not stop the loop. The later comparisons then show
    // which data is missing.
    for (const char* s : statements) {
        if (!q.exec(QString::fromUtf8(s)))
            qWarning() << q.lastError().text();
    }
    return db;
}

// Returns column 0 of every result row as text, in query order. A query that fails or finds
// nothing gives an empty list, because next() is then false at once.
QStringList Column(QSqlDatabase db, const QString& sql)
{
    QStringList out;
    QSqlQuery q(db);
    q.exec(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// What the tree shows: "ID" per shown entry in display order, children in brackets.
QString Shape(const MenuTreeModel* m, const QModelIndex& parent = QModelIndex())
{
    QStringList parts;
    for (int r = 0; r < m->rowCount(parent); ++r) {
        const QModelIndex i = m->index(r, 0, parent);
        QString s = i.data().toString();
        if (m->rowCount(i) > 0)
            s += u'[' + Shape(m, i) + u']';
        parts << s;
    }
    return parts.join(u' ');
}

// Texts of the enabled actions in ActionList order. Comparisons against the lists below therefore
// depend on that order as well as on the set.
QStringList Enabled(const TFm_Menu& w)
{
    QStringList on;
    for (QAction* a : w.ActionList->actions())
        if (a->isEnabled())
            on << a->text();
    return on;
}

// In ActionList order. Browsing adds 导出SQL to the three commands, while editing offers only 保存 and
// 取消 besides expand and collapse.
const QStringList BrowsingActions{"新建", "修改", "删除", "展开菜单", "收缩菜单", "导出SQL"};
const QStringList EditingActions{"保存", "取消", "展开菜单", "收缩菜单"};

} // namespace

// init builds a fresh database, message boxes and editor for every test, and cleanup takes them
// down again. No state carries from one test to the next.
class MenuEditorTest : public QObject {
    Q_OBJECT

    QSqlDatabase db;
    // Tab 菜单 on a ribbon of its own, bound to the editor as the main window
    // binds it to the active child.
    std::unique_ptr<Ribbon> ribbon;
    // Set by open(). Tests reach the bar's save and cancel buttons and its type combo through it.
    MenuEditorBar* bar = nullptr;
    // Ties the bar's buttons to the editor's actions. Cleanup resets it before the editor it
    // refers to.
    std::unique_ptr<BarBinding> binding;
    // The bar's type combo. Tests set its text when a command reads the current filter from it.
    QComboBox* typeBox = nullptr;
    std::unique_ptr<TFm_Menu> w;
    // Records every box the editor shows (text, caption, kind, choices, back button). Tests set
    // answers (yes or no) or choices (index of a choice, -1 for the back button) before a command
    // that asks.
    std::unique_ptr<ScriptedBoxes> boxes;

    // The order matters: the binding needs the bar and the editor's bar actions, and activated()
    // then hands the editor the finished binding. Resizing and showing give rows real rectangles,
    // which clicks, grabs and the panel width check rely on.
    void open()
    {
        ribbon = std::make_unique<Ribbon>();
        bar = new MenuEditorBar(ribbon.get(), 0);
        typeBox = bar->BarComboType;
        w = std::make_unique<TFm_Menu>(nullptr);
        binding = std::make_unique<BarBinding>(bar);
        binding->bindActions(w->barActions());
        w->activated(*binding);
        w->resize(1200, 600);
        w->show();
    }
    // Maps an ID to its tree node and then to a model index. The result is invalid when the ID is
    // not shown, for example because a filter hides it.
    QModelIndex indexOfId(const QString& id) const { return w->Model()->IndexOf(w->Model()->Tree().IndexOfId(id)); }
    // scrollTo brings the row into the viewport so its rectangle is on screen. The click lands in
    // the centre of the row's first cell, as a user's would.
    void click(const QString& id)
    {
        const QModelIndex i = indexOfId(id);
        QVERIFY(i.isValid());
        w->DBTreeList->scrollTo(i);
        QTest::mouseClick(w->DBTreeList->viewport(), Qt::LeftButton, {}, w->DBTreeList->visualRect(i).center());
    }
    // Clears the box by selecting all and pressing Delete, so the editor sees the same edit
    // signals as from a user.
    void type(QLineEdit* e, const QString& text)
    {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        // Chinese text arrives from the input method in one piece.
        bool latin = true;
        // Any character at 0x80 or above sends the whole text through insert(). "日志 'O'" therefore
        // arrives in one piece.
        for (QChar c : text)
            latin = latin && c.unicode() < 0x80;
        if (latin)
            QTest::keyClicks(e, text);
        else
            e->insert(text);
    }

private slots:
    // The database must exist before open(), because the editor shows the fixture as soon as it is
    // built.
    void init()
    {
        db = OpenTarget();
        boxes = std::make_unique<ScriptedBoxes>();
        open();
    }
    // The binding goes before the editor whose actions it holds, and the editor before the ribbon.
    // The cursor is reset so a busy cursor left by one test cannot show up in the next. db is
    // cleared first because Qt only removes a connection cleanly once no handle to it remains.
    void cleanup()
    {
        binding.reset();
        w.reset();
        ribbon.reset();
        typeBox = nullptr;
        boxes.reset();
        Settle();
        ScreenCursor::Set(Qt::ArrowCursor);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("UniConnection"));
    }

    // The combo offers 所有类型 first, then each type found in the table (sys, web).
    void opensTheWholeMenuAsATree()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("菜单管理"));
        QCOMPARE(w->objectName(), QStringLiteral("Fm_Menu"));
        QCOMPARE(typeBox->count(), 3);
        QCOMPARE(typeBox->itemText(0), QStringLiteral("所有类型"));
        QCOMPARE(typeBox->itemText(1), QStringLiteral("sys"));
        QCOMPARE(typeBox->itemText(2), QStringLiteral("web"));
        QCOMPARE(typeBox->currentText(), QStringLiteral("所有类型"));

        // The orphan and the entry under itself are at top level, marked.
        QCOMPARE(Shape(w->Model()), QStringLiteral("1[2 3] 4 5 6"));
        // 5 points at a missing parent and 6 at itself. Both are shown at top level, grey and
        // marked. 4 is at top level by its SID of -1 and is not marked.
        for (const auto& [id, tip] : {std::pair{"5", "上级菜单不存在 (PID=99)"}, std::pair{"6", "上级菜单循环引用"}}) {
            const QModelIndex i = indexOfId(id);
            QCOMPARE(i.data(Qt::ToolTipRole).toString(), QString::fromUtf8(tip));
            QCOMPARE(i.data(Qt::ForegroundRole).value<QColor>(), QColor(0x80, 0x80, 0x80));
            QVERIFY(i.data(MenuTreeModel::MarkRole).toBool());
        }
        QVERIFY(!indexOfId("4").data(MenuTreeModel::MarkRole).toBool());

        QStringList headers;
        for (int c = 0; c < w->Model()->columnCount(); ++c)
            headers << w->Model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers,
                 (QStringList{"ID", "PID", "类型", "序列", "菜单名称", "地址", "图标", "访问权限", "写入权限", "组ID",
                              "组名称", "描述", "目录图标", "删除标记"}));
        // Flags are check boxes (1 ticked, anything else clear), other columns text.
        const QModelIndex users = indexOfId("2");
        // Column 7 is POWER and column 8 is WRITE. Row 2 has POWER 1 and WRITE 0, row 3 has
        // DELFLAG 1 in column 13, and row 4's NULL POWER shows clear.
        QCOMPARE(users.siblingAtColumn(7).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(users.siblingAtColumn(8).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(indexOfId("3").siblingAtColumn(13).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(indexOfId("4").siblingAtColumn(7).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // A flag cell has a check state but no display text.
        QVERIFY(!users.siblingAtColumn(7).data().isValid());
        QCOMPARE(users.siblingAtColumn(5).data().toString(), QStringLiteral("user/list.do"));
        // A NULL DESCRIPTION shows as empty text.
        QCOMPARE(users.siblingAtColumn(11).data().toString(), QString());
        QCOMPARE(users.siblingAtColumn(10).data().toString(), QStringLiteral("用户"));

        // Look: whole rows, light-blue selection, alternating rows, 12 px font, 332 px panel.
        QCOMPARE(w->DBTreeList->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(w->DBTreeList->alternatingRowColors());
        QCOMPARE(w->DBTreeList->font().pixelSize(), 12);
        QVERIFY(w->DBTreeList->font().families().contains(QStringLiteral("宋体")));
        QCOMPARE(w->DBTreeList->palette().color(QPalette::AlternateBase), QColor(0xff, 0xf8, 0xe1));
        QCOMPARE(w->Splitter->widget(1), static_cast<QWidget*>(w->Panel));
        QCOMPARE(w->Panel->width(), 332);
        QCOMPARE(w->Panel->palette().color(QPalette::Window), QColor(Qt::white));

        // The first entry is current, in the tree and in the panel; both follow a click.
        QCOMPARE(w->CurrentEntry()[MenuField::ID], QStringLiteral("1"));
        QCOMPARE(w->Panel->EditMENU->text(), QStringLiteral("系统管理"));
        // Row 2 sits under the collapsed 1 and has no rectangle to click until the tree is
        // expanded.
        w->ActionExp->trigger();
        click("2");
        QCOMPARE(w->Panel->EditMENU->text(), QStringLiteral("用户管理"));
        QCOMPARE(w->Panel->EditURL->text(), QStringLiteral("user/list.do"));
        QCOMPARE(w->Panel->EditSID->text(), QStringLiteral("1"));
        QCOMPARE(w->Panel->EditCOLID->value(), 1);
        QVERIFY(w->Panel->CheckPOWER->isChecked());
        QVERIFY(!w->Panel->CheckWRITE->isChecked());
        QCOMPARE(w->Panel->EditMENUGROUPNAME->text(), QStringLiteral("用户"));
        // The panel is read-only while browsing. Only 修改 and 新建 open it for input.
        QVERIFY(w->Panel->EditMENU->isReadOnly());
        QCOMPARE(Enabled(*w), BrowsingActions);
    }

    // Flag cells paint a whole check box in the middle of the cell, ticked
    // or not, and no text.
    void flagCellsPaintCentredCheckBoxes()
    {
        // Expanding shows row 2, whose POWER (ticked) and WRITE (clear) cells are measured.
        w->ActionExp->trigger();
        Settle();
        const QImage shot = w->DBTreeList->viewport()->grab().toImage();
        const QModelIndex users = indexOfId("2");
        struct Ink {
            int pixels = 0;
            QRect box;
        };
        // The pixels clearly darker than the row's background.
        auto ink = [&](int column) {
            // The cell is shrunk one pixel on each side to leave out grid lines. Its top-left
            // pixel is taken as the background, and a pixel counts as ink when it is more than 30
            // grey levels darker.
            const QRect cell = w->DBTreeList->visualRect(users.siblingAtColumn(column)).adjusted(1, 1, -2, -2);
            const int background = qGray(shot.pixel(cell.topLeft()));
            Ink found;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (qGray(shot.pixel(x, y)) < background - 30) {
                        ++found.pixels;
                        found.box |= QRect(x, y, 1, 1);
                    }
            return std::pair{found, cell};
        };
        const auto [ticked, tickedCell] = ink(7);
        const auto [clear, clearCell] = ink(8);
        // A box at least 8 px square means the whole check box was painted, not a clipped part of
        // it.
        QVERIFY2(ticked.box.width() >= 8 && ticked.box.height() >= 8, "the ticked box is not drawn whole");
        QVERIFY2(clear.box.width() >= 8 && clear.box.height() >= 8, "the clear box is not drawn whole");
        QVERIFY(ticked.pixels > clear.pixels); // the tick
        // The ticked box is checked for horizontal centring and the clear one for vertical
        // centring, each within 2 px.
        QVERIFY(qAbs(ticked.box.center().x() - tickedCell.center().x()) <= 2);
        QVERIFY(qAbs(clear.box.center().y() - clearCell.center().y()) <= 2);
    }

    void expandAndCollapseEveryNode()
    {
        // The tree opens collapsed.
        QVERIFY(!w->DBTreeList->isExpanded(indexOfId("1")));
        w->ActionExp->trigger();
        QVERIFY(w->DBTreeList->isExpanded(indexOfId("1")));
        w->ActionColl->trigger();
        QVERIFY(!w->DBTreeList->isExpanded(indexOfId("1")));
    }

    void typeFilterReloadsTheTree()
    {
        // web keeps 4 and the orphan 5. 5 stays at top level because its parent 99 does not exist.
        w->BarComboTypeCurChange(QStringLiteral("web"));
        QCOMPARE(Shape(w->Model()), QStringLiteral("4 5"));
        // A type nobody has gives an empty tree.
        w->BarComboTypeCurChange(QStringLiteral("nope"));
        QCOMPARE(Shape(w->Model()), QString());
        QCOMPARE(w->CurrentNode(), -1);
        QCOMPARE(Enabled(*w), (QStringList{"新建", "修改", "删除", "展开菜单", "收缩菜单"}));
        w->BarComboTypeCurChange(QStringLiteral("所有类型"));
        QCOMPARE(Shape(w->Model()), QStringLiteral("1[2 3] 4 5 6"));
    }

    // 新建 takes its TYPE from the combo's current text. 所有类型 gives an empty TYPE.
    void appendTakesTheTypeOfTheFilter()
    {
        typeBox->setCurrentText(QStringLiteral("web"));
        w->ActionAppend->trigger();
        QCOMPARE(w->State(), TFm_Menu::Mode::Appending);
        QCOMPARE(w->Panel->EditTYPE->text(), QStringLiteral("web"));
        QVERIFY(!w->Panel->CheckDELFLAG->isChecked());
        // A new entry starts with POWER 0 and DELFLAG clear.
        QCOMPARE(w->Panel->Entry()[MenuField::POWER], QStringLiteral("0"));
        // The tree is disabled while an entry is being edited, so the selection cannot change
        // under it.
        QVERIFY(!w->DBTreeList->isEnabled());
        QVERIFY(!w->Panel->EditMENU->isReadOnly());
        QCOMPARE(Enabled(*w), EditingActions);

        // The yes answer confirms 取消's question, so the editor goes back to browsing before the
        // next 新建.
        boxes->answers = {true};
        w->ActionCanel->trigger();
        typeBox->setCurrentText(QStringLiteral("所有类型"));
        w->ActionAppend->trigger();
        QCOMPARE(w->Panel->EditTYPE->text(), QString());
    }

    void savedNewEntriesAppearUnderTheirParentSelected()
    {
        w->ActionAppend->trigger();
        // A quote inside the name must be stored as typed, as the read-back of "日志 'O'" shows.
        type(w->Panel->EditID, QStringLiteral("10"));
        type(w->Panel->EditSID, QStringLiteral("1"));
        type(w->Panel->EditMENU, QStringLiteral("日志 'O'"));
        // Ticking POWER stores 1. The untouched WRITE and DELFLAG stay 0.
        QTest::mouseClick(w->Panel->CheckPOWER, Qt::LeftButton);
        w->ActionSave->trigger();
        // No box may appear. If one does, its text becomes the failure message.
        QVERIFY2(boxes->shown.isEmpty(), qPrintable(boxes->shown.value(0).text));
        QCOMPARE(w->State(), TFm_Menu::Mode::Browsing);
        // The saved entry is placed under its parent 1, is selected, and the parent is expanded to
        // show it.
        QCOMPARE(Shape(w->Model()), QStringLiteral("1[2 3 10] 4 5 6"));
        QCOMPARE(w->CurrentEntry()[MenuField::ID], QStringLiteral("10"));
        QVERIFY(w->DBTreeList->isEnabled());
        QCOMPARE(w->DBTreeList->currentIndex(), indexOfId("10"));
        QVERIFY(w->DBTreeList->isExpanded(indexOfId("1")));
        QCOMPARE(
            Column(db, "select MENU || '|' || POWER || '|' || WRITE || '|' || DELFLAG from system_menu where ID = 10"),
            QStringList{"日志 'O'|1|0|0"});
        QCOMPARE(Enabled(*w), BrowsingActions);

        w->ActionAppend->trigger();
        type(w->Panel->EditID, QStringLiteral("11"));
        // An SID of -1 puts the entry at top level, after the existing ones.
        type(w->Panel->EditSID, QStringLiteral("-1"));
        w->ActionSave->trigger();
        QCOMPARE(Shape(w->Model()), QStringLiteral("1[2 3 10] 4 5 6 11"));
        QCOMPARE(w->CurrentEntry()[MenuField::ID], QStringLiteral("11"));
    }

    void refusedSavesStayInEditing()
    {
        w->ActionAppend->trigger();
        // Emptying the ID must be refused with an error, leaving the editor in Appending.
        type(w->Panel->EditID, QString());
        w->ActionSave->trigger(); // no ID
        QCOMPARE(boxes->count(Kind::Error), 1);
        QVERIFY(boxes->shown.last().text.contains(QStringLiteral("ID 必须有值")));
        QCOMPARE(w->State(), TFm_Menu::Mode::Appending);

        // Refusals in words a user can act on, the entry still in editing.
        const struct {
            const char* field;
            // A pointer to a panel member lets each row name the box it fills, through
            // w->Panel->*r.box.
            QLineEdit* MenuDetailPanel::*box;
            QString value;
            QString message;
        } refused[] = {
            {"taken ID", &MenuDetailPanel::EditID, QStringLiteral("2"),
             QStringLiteral("ID 为 2 的菜单已存在: 请换一个 ID 后再保存.")},
            {"name too long", &MenuDetailPanel::EditMENU, QString(51, u'x'),
             QStringLiteral(
                 "菜单名称 最多 50 个字节 (一个汉字占 3 个字节, 最多 16 个汉字), 现有 51 个字节: 请缩短后再保存.")},
            {"Chinese name too long in bytes", &MenuDetailPanel::EditMENU, QString(17, QChar(0x83dc)),
             QStringLiteral(
                 "菜单名称 最多 50 个字节 (一个汉字占 3 个字节, 最多 16 个汉字), 现有 51 个字节: 请缩短后再保存.")},
            {"type too long", &MenuDetailPanel::EditTYPE, QStringLiteral("abcdefghijk"),
             QStringLiteral(
                 "类型 最多 10 个字节 (一个汉字占 3 个字节, 最多 3 个汉字), 现有 11 个字节: 请缩短后再保存.")},
            {"not a number", &MenuDetailPanel::EditSID, QStringLiteral("x1"),
             QStringLiteral("PID 必须是数字, \"x1\" 不是数字.")},
        };
        // Each round first types valid base values, then spoils one field, so every save has
        // exactly one fault. 51 x's and 17 characters of 3 UTF-8 bytes each both come to 51 bytes,
        // one over the MENU limit. "abcdefghijk" is 11 bytes against TYPE's 10.
        for (const auto& r : refused) {
            type(w->Panel->EditID, QStringLiteral("12"));
            type(w->Panel->EditSID, QStringLiteral("-1"));
            type(w->Panel->EditMENU, QStringLiteral("好"));
            type(w->Panel->EditTYPE, QString());
            type(w->Panel->*r.box, r.value);
            const int before = boxes->count(Kind::Error);
            w->ActionSave->trigger();
            QVERIFY2(boxes->count(Kind::Error) == before + 1, r.field);
            QCOMPARE(boxes->shown.last().text, r.message);
            QCOMPARE(w->State(), TFm_Menu::Mode::Appending);
            QCOMPARE(Enabled(*w), EditingActions);
            QVERIFY(!w->Panel->EditID->isReadOnly());
        }
        // The refused saves wrote nothing: the table still has the six fixture rows.
        QCOMPARE(Column(db, "select count(*) from system_menu"), QStringList{"6"});

        type(w->Panel->EditID, QStringLiteral("12"));
        type(w->Panel->EditSID, QStringLiteral("-1"));
        type(w->Panel->EditTYPE, QString());
        // 16 three-byte characters make 48 bytes, within the 50-byte limit. The save goes through
        // with no error, and the row count rises to 7.
        type(w->Panel->EditMENU, QString(16, QChar(0x83dc))); // 48 bytes: taken
        QCOMPARE(w->Panel->EditMENU->toolTip(), QStringLiteral("最多 50 个字节 (一个汉字占 3 个字节, 最多 16 个汉字)"));
        const int errors = boxes->count(Kind::Error);
        w->ActionSave->trigger();
        QCOMPARE(boxes->count(Kind::Error), errors);
        QCOMPARE(w->State(), TFm_Menu::Mode::Browsing);
        QCOMPARE(Column(db, "select count(*) from system_menu"), QStringList{"7"});
    }

    // Tab goes through the form in reading order: the boxes 权限 come
    // before 分组, as they are shown.
    void tabFollowsTheReadingOrder()
    {
        w->ActionAppend->trigger(); // the check boxes take the focus while editing
        const QList<QWidget*> fields = {w->Panel->EditID,           w->Panel->EditSID,    w->Panel->EditTYPE,
                                        w->Panel->EditCOLID,        w->Panel->EditMENU,   w->Panel->EditURL,
                                        w->Panel->EditICO,          w->Panel->EditDIRICO, w->Panel->CheckDELFLAG,
                                        w->Panel->CheckPOWER,       w->Panel->CheckWRITE, w->Panel->EditMENUGROUPID,
                                        w->Panel->EditMENUGROUPNAME};
        QList<QWidget*> reached;
        // Walks the focus chain from the first field and keeps, in order, each listed field that
        // takes Tab focus. It stops once the chain comes back to the start or every field has been
        // found.
        QWidget* at = fields.first();
        do {
            if (fields.contains(at) && at->focusPolicy() & Qt::TabFocus)
                reached << at;
            at = at->nextInFocusChain();
        } while (at != fields.first() && reached.size() < fields.size());
        QStringList names, expected;
        for (QWidget* f : reached)
            names << f->objectName();
        for (QWidget* f : fields)
            expected << f->objectName();
        // Object names are compared rather than pointers so that a failure prints readable names.
        QCOMPARE(names, expected);
    }

    // After the last field Tab goes on to 保存 and 取消 of tab 菜单 and from
    // there back to the first field; Shift+Tab goes the same way back. While
    // browsing (保存 and 取消 off) the form keeps its own order.
    void tabGoesOnToSaveAndCancelAfterTheLastField()
    {
        QToolButton* save = bar->BarLargeButtonSave;
        QToolButton* cancel = bar->BarLargeButtonCanel;
        w->ActionAppend->trigger();
        QWidget* first = w->Panel->EditID;
        QWidget* last = w->Panel->EditMENUGROUPNAME;
        struct Step {
            QWidget* from;
            Qt::Key key;
            QWidget* to;
        } steps[] = {{last, Qt::Key_Tab, save},        {save, Qt::Key_Tab, cancel},     {cancel, Qt::Key_Tab, first},
                     {first, Qt::Key_Backtab, cancel}, {cancel, Qt::Key_Backtab, save}, {save, Qt::Key_Backtab, last}};
        for (const Step& s : steps) {
            s.from->setFocus();
            QTest::keyClick(s.from, s.key);
            // Save and cancel live in the ribbon's window, so the check asks the target's own
            // window which widget has focus. The message names where focus went instead.
            QVERIFY2(s.to->window()->focusWidget() == s.to,
                     qPrintable(s.from->objectName() + (s.key == Qt::Key_Tab ? " Tab" : " Shift+Tab") + " reached "
                                + (s.to->window()->focusWidget() ? s.to->window()->focusWidget()->objectName()
                                                                 : QStringLiteral("nothing"))));
        }

        // After 取消, 保存 and 取消 are off. Tab from the last field must then stay out of the ribbon.
        boxes->answers = {true};
        w->ActionCanel->trigger();
        QCOMPARE(w->State(), TFm_Menu::Mode::Browsing);
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Tab);
        QVERIFY(ribbon->focusWidget() != save && ribbon->focusWidget() != cancel);
    }

    void modifyWritesTheEntryByItsOldId()
    {
        click("4");
        w->ActionModify->trigger();
        QCOMPARE(w->State(), TFm_Menu::Mode::Editing);
        // The ID changes from 4 to 40.
        type(w->Panel->EditID, QStringLiteral("40"));
        type(w->Panel->EditMENU, QStringLiteral("主页"));
        w->Panel->EditCOLID->setValue(7);
        w->ActionSave->trigger();
        // Only one row comes back for IDs 4 and 40. The old row was rewritten under its new ID,
        // not copied, and TYPE and URL kept their values.
        QCOMPARE(Column(db, "select ID || MENU || COLID || TYPE || URL from system_menu where ID in (4, 40)"),
                 QStringList{"40主页7webindex.do"});
        QCOMPARE(w->CurrentEntry()[MenuField::MENU], QStringLiteral("主页"));
        QCOMPARE(indexOfId("40").siblingAtColumn(4).data().toString(), QStringLiteral("主页"));
        // What was written, said in the window.
        QVERIFY(!w->LabelOutcome->isHidden());
        QCOMPARE(w->LabelOutcome->text(), QStringLiteral("菜单 \"主页\" (ID 40) 已保存到 system_menu."));
    }

    void cancelAsksAndOnlyOkDropsTheEdit()
    {
        click("4");
        w->ActionModify->trigger();
        type(w->Panel->EditMENU, QStringLiteral("改了"));
        // A no answer means 继续编辑. The edit and its text stay as they were.
        boxes->answers = {false};
        w->ActionCanel->trigger();
        QCOMPARE(boxes->shown.last().text, QStringLiteral("是否确定取消?"));
        QCOMPARE(boxes->shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(boxes->shown.last().kind, Kind::Question);
        QCOMPARE(boxes->shown.last().choices, QStringList{"放弃修改"});
        QCOMPARE(boxes->shown.last().back, QStringLiteral("继续编辑"));
        QCOMPARE(w->State(), TFm_Menu::Mode::Editing);
        QCOMPARE(w->Panel->EditMENU->text(), QStringLiteral("改了"));

        boxes->answers = {true};
        w->ActionCanel->trigger();
        QCOMPARE(w->State(), TFm_Menu::Mode::Browsing);
        // After 放弃修改, the panel shows the stored name again and the table is untouched.
        QCOMPARE(w->Panel->EditMENU->text(), QStringLiteral("首页"));
        QVERIFY(w->DBTreeList->isEnabled());
        QCOMPARE(Column(db, "select MENU from system_menu where ID = 4"), QStringList{"首页"});
    }

    // Closing the editor (its close box, the program) while an entry holds
    // edits asks 保存 / 放弃修改 / 继续编辑; the title marks the edits.
    void closingWithAnEditAsks()
    {
        click("4");
        w->ActionModify->trigger();
        QCOMPARE(w->windowTitle(), QStringLiteral("菜单管理"));
        // Closing with no changes yet asks nothing and succeeds. show() below reopens the window
        // for the rest of the test.
        QVERIFY(w->close()); // nothing changed yet: nothing to ask
        QCOMPARE(boxes->shown.size(), 0);
        w->show();
        type(w->Panel->EditMENU, QStringLiteral("改了"));
        // Typing a change marks the title with "*".
        QCOMPARE(w->windowTitle(), QStringLiteral("菜单管理*"));

        // -1 picks the back button, 继续编辑. The close is refused and the edit is kept.
        boxes->choices = {-1};
        QVERIFY(!w->close());
        QCOMPARE(boxes->shown.size(), 1);
        QCOMPARE(boxes->shown[0].text, QStringLiteral("菜单项 \"首页\" 有未保存的修改. 关闭前是否保存?"));
        QCOMPARE(boxes->shown[0].choices, (QStringList{"保存", "放弃修改"}));
        QCOMPARE(boxes->shown[0].back, QStringLiteral("继续编辑"));
        QCOMPARE(w->State(), TFm_Menu::Mode::Editing);
        QCOMPARE(w->Panel->EditMENU->text(), QStringLiteral("改了"));

        // 0 picks 保存: the change is written and the close succeeds, leaving the title without the
        // mark.
        boxes->choices = {0};
        QVERIFY(w->close());
        QCOMPARE(Column(db, "select MENU from system_menu where ID = 4"), QStringList{"改了"});
        QCOMPARE(w->windowTitle(), QStringLiteral("菜单管理"));

        w->show();
        click("4");
        w->ActionModify->trigger();
        type(w->Panel->EditMENU, QStringLiteral("再改"));
        // 1 picks 放弃修改: the window closes, and the table keeps the name saved before.
        boxes->choices = {1};
        QVERIFY(w->close());
        QCOMPARE(Column(db, "select MENU from system_menu where ID = 4"), QStringList{"改了"});
    }

    void deleteAsksAndOnlyOkDeletes()
    {
        click("4");
        boxes->answers = {false};
        w->ActionDelete->trigger();
        QCOMPARE(boxes->shown.last().text, QStringLiteral("是否确定删除菜单 \"首页\" (ID 4)? 删除后不能恢复, 请慎重!"));
        QCOMPARE(boxes->shown.last().kind, Kind::Question);
        // An entry with nothing below it gets a plain OK/Cancel question, without the extra
        // choices.
        QVERIFY(boxes->shown.last().choices.isEmpty()); // nothing below it: OK and Cancel
        QCOMPARE(Column(db, "select count(*) from system_menu where ID = 4"), QStringList{"1"});
        QVERIFY(indexOfId("4").isValid());

        boxes->answers = {true};
        w->ActionDelete->trigger();
        QCOMPARE(Column(db, "select count(*) from system_menu where ID = 4"), QStringList{"0"});
        QCOMPARE(Shape(w->Model()), QStringLiteral("1[2 3] 5 6"));
        // After the delete, the entry that followed 4 in the tree becomes current.
        QCOMPARE(w->CurrentEntry()[MenuField::ID], QStringLiteral("5")); // the next one
        QCOMPARE(w->State(), TFm_Menu::Mode::Browsing);

        // A parent: the question names it and counts what hangs below it.
        click("1");
        // -1 picks 取消, and nothing is deleted. Five rows remain after the earlier delete of 4.
        boxes->choices = {-1};
        w->ActionDelete->trigger();
        QCOMPARE(boxes->shown.last().text,
                 QStringLiteral("是否确定删除菜单 \"系统管理\" (ID 1)?\n它下面还有 2 个下级菜单: 仅删除此菜单时, "
                                "它们会留在表中而不再有上级.\n删除后不能恢复, 请慎重!"));
        QCOMPARE(boxes->shown.last().choices, (QStringList{"仅删除此菜单", "连同下级一起删除"}));
        QCOMPARE(boxes->shown.last().back, QStringLiteral("取消"));
        QCOMPARE(Column(db, "select count(*) from system_menu"), QStringList{"5"});

        // 仅删除此菜单: its entries stay, now shown as orphans.
        boxes->choices = {0};
        w->ActionDelete->trigger();
        QCOMPARE(Shape(w->Model()), QStringLiteral("2 3 5 6"));
        QVERIFY(indexOfId("2").data(MenuTreeModel::MarkRole).toBool());
    }

    // 连同下级一起删除: the entry and everything below it, read from the
    // table (also entries the type filter hides), a cycle taken once.
    void deleteWithEverythingBelow()
    {
        // 20 is web and 21 is sys, and 1 now hangs under 21. This closes the cycle 1 → 2 → 20 → 21
        // → 1, and under the sys filter the web entry 20 is hidden.
        for (const char* sql : {"insert into system_menu (ID, SID, TYPE, MENU) values (20, 2, 'web', '下级')",
                                "insert into system_menu (ID, SID, TYPE, MENU) values (21, 20, 'sys', '再下级')",
                                "update system_menu set SID = 21 where ID = 1"}) // a cycle 1 → 2 → 20 → 21 → 1
            QVERIFY(QSqlQuery(db).exec(QString::fromLatin1(sql)));
        typeBox->setCurrentText(QStringLiteral("sys"));
        w->BarComboTypeCurChange(QStringLiteral("sys"));
        boxes->choices = {1};
        // The row is made current directly. With 1 now under 21, it need not be a visible
        // top-level row to click.
        w->DBTreeList->setCurrentIndex(indexOfId("1"));
        QCOMPARE(w->CurrentEntry()[MenuField::ID], QStringLiteral("1"));
        w->ActionDelete->trigger();
        // The count is four: 2, 3, 20 and 21. The walk reaches 1 again through the cycle but does
        // not count it a second time. The hidden 20 is counted and deleted too.
        QVERIFY(boxes->shown.last().text.contains(QStringLiteral("它下面还有 4 个下级菜单")));
        QCOMPARE(Column(db, "select ID from system_menu order by ID"), (QStringList{"4", "5", "6"}));
        // Of sys only 6 is left, since 4 and 5 are web.
        QCOMPARE(Shape(w->Model()), QStringLiteral("6"));
        QCOMPARE(boxes->count(Kind::Error), 0);
    }

    // 新建 suggests the next free ID of the whole table and the selected
    // entry as the parent; both stay editable.
    void appendSuggestsIdAndParent()
    {
        typeBox->setCurrentText(QStringLiteral("web"));
        w->BarComboTypeCurChange(QStringLiteral("web"));
        click("4");
        w->ActionAppend->trigger();
        // The suggested ID is the greatest ID in the whole table plus one, 6 + 1 = 7, even though
        // the web filter shows only 4 and 5.
        QCOMPARE(w->Panel->EditID->text(), QStringLiteral("7")); // 6 is the greatest, though not shown
        QCOMPARE(w->Panel->EditSID->text(), QStringLiteral("4"));
        QVERIFY(!w->Panel->EditID->isReadOnly());
        QVERIFY(!w->Panel->EditSID->isReadOnly());
        type(w->Panel->EditID, QStringLiteral("30"));
        // After saving 30 under 4, the new entry is selected. The next 新建 therefore suggests 31
        // with 30 as its parent.
        w->ActionSave->trigger();
        QCOMPARE(Column(db, "select SID from system_menu where ID = 30"), QStringList{"4"});
        w->ActionAppend->trigger();
        QCOMPARE(w->Panel->EditID->text(), QStringLiteral("31"));
        QCOMPARE(w->Panel->EditSID->text(), QStringLiteral("30"));
    }

    void deleteWithNothingShownFails()
    {
        // With nothing shown, 删除 still asks its question and then reports an error. The table
        // keeps all six rows.
        w->BarComboTypeCurChange(QStringLiteral("nope"));
        w->ActionDelete->trigger();
        QCOMPARE(boxes->count(Kind::Question), 1);
        QCOMPARE(boxes->count(Kind::Error), 1);
        QCOMPARE(Column(db, "select count(*) from system_menu"), QStringList{"6"});
    }

    void modifyWithNothingShownStartsANewEntry()
    {
        typeBox->setCurrentText(QStringLiteral("nope"));
        w->BarComboTypeCurChange(QStringLiteral("nope"));
        // 修改 with nothing current starts a new entry instead. Its TYPE is empty, not taken from
        // the filter, and DELFLAG is 0.
        w->ActionModify->trigger();
        QCOMPARE(w->State(), TFm_Menu::Mode::Appending);
        QCOMPARE(w->Panel->EditTYPE->text(), QString()); // not the filter's type
        QCOMPARE(w->Panel->Entry()[MenuField::DELFLAG], QStringLiteral("0"));
    }

    void browsingPanelIgnoresChanges()
    {
        // While browsing, the check box ignores the mouse. A change made in code is also undone,
        // and the panel's entry keeps POWER 1.
        QVERIFY(w->Panel->CheckPOWER->testAttribute(Qt::WA_TransparentForMouseEvents));
        w->Panel->CheckPOWER->setChecked(false); // as an assistive tool would
        QVERIFY(w->Panel->CheckPOWER->isChecked());
        QCOMPARE(w->Panel->Entry()[MenuField::POWER], QStringLiteral("1"));
    }

    void findKeepsMatchesWithTheirParents()
    {
        // "ROLE" matches 3 through its URL role/list.do regardless of case. 3's parent 1 is kept
        // and expanded, and 1 is current.
        w->SetFindText(QStringLiteral("ROLE"));
        QCOMPARE(Shape(w->Model()), QStringLiteral("1[3]"));
        QVERIFY(w->DBTreeList->isExpanded(indexOfId("1")));
        QCOMPARE(w->CurrentEntry()[MenuField::ID], QStringLiteral("1"));
        // A saved entry that the find would hide brings the whole tree back.
        w->ActionAppend->trigger();
        // The new entry 20 under 4 does not match the find. So the find text is cleared and the
        // whole tree is shown again, with 20 selected.
        type(w->Panel->EditID, QStringLiteral("20"));
        type(w->Panel->EditSID, QStringLiteral("4"));
        w->ActionSave->trigger();
        QCOMPARE(w->Model()->FindText(), QString());
        QCOMPARE(Shape(w->Model()), QStringLiteral("1[2 3] 4[20] 5 6"));
        QCOMPARE(w->CurrentEntry()[MenuField::ID], QStringLiteral("20"));
    }

    void exportWritesTheEntryAndItsSubEntries()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("menu.sql"));
        QString suggested;
        // Replacing the path prompt avoids a file dialog. It records the suggested name, which is
        // built from the entry's ID.
        w->AskExportPath = [&](const QString& s) {
            suggested = s;
            return path;
        };
        click("1");
        w->ActionExport->trigger();
        QCOMPARE(suggested, QStringLiteral("system_menu_1.sql"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(f.readAll());
        // Run back into an empty table: the same three rows.
        const QStringList before =
            Column(db,
                   "select ID || '|' || SID || '|' || TYPE || '|' || COLID || '|' || MENU || '|' ||"
                   " ifnull(URL, '-') || '|' || ifnull(ICO, '-') || '|' || POWER || WRITE || DELFLAG"
                   " || '|' || ifnull(DESCRIPTION, '-') from system_menu where ID <= 3 order by ID");
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("delete from system_menu")));
        // The script uses CRLF line ends: three inserts, then "commit;".
        const QStringList lines = script.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.last(), QStringLiteral("commit;"));
        // Only the three inserts are run. SQLite refuses commit when no transaction is open.
        for (const QString& line : lines.mid(0, 3))
            QVERIFY2(q.exec(line), qPrintable(q.lastError().text()));
        QCOMPARE(Column(db,
                        "select ID || '|' || SID || '|' || TYPE || '|' || COLID || '|' || MENU || '|' ||"
                        " ifnull(URL, '-') || '|' || ifnull(ICO, '-') || '|' || POWER || WRITE || DELFLAG"
                        " || '|' || ifnull(DESCRIPTION, '-') from system_menu order by ID"),
                 before);
    }

    // A full disk while exporting over an earlier script: the error box says
    // so and the earlier script stays whole.
    void exportOnAFullDiskKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("menu.sql"));
        // An earlier script is written first and closed at the end of the block, so the export
        // writes over an existing file.
        const QByteArray old("-- earlier export\r\n");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        w->AskExportPath = [&](const QString&) { return path; };
        click("1");
        {
            // The export runs only while full lives. Reading the file back below happens after the
            // block has ended.
            FileSizeLimit full(8);
            w->ActionExport->trigger();
        }
        QCOMPARE(boxes->count(Kind::Error), 1);
        // The error box names the file by its native path and ends by asking for another place.
        QVERIFY(boxes->shown.last().text.startsWith(
            QStringLiteral("无法写入文件 %1: ").arg(QDir::toNativeSeparators(path))));
        QVERIFY(boxes->shown.last().text.endsWith(QStringLiteral(". 请选择另一个位置.")));
        QVERIFY(!w->LabelOutcome->isHidden());
        QVERIFY(w->LabelOutcome->text().startsWith(
            QStringLiteral("没有导出: 无法写入文件 %1: ").arg(QDir::toNativeSeparators(path))));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The earlier script is unchanged byte for byte.
        QCOMPARE(f.readAll(), old);
    }

    void reopenedConnectionClosesTheQuery()
    {
        TempAppDir app;
        ScriptedConnection connection;
        // Accepting the config dialog with a connection that succeeds makes exactly one attempt.
        // After it, the editor's query is closed.
        connection.result = true;
        TFm_Config dialog;
        dialog.EditUser->setText(QStringLiteral("u"));
        dialog.EditSID->setText(QStringLiteral("s"));
        QTest::mouseClick(dialog.ButtonEnter, Qt::LeftButton);
        QCOMPARE(connection.attempts, 1);
        QVERIFY(!w->IsQueryOpen());
        QCOMPARE(Shape(w->Model()), QString());
        // With the query closed, the tree is empty and only expand and collapse stay on.
        QCOMPARE(Enabled(*w), (QStringList{"展开菜单", "收缩菜单"}));
        // Choosing a type reopens the query on the same database. sys shows 1[2 3] and 6.
        w->BarComboTypeCurChange(QStringLiteral("sys"));
        QCOMPARE(Shape(w->Model()), QStringLiteral("1[2 3] 6"));
    }

    void failedOpenLeavesTheTreeEmpty()
    {
        // Renaming the table makes the next open fail.
        QSqlQuery(db).exec(QStringLiteral("alter table system_menu rename to other"));
        bool failed = false;
        try {
            // A failed open is reported by throwing a std::exception. The tree is left empty with
            // the query closed, and the cursor is back to the arrow.
            w->OpenQuery(QStringLiteral("所有类型"));
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(Shape(w->Model()), QString());
        QVERIFY(!w->IsQueryOpen());
        QCOMPARE(ScreenCursor::Get(), Qt::ArrowCursor);
    }
};

// Creates the application and runs each private slot in order, with init before and cleanup after
// each test.
QTEST_MAIN(MenuEditorTest)
#include "tst_menu.moc"
