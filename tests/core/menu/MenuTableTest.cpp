/*
 * Tests MenuTable against the catalogue fixture database. It covers the SQL texts the table uses,
 * Open for all types or one type, Types, and Insert, Update and Delete round trips. It also checks
 * the errors raised, that refused writes leave the rows untouched, byte-length limits, read
 * failures on a broken table and closed connections. StoredMenus reads the rows without MenuTable,
 * so each write is checked independently of Open. A last test covers how values, numeric keys and
 * flags are turned into text, and what a new entry holds.
 */
#include "CatalogueFixture.h"
#include "MenuTestSupport.h"
#include "core/base/AppError.h"
#include "core/menu/MenuTable.h"

#include <gtest/gtest.h>

namespace {

using F = MenuField;

} // namespace

// Each test gets a fresh fixture database holding five rows, inserted out of ID order. They
// include a type containing a quote and an empty type.
class MenuTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = OpenCatalogueFixture();
        // Stored out of order: the statements order by ID, then COLID.
        for (const MenuEntry& e : {Menu("3", "1", "sys", "2", "用户管理", {{F::URL, "user/list.do"}}),
                                   Menu("1", "-1", "sys", "1", "系统管理"), Menu("2", "-1", "web", "1", "首页"),
                                   Menu("4", "-1", "o'b", "1", "It's mine"), Menu("5", "-1", "", "1", "无类型")})
            table.Insert(e);
    }
    void TearDown() override
    {
        // The handle is released before the fixture is closed.
        db = QSqlDatabase();
        CloseCatalogueFixture();
    }
    QSqlDatabase db;
    MenuTable table;
};

TEST_F(MenuTableTest, StatementsAreTheEditorsOwn)
{
    // Only this exact text selects without a where clause. Any other text binds :type.
    EXPECT_EQ(MenuQueryStatement(QStringLiteral("所有类型")),
              QStringLiteral("select * from system_menu order by id,colid"));
    EXPECT_EQ(MenuQueryStatement(QStringLiteral("sys")),
              QStringLiteral("select * from system_menu where type = :type order by id,colid"));
    // Only the exact text means all types.
    EXPECT_EQ(MenuQueryStatement(QStringLiteral("所有类型 ")), MenuQueryStatement(QStringLiteral("x")));
    // group by lists each type once, and order by 1 sorts on the selected column.
    EXPECT_EQ(MenuTypesStatement, QStringLiteral("select type from system_menu group by type order by 1"));
}

TEST_F(MenuTableTest, OpenReadsAllOrOneTypeInIdOrder)
{
    const MenuEntries all = table.Open(AllMenuTypes);
    // The rows were inserted as 3, 1, 2, 4, 5, yet they come back in ID order.
    EXPECT_EQ(Ids(all), (QStringList{"1", "2", "3", "4", "5"}));
    // Index 2 is ID 3, the only row with a URL.
    EXPECT_EQ(all[2][F::MENU], QStringLiteral("用户管理"));
    EXPECT_EQ(all[2][F::URL], QStringLiteral("user/list.do"));
    EXPECT_EQ(all[0][F::SID], QStringLiteral("-1"));
    EXPECT_EQ(all[0][F::ICO], QString()); // NULL reads as empty

    // The type "sys" matches IDs 1 and 3. The row with an empty type matches only when all types
    // are read.
    EXPECT_EQ(Ids(table.Open(QStringLiteral("sys"))), (QStringList{"1", "3"}));
    // The type is bound: quotes are part of the value, a type nobody has gives nothing.
    EXPECT_EQ(Ids(table.Open(QStringLiteral("o'b"))), QStringList{"4"});
    EXPECT_TRUE(table.Open(QStringLiteral("' or '1'='1")).isEmpty());
}

TEST_F(MenuTableTest, TypesAreDistinctSortedWithoutEmpty)
{
    table.Insert(Menu("6", "-1", "系统", "1", "x"));
    table.Insert(Menu("7", "-1", "sys", "1", "y"));
    // ID 7 repeats "sys" and ID 6 adds "系统". The empty type of ID 5 is left out. Non-ASCII "系统"
    // sorts last.
    EXPECT_EQ(table.Types(), (QStringList{"o'b", "sys", "web", "系统"}));
}

