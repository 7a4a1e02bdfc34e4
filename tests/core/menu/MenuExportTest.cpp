/*
 * Tests MenuInsertScript, which turns the entries chosen by index into one insert into system_menu
 * per entry, followed by a commit. Each statement ends in ";\r\n". The tests check how literals
 * are quoted, that empty columns become NULL and that a '&' brings a warning line. The last test
 * makes a round trip: MenuTable writes the rows, a subtree is exported, the table is emptied, the
 * statements are run back and the rows compared.
 */
#include "core/menu/MenuExport.h"

#include "CatalogueFixture.h"
#include "MenuTestSupport.h"
#include "core/menu/MenuTable.h"
#include "core/menu/MenuTree.h"

#include <gtest/gtest.h>

namespace {

using F = MenuField;

// Splits a script at the ';' that end its lines, outside quoted text.
QStringList Statements(const QString& script)
{
    QStringList out;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        // Each quote toggles the state, so a doubled quote inside a value toggles twice and leaves
        // it unchanged.
        if (c == u'\'')
            quoted = !quoted;
        // A ';' outside quotes ends a statement only when CRLF follows it. A value such as
        // "a=1;b=2" is quoted and never splits.
        if (!quoted && c == u';' && script.mid(i + 1, 2) == QStringLiteral("\r\n")) {
            out << current.trimmed();
            current.clear();
            // Together with the loop's ++i this skips the CR and the LF, so the next statement
            // starts clean.
            i += 2;
            continue;
        }
        current += c;
    }
    // A tail with no terminator is kept as a last statement, and a blank tail is dropped.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

} // namespace

TEST(MenuExportTest, OneInsertPerEntryWithLiterals)
{
    const MenuEntries entries{
        Menu("1", "-1", "sys", "1", "系统'管理", {{F::POWER, "1"}, {F::WRITE, "0"}, {F::DELFLAG, "0"}}),
        Menu("2", "1", "sys", "2.5", "用户", {{F::URL, "a.do?q=''"}, {F::DESCRIPTION, "两\r\n行"}}),
    };
    // Text goes in single quotes with each ' doubled. Numbers such as 2.5 and -1 are left bare,
    // and empty columns become NULL. The CRLF inside the description is kept as it stands.
    const QString expected = QStringLiteral(
        "insert into system_menu (ID, SID, TYPE, COLID, MENU, URL, ICO, POWER, WRITE, MENUGROUPID, MENUGROUPNAME, "
        "DESCRIPTION, DELFLAG, DIRICO) values (1, -1, 'sys', 1, '系统''管理', NULL, NULL, 1, 0, NULL, NULL, NULL, 0, "
        "NULL);\r\n"
        "insert into system_menu (ID, SID, TYPE, COLID, MENU, URL, ICO, POWER, WRITE, MENUGROUPID, MENUGROUPNAME, "
        "DESCRIPTION, DELFLAG, DIRICO) values (2, 1, 'sys', 2.5, '用户', 'a.do?q=''''', NULL, NULL, NULL, NULL, NULL, "
        "'两\r\n行', NULL, NULL);\r\n"
        "commit;\r\n");
    EXPECT_EQ(MenuInsertScript(entries, {0, 1}), expected);
    // An empty selection still gives the commit line.
    EXPECT_EQ(MenuInsertScript(entries, {}), QStringLiteral("commit;\r\n"));
}

TEST(MenuExportTest, AmpersandGetsAWarningLine)
{
    // The '&' sits only in the URL, yet the comment line comes before the first insert.
    const MenuEntries entries{Menu("1", "-1", "", "", "", {{F::URL, "a.do?x=1&y=2"}})};
    EXPECT_TRUE(MenuInsertScript(entries, {0})
                    .startsWith(QStringLiteral(
                        "-- 值中含有 \"&\": 在 SQL*Plus 中执行前请先执行 set define off\r\ninsert into")));
}

// An entry and its sub-entries, run back into an empty table, are the same rows.
TEST(MenuExportTest, ScriptRunBackGivesTheSameRows)
{
    QSqlDatabase db = OpenCatalogueFixture();
    MenuTable table;
    // The values are chosen to trip a naive splitter: quotes, ';' inside values, and a ";\r\n"
    // followed by "--" inside the quoted description.
    const MenuEntries source{
        Menu("1", "-1", "sys", "1", "系统管理", {{F::ICO, "icon-sys"}, {F::POWER, "1"}, {F::DELFLAG, "0"}}),
        Menu("2", "1", "sys", "1", "It's \"用户\"",
             {{F::URL, "user/list.do?a=1;b=2"},
              {F::WRITE, "1"},
              {F::MENUGROUPID, "3"},
              {F::MENUGROUPNAME, "组;'x'"},
              {F::DESCRIPTION, "说明;\r\n-- 不是注释"},
              {F::DIRICO, "d.png"}}),
        Menu("3", "2", "sys", "2", "下级"),
        Menu("4", "-1", "sys", "2", "另一个"),
    };
    for (const MenuEntry& e : source)
        table.Insert(e);
    const MenuEntries loaded = table.Open(AllMenuTypes);
    const MenuTree tree = MenuTree::Build(loaded);
    // ID 1 has 2 below it and 3 below 2, while 4 is a separate root. The script therefore holds
    // three inserts plus the commit.
    const QString script = MenuInsertScript(loaded, tree.Subtree(tree.IndexOfId(QStringLiteral("1"))));

    // The table is emptied so that the reinserted IDs do not collide with the rows already stored.
    FixtureExec(db, QStringLiteral("delete from system_menu"));
    const QStringList statements = Statements(script);
    ASSERT_EQ(statements.size(), 4);
    EXPECT_EQ(statements.last(), QStringLiteral("commit"));
    for (const QString& s : statements.mid(0, 3))
        FixtureExec(db, s);
    // StoredMenus orders by ID, so the rows must equal the first three source entries exactly,
    // column by column.
    EXPECT_EQ(StoredMenus(db), source.mid(0, 3));
    // The local handle is dropped before the fixture closes, so that no copy of the connection is
    // still held when it goes.
    db = QSqlDatabase();
    CloseCatalogueFixture();
}