TEST_F(MenuTableTest, WritesRoundTripEveryColumnAndIdentifyByID)
{
    // Every column is set, with quotes, '&' and CRLF, so that any escaping or trimming on the way
    // in or out would show.
    MenuEntry e = Menu("10", "1", "系统", "3", "O'Brien 的菜单",
                       {{F::URL, "a.do?x='1'&y=2"},
                        {F::ICO, "icon-ok"},
                        {F::POWER, "1"},
                        {F::WRITE, "0"},
                        {F::MENUGROUPID, "7"},
                        {F::MENUGROUPNAME, "组'一"},
                        {F::DESCRIPTION, "说明\r\n第二行"},
                        {F::DELFLAG, "1"},
                        {F::DIRICO, "dir.png"}});
    table.Insert(e);
    // No fixture row has type "系统", so this entry comes back alone.
    EXPECT_EQ(table.Open(QStringLiteral("系统")), MenuEntries{e});

    // The ID itself may change: the row is found by its old ID.
    MenuEntry changed = e;
    changed[F::ID] = QStringLiteral("11");
    changed[F::MENU] = QStringLiteral("改名");
    changed[F::URL] = QString(); // empty is written as NULL
    // The old ID is passed separately because the entry itself now carries 11.
    table.Update(QStringLiteral("10"), changed);
    EXPECT_EQ(table.Open(QStringLiteral("系统")), MenuEntries{changed});
    QSqlQuery q(db);
    // Open reads NULL as empty text, so only a direct SQL check can show that the empty URL was
    // stored as NULL.
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from system_menu where URL is null and ID = 11")) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);

    // Deleting an entry leaves the entries under it alone.
    table.Delete(QStringLiteral("1"));
    // ID 3, whose SID is 1, survives. Ordering by numeric ID puts 11 after 5.
    EXPECT_EQ(Ids(StoredMenus(db)), (QStringList{"2", "3", "4", "5", "11"}));
}

TEST_F(MenuTableTest, RefusedWritesChangeNothing)
{
    const MenuEntries before = StoredMenus(db);
    // 51 ASCII characters are 51 bytes, one over the limit of 50.
    const QString longMenu(51, u'x'); // too long in characters and in bytes
    struct Case {
        const char* what;
        std::function<void()> write;
        const char* message; // part of the error text
    };
    // Each case must throw AppError with the phrase in its message and leave every stored row as
    // it was. A blank ID " " counts as no ID.
    const Case cases[] = {
        {"duplicate ID", [&] { table.Insert(Menu("1", "-1", "sys", "1", "again")); }, "ID 为 1 的菜单已存在"},
        {"too long MENU", [&] { table.Insert(Menu("9", "-1", "sys", "1", longMenu)); }, "菜单名称 最多 50 个字节"},
        {"too long MENU on update", [&] { table.Update("2", Menu("2", "-1", "web", "1", longMenu)); },
         "菜单名称 最多 50 个字节"},
        {"update to a taken ID", [&] { table.Update("2", Menu("1", "-1", "web", "1", "x")); }, "ID 为 1 的菜单已存在"},
        {"no ID", [&] { table.Insert(Menu(" ", "-1", "sys", "1", "x")); }, "字段 ID 必须有值"},
        {"no ID on update", [&] { table.Update("2", Menu("", "-1", "web", "1", "x")); }, "字段 ID 必须有值"},
        {"ID not a number", [&] { table.Insert(Menu("1a", "-1", "sys", "1", "x")); }, "ID 必须是数字"},
        {"COLID not a number", [&] { table.Insert(Menu("9", "-1", "sys", "第一", "x")); }, "序列 必须是数字"},
        {"update of a vanished ID", [&] { table.Update("99", Menu("99", "-1", "sys", "1", "x")); },
         "ID 为 99 的菜单已不在数据库中"},
        {"delete of a vanished ID", [&] { table.Delete("99"); }, "ID 为 99 的菜单已不在数据库中"},
        {"delete with no entry", [&] { table.Delete(""); }, "当前没有菜单可删除"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.write();
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
            // The message must be longer than the phrase, so some reason has to follow it.
            EXPECT_GT(e.message().size(), QString::fromUtf8(c.message).size()) << "the reason is missing";
        }
        // Rows are compared after every case, not just once at the end.
        EXPECT_EQ(StoredMenus(db), before);
    }
}

TEST_F(MenuTableTest, TextLengthsCountBytesAsTheServerDoes)
{
    // MENU is VARCHAR2(50): 16 Chinese characters are 48 bytes, 17 are 51.
    const struct {
        QString menu;
        bool fits;
    } cases[] = {
        {QString(16, u'菜'), true},
        {QString(17, u'菜'), false},
        {QString(50, u'x'), true},
        {QString(51, u'x'), false},
    };
    // Pre-increment gives IDs from 101 upward, clear of the fixture's IDs.
    int id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu.toStdString());
        const MenuEntry e = Menu(QString::number(++id), "-1", "sys", "1", c.menu);
        if (c.fits) {
            EXPECT_NO_THROW(table.Insert(e));
            // Open orders by ID, and each fitting entry has the highest ID so far, so it comes
            // last.
            EXPECT_EQ(table.Open(QStringLiteral("sys")).last(), e);
        } else {
            EXPECT_THROW(table.Insert(e), AppError);
        }
    }
}

TEST_F(MenuTableTest, ReadFailuresSayWhatIsMissing)
{
    // The copy keeps every column but DESCRIPTION.
    FixtureExec(db,
                QStringLiteral("create table m2 as select ID, SID, TYPE, COLID, MENU, URL, ICO, POWER, WRITE,"
                               " MENUGROUPID, MENUGROUPNAME, DELFLAG, DIRICO from system_menu"));
    // With system_menu gone, Open fails on the missing table itself. The message starts with the
    // read prefix and names the table.
    FixtureExec(db, QStringLiteral("drop table system_menu"));
    try {
        table.Open(AllMenuTypes);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("读取菜单失败: "))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("system_menu"))) << e.message().toStdString();
    }
    // The table is back under its name but lacks one column, and the message names exactly that
    // column.
    FixtureExec(db, QStringLiteral("alter table m2 rename to system_menu"));
    try {
        table.Open(AllMenuTypes);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("读取菜单失败: 表 system_menu 没有列 DESCRIPTION."));
    }
}

TEST_F(MenuTableTest, ClosedConnectionIsAClearError)
{
    // Once the connection is closed, both a read and a write must throw.
    db.close();
    EXPECT_THROW(table.Open(AllMenuTypes), AppError);
    EXPECT_THROW(table.Insert(Menu("9", "-1", "", "", "")), AppError);
    try {
        // A connection name that was never opened gives the fixed "not connected" message.
        MenuTable(QStringLiteral("no-such-connection")).Types();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("未连接到 Oracle 数据库, 请先在数据源设置中连接."));
    }
}

TEST(MenuEntryTest, ValuesAndKeysAsTheEditorShowsThem)
{
    // NULL gives empty text. A whole-number double such as 12.0 drops its fraction.
    EXPECT_EQ(MenuValueText(QVariant()), QString());
    EXPECT_EQ(MenuValueText(QVariant(qlonglong(-1))), QStringLiteral("-1"));
    EXPECT_EQ(MenuValueText(QVariant(12.0)), QStringLiteral("12"));
    EXPECT_EQ(MenuValueText(QVariant(1.5)), QStringLiteral("1.5"));
    // MenuKeyText trims blanks and drops a '+' and leading zeros. It drops trailing fraction zeros
    // and turns "-0" into "0". Twenty nines, beyond 64-bit range, stay exact, and text that is not
    // a number is returned as it is.
    const std::pair<const char*, const char*> keys[] = {
        {"12", "12"},       {" 012 ", "12"},
        {"12.0", "12"},     {"+12", "12"},
        {"-1", "-1"},       {"-0", "0"},
        {"0.50", "0.5"},    {".5", "0.5"},
        {"-00.50", "-0.5"}, {"99999999999999999999", "99999999999999999999"},
        {"abc", "abc"},     {"", ""}};
    for (const auto& [in, out] : keys)
        EXPECT_EQ(MenuKeyText(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // A flag counts as ticked only when its value is numerically 1, written as "1", " 1", "1.0" or
    // "+1". "2", "-1" and empty text do not count.
    for (const char* yes : {"1", " 1", "1.0", "+1"})
        EXPECT_TRUE(MenuFlagTicked(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"0", "", "2", "-1", "x"})
        EXPECT_FALSE(MenuFlagTicked(QString::fromUtf8(no))) << no;
    const MenuEntry fresh = MenuEntry::NewEntry();
    // A new entry starts with DELFLAG, POWER and WRITE at "0", while ID and TYPE are left empty.
    EXPECT_EQ(fresh[F::DELFLAG], QStringLiteral("0"));
    EXPECT_EQ(fresh[F::POWER], QStringLiteral("0"));
    EXPECT_EQ(fresh[F::WRITE], QStringLiteral("0"));
    EXPECT_EQ(fresh[F::ID], QString());
    EXPECT_EQ(fresh[F::TYPE], QString());
}
