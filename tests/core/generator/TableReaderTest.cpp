/*
 * Tests of TableReader against a catalogue fixture that stands in for the database's column views,
 * with a local store underneath. A first read turns each catalogue column into a ColumnConfig row,
 * stores the rows through ColumnStore, fills the window's rows and key state, clears two run
 * fields and saves section Code of the settings file. Later reads show the stored rows without
 * touching the catalogue. Every read reports to the window layer through TableReaderCallbacks,
 * which WindowLog records in order for the tests to compare. Failures raise AppError and leave
 * nothing of the table stored.
 */
#include "CatalogueFixture.h"
#include "StoreTestSupport.h"
#include "core/base/AppError.h"
#include "core/generator/ColumnStore.h"
#include "core/generator/TableReader.h"

namespace {

// Owner of every fixture table except the one decoy column, which uses the owner OTHER.
const QString kOwner = QStringLiteral("APP");

// Records everything a read or clear reports to the window layer.
struct WindowLog {
    // One entry per callback call, in call order, so a test can check both which messages were
    // sent and their order.
    QStringList events;

    // Overwrites the five display callbacks on the given set; ProcessEvents and ConfirmClear are
    // left for each test to set.
    void attach(TableReaderCallbacks& cb)
    {
        cb.ShowWait = [this](const QString& t) { events << QStringLiteral("wait ") + t; };
        cb.SetStatus = [this](const QString& t) { events << QStringLiteral("status ") + t; };
        cb.SetProgressVisible = [this](bool v) {
            events << (v ? QStringLiteral("bar shown") : QStringLiteral("bar hidden"));
        };
        cb.SetProgressMax = [this](int m) { events << QStringLiteral("max %1").arg(m); };
        cb.SetProgressPosition = [this](int p) { events << QStringLiteral("pos %1").arg(p); };
    }
};

} // namespace

class TableReaderTest : public LocalStoreTest {
protected:
    void SetUp() override
    {
        LocalStoreTest::SetUp();
        // Each test starts with a fresh catalogue holding seven T_USER columns in this order,
        // which fixes the row order and the progress count of 7.
        catalogue = OpenCatalogueFixture();
        // T_USER: the ID key first, then one column per rule of the first read.
        AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_USER"), QStringLiteral("ID"), QStringLiteral("NUMBER"),
                           22, false, QStringLiteral("主键"));
        AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_USER"), QStringLiteral("USER_NAME"),
                           QStringLiteral("VARCHAR2"), 100, false, QStringLiteral("用户名"));
        AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_USER"), QStringLiteral("AGE"), QStringLiteral("NUMBER"),
                           22, true);
        AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_USER"), QStringLiteral("BIRTHDAY"),
                           QStringLiteral("DATE"), 7, true, QStringLiteral("生日"));
        AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_USER"), QStringLiteral("MEMO"), QStringLiteral("CLOB"),
                           4000, true);
        AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_USER"), QStringLiteral("DELFLAG"),
                           QStringLiteral("NUMBER"), 22, false);
        AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_USER"), QStringLiteral("RowTime"),
                           QStringLiteral("TIMESTAMP(6)"), 11, true);
        // The same table name under another owner must not mix in.
        AddCatalogueColumn(catalogue, QStringLiteral("OTHER"), QStringLiteral("T_USER"), QStringLiteral("SECRET"),
                           QStringLiteral("VARCHAR2"), 10, true);
    }
    void closeCatalogue()
    {
        // Drops this fixture's handle before the fixture connection is closed, so the fixture
        // holds no copy of that connection afterwards.
        catalogue = QSqlDatabase();
        CloseCatalogueFixture();
    }
    void TearDown() override
    {
        // Safe to run after a test has already closed the catalogue itself, as the later-reads and
        // database-error tests do.
        closeCatalogue();
        LocalStoreTest::TearDown();
    }

    std::unique_ptr<ReaderWindow> window(const QString& table)
    {
        // The log is attached to each new window, so events from every window a test opens land in
        // one list.
        auto w = std::make_unique<ReaderWindow>(table);
        log.attach(w->reader.callbacks);
        return w;
    }

    QSqlDatabase catalogue;
    WindowLog log;
};

TEST_F(TableReaderTest, FirstReadStoresOneRowPerCatalogueColumn)
{
    auto w = window(QStringLiteral("T_USER"));
    w->settings.FEditPath = QStringLiteral("/p/src/com/x");
    w->settings.FEditClassName = QStringLiteral("User");
    w->settings.FEditUser = QStringLiteral("张三");
    w->run.ExistsField = QStringLiteral("name");
    w->run.DelflagField = QStringLiteral("delflag");
    w->key.KeyText = QStringLiteral("USER_NAME");
    // The run fields and KeyText are set beforehand so the checks below can show which ones the
    // read resets and which it keeps.
    w->reader.ReadFieldsEvent(QStringLiteral("app")); // the owner is compared case-insensitively

    // Builds the row a first read is expected to make: lower-cased field name, the comment as
    // title, and the five list and edit flags off for system columns (ID, DELFLAG, ROWTIME here).
    auto row = [](const char* field, const char* type, const char* title, bool notNull, int length, bool system) {
        ColumnConfig c;
        c.TableName = QStringLiteral("T_USER");
        c.FieldName = QString::fromLatin1(field);
        c.FieldType = QString::fromLatin1(type);
        c.Field = true;
        c.Title = QString::fromUtf8(title);
        c.Import = c.Export = c.Search = c.List_Out = c.Edit_Out = !system;
        c.Validate_NotNull = notNull;
        c.Validate_Length = length;
        return c;
    };
    // Lengths follow LengthRule: VARCHAR2 keeps its declared 100, NUMBER gives 8, DATE 20, and
    // CLOB and TIMESTAMP(6) 10.
    ColumnRows expected = {
        row("id", "NUMBER", "主键", false, 8, true), // declared NOT NULL, but never for ID
        row("user_name", "VARCHAR2", "用户名", true, 100, false),
        row("age", "NUMBER", "", false, 8, false),
        row("birthday", "DATE", "生日", false, 20, false),
        row("memo", "CLOB", "", false, 10, false),
        row("delflag", "NUMBER", "", true, 8, true),
        row("rowtime", "TIMESTAMP(6)", "", false, 10, true),
    };
    const ColumnRows stored = ColumnStore().Rows(QStringLiteral("T_USER"));
    ASSERT_EQ(stored.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        expected[i].ID = stored[i].ID;
    EXPECT_EQ(Dump(stored), Dump(expected));
    EXPECT_EQ(Dump(w->rows), Dump(expected));

    // A NUMBER column named ID makes the table keyed with a BigDecimal entity ID and hides the ID
    // panel.
    EXPECT_TRUE(w->key.isKey);
    EXPECT_EQ(w->key.EntityIDType, QStringLiteral("BigDecimal"));
    EXPECT_FALSE(w->key.PanelIDVisible);
    // KeyList holds the catalogue's column names in catalogue order, upper-cased, so the
    // mixed-case RowTime comes out as ROWTIME.
    EXPECT_EQ(w->key.KeyList, (QStringList{"ID", "USER_NAME", "AGE", "BIRTHDAY", "MEMO", "DELFLAG", "ROWTIME"}));
    EXPECT_EQ(w->key.KeyText, QStringLiteral("USER_NAME")); // a read never changes the chooser's text
    EXPECT_TRUE(w->run.ExistsField.isEmpty());
    EXPECT_TRUE(w->run.DelflagField.isEmpty());
    // One progress position per column, from 1 to max 7, sent between the bar being shown and
    // hidden; the done status comes last.
    EXPECT_EQ(log.events,
              (QStringList{"wait 正在加载表信息,请稍后......", "status 正在读取......", "bar shown", "max 7", "pos 1",
                           "pos 2", "pos 3", "pos 4", "pos 5", "pos 6", "pos 7", "bar hidden", "status 读取完成."}));

    // Section Code is saved after the read.
    const SettingsFile ini;
    // Package is saved from FEditPath, ClassName from FEditClassName and Author from FEditUser;
    // TableName is the window's table.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Code"), QStringLiteral("Package"), {}), QStringLiteral("/p/src/com/x"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Code"), QStringLiteral("ClassName"), {}), QStringLiteral("User"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Code"), QStringLiteral("TableName"), {}), QStringLiteral("T_USER"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Code"), QStringLiteral("Author"), {}), QStringLiteral("张三"));
}

TEST_F(TableReaderTest, KeyStateAndLengthFollowTheCatalogue)
{
    // An ID of another type than NUMBER, a column without a declared length, no ID at all.
    CatalogueColumn code;
    code.name = QStringLiteral("CODE");
    code.type = QStringLiteral("CHAR");
    // Both lengths are 0, so CODE has no declared length and falls to the type rule.
    code.length = 0;
    code.charLength = 0;
    AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_CODE"), QStringLiteral("ID"), QStringLiteral("VARCHAR2"),
                       32, false);
    AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_CODE"), code);
    CatalogueColumn nullLength;
    nullLength.name = QStringLiteral("AMOUNT");
    nullLength.type = QStringLiteral("NUMBER");
    nullLength.length = 22; // CHAR_COL_DECL_LENGTH stays NULL
    AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_CODE"), nullLength);
    AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_LOG"), QStringLiteral("LOG_NO"), QStringLiteral("NUMBER"),
                       22, false);
    AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_LOG"), QStringLiteral("Text"), QStringLiteral("VARCHAR2"),
                       200, true);

    auto stringId = window(QStringLiteral("T_CODE"));
    stringId->reader.ReadFieldsEvent(kOwner);
    EXPECT_TRUE(stringId->key.isKey);
    EXPECT_EQ(stringId->key.EntityIDType, QStringLiteral("String"));
    ASSERT_EQ(stringId->rows.size(), 3);
    EXPECT_EQ(stringId->rows[0].Validate_Length, 32);
    EXPECT_EQ(stringId->rows[1].Validate_Length, 10);
    // ID keeps its declared 32; CODE, a CHAR with no declared length, takes the default 10;
    // AMOUNT, a NUMBER with a NULL declared length, takes 8.
    EXPECT_EQ(stringId->rows[2].Validate_Length, 8);

    auto noId = window(QStringLiteral("T_LOG"));
    // Key state is set beforehand to show that a read of a table without ID resets it rather than
    // keeping it.
    noId->key.isKey = true;
    noId->key.EntityIDType = QStringLiteral("BigDecimal");
    noId->reader.ReadFieldsEvent(kOwner);
    EXPECT_FALSE(noId->key.isKey);
    EXPECT_TRUE(noId->key.EntityIDType.isEmpty());
    EXPECT_TRUE(noId->key.PanelIDVisible);
    EXPECT_EQ(noId->key.KeyList, (QStringList{"LOG_NO", "TEXT"}));
    // LOG_NO was added as not nullable; unlike ID it keeps its not-null check.
    EXPECT_TRUE(noId->rows[0].Validate_NotNull); // not-null applies to every column but ID
}

TEST(LengthRule, DeclaredLengthElseByType)
{
    struct {
        int declared;
        const char* type;
        int want;
    } cases[] = {
        {100, "VARCHAR2", 100},  {0, "NUMBER", 8},  {0, "DATE", 20}, {0, "CLOB", 10},
        {0, "TIMESTAMP(6)", 10}, {0, "number", 10}, {1, "CHAR", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LengthRule(c.declared, QString::fromLatin1(c.type)), c.want) << c.type;
}

TEST_F(TableReaderTest, LaterReadsShowTheStoredRowsWithoutAskingTheCatalogue)
{
    auto first = window(QStringLiteral("T_USER"));
    first->reader.ReadFieldsEvent(kOwner);
    ColumnStore store;
    // Edits made to the stored rows after the first read; the later read must return them, which
    // shows it reads the store and not the catalogue.
    store.SetValidateNotRepeat(first->rows, 1, true);
    first->rows[4].Title = QStringLiteral("备注");
    store.Update(first->rows[4]);

    // With the catalogue gone, any catalogue statement would fail.
    closeCatalogue();
    // Events of the first read are dropped so that only the later read's events are compared.
    log.events.clear();
    auto again = window(QStringLiteral("T_USER"));
    // Set so the check below shows that a read of stored rows also clears ExistsField.
    again->run.ExistsField = QStringLiteral("user_name");
    again->reader.ReadFieldsEvent(kOwner);
    // Same rows as the edited first read, including the NotRepeat flag on row 1 and the new title
    // on row 4.
    EXPECT_EQ(Dump(again->rows), Dump(first->rows));
    EXPECT_TRUE(again->key.isKey);
    // The key state is rebuilt from the stored rows alone, with the same result as the catalogue
    // read.
    EXPECT_EQ(again->key.EntityIDType, QStringLiteral("BigDecimal"));
    EXPECT_FALSE(again->key.PanelIDVisible);
    EXPECT_EQ(again->key.KeyList, first->key.KeyList);
    EXPECT_TRUE(again->run.ExistsField.isEmpty());
    // A read of stored rows reports the same progress as a first read: one position per stored
    // row.
    EXPECT_EQ(log.events,
              (QStringList{"wait 正在加载表信息,请稍后......", "status 正在读取......", "bar shown", "max 7", "pos 1",
                           "pos 2", "pos 3", "pos 4", "pos 5", "pos 6", "pos 7", "bar hidden", "status 读取完成."}));
}

TEST_F(TableReaderTest, TableNamesInAnyCaseAreOneTableWithItsComments)
{
    // Oracle folds unquoted names to upper case: the catalogue, the comments
    // and the stored rows of t_user are those of T_USER.
    auto lower = window(QStringLiteral("t_user"));
    lower->reader.ReadFieldsEvent(kOwner);
    ASSERT_EQ(lower->rows.size(), 7);
    EXPECT_EQ(lower->rows[1].Title, QStringLiteral("用户名"));
    // The stored row's table name is upper-cased, so t_user and T_USER share one set of rows.
    EXPECT_EQ(lower->rows[1].TableName, QStringLiteral("T_USER"));

    ColumnStore store;
    ColumnRows stored = store.Rows(QStringLiteral("T_USER"));
    // Edited under the upper-case name after the lower-case read; the upper-case read below shows
    // the edit, so no second set was stored.
    stored[1].Title = QStringLiteral("登录名");
    store.Update(stored[1]);
    auto upper = window(QStringLiteral("T_USER"));
    upper->reader.ReadFieldsEvent(kOwner);
    EXPECT_EQ(Dump(upper->rows), Dump(stored));
}

TEST_F(TableReaderTest, UnknownOrHostileNamesReadNoRows)
{
    // Quotes in either name are taken as part of the name: no case matches any catalogue row.
    const QString hostile = QStringLiteral("x' or '1'='1");
    struct Case {
        QString owner, table;
    } cases[] = {
        {kOwner, QStringLiteral("T_NONE")},
        {kOwner, hostile},
        {hostile, QStringLiteral("T_USER")},
        {kOwner, QStringLiteral("T_USER') or ('1'='1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString() + " / " + c.owner.toStdString());
        log.events.clear();
        auto w = window(c.table);
        w->reader.ReadFieldsEvent(c.owner);
        EXPECT_TRUE(w->rows.isEmpty());
        EXPECT_FALSE(w->key.isKey);
        EXPECT_TRUE(w->key.PanelIDVisible);
        EXPECT_TRUE(w->key.KeyList.isEmpty());
        // Even with no columns found, the read runs to its done status instead of failing.
        EXPECT_EQ(log.events.last(), QStringLiteral("status 读取完成."));
    }
    QSqlQuery count(local());
    // No case stored anything; no table's rows were added to the local store.
    ASSERT_TRUE(count.exec(QStringLiteral("select count(*) from sys_column")));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.value(0).toInt(), 0);
}

TEST_F(TableReaderTest, ColumnCommentIsTheLastRowsValueOrEmpty)
{
    // Comment rows are added on top of those made in SetUp: AGE gets a comment, and USER_NAME gets
    // a second row whose value is NULL.
    FixtureExec(catalogue, QStringLiteral("insert into user_col_comments values ('T_USER', 'AGE', '年龄')"));
    FixtureExec(catalogue, QStringLiteral("insert into user_col_comments values ('T_USER', 'USER_NAME', NULL)"));
    auto w = window(QStringLiteral("T_USER"));
    EXPECT_EQ(w->reader.ReadColumnComment(QStringLiteral("AGE")), QStringLiteral("年龄"));
    // USER_NAME already had a comment, but its last row is NULL, so the result is empty: the last
    // row decides.
    EXPECT_EQ(w->reader.ReadColumnComment(QStringLiteral("USER_NAME")), QString());
    EXPECT_EQ(w->reader.ReadColumnComment(QStringLiteral("NO_SUCH")), QString());
    // A quoted name matches no row and yields an empty comment rather than some other column's.
    EXPECT_EQ(w->reader.ReadColumnComment(QStringLiteral("ID' or '1'='1")), QString());
}

TEST_F(TableReaderTest, AFailedStoreKeepsNothingOfTheTableAndAsksToReadAgain)
{
    // The local store refuses the fifth column (as a locked file would), or
    // runs out of pages on its long comment (a full disk, on which SQLite
    // undoes the whole transaction). Either way nothing of the table may be
    // stored: a partial set would be taken for the complete table later.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"refused row", [&] { failWritesOf(QStringLiteral("memo"), QStringLiteral("disk I/O error")); },
         "disk I/O error"},
        {"full disk",
         [&] {
             FixtureExec(catalogue,
                         QStringLiteral("update user_col_comments set COMMENTS = ? where COLUMN_NAME = 'MEMO'"),
                         {QString(9000, QLatin1Char('x'))});
             QSqlQuery pages(local());
             ASSERT_TRUE(pages.exec(QStringLiteral("pragma page_count")) && pages.next());
             // Caps the store at its present size, so any write that needs a new page fails with a
             // full-disk error.
             execLocal(QStringLiteral("pragma max_page_count = %1").arg(pages.value(0).toInt()));
         },
         "database or disk is full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        log.events.clear();
        auto w = window(QStringLiteral("T_USER"));
        try {
            w->reader.ReadFieldsEvent(kOwner);
            // Reached only if the read returns without throwing.
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            // The store's own message comes first, then the note that the table's columns were not
            // saved and must be read again.
            EXPECT_EQ(e.message(),
                      QStringLiteral("%1 (表 T_USER 的列信息未保存到本地数据库, 请重新读取表信息.)")
                          .arg(QString::fromUtf8(c.reason)));
        }
        EXPECT_TRUE(ColumnStore().Rows(QStringLiteral("T_USER")).isEmpty());
        EXPECT_TRUE(w->rows.isEmpty());
        // Progress ran to its end before the store write failed; the bar is not hidden and no done
        // status follows.
        EXPECT_EQ(log.events.last(), QStringLiteral("pos 7"));
        // The Code section is written only after the store succeeds, so the default comes back.
        EXPECT_EQ(
            SettingsFile().ReadString(QStringLiteral("Code"), QStringLiteral("TableName"), QStringLiteral("unsaved")),
            QStringLiteral("unsaved"));
        // Each case undoes both spoilers so the next case and the final read start from a store
        // that takes writes; the full-disk case creates no trigger, hence the if exists.
        execLocal(QStringLiteral("drop trigger if exists fail_insert"));
        execLocal(QStringLiteral("drop trigger if exists fail_update"));
        execLocal(QStringLiteral("pragma max_page_count = 1000000"));
    }

    // Once the store takes writes again, the next read stores the whole table.
    auto w = window(QStringLiteral("T_USER"));
    w->reader.ReadFieldsEvent(kOwner);
    EXPECT_EQ(ColumnStore().Rows(QStringLiteral("T_USER")).size(), 7);
}

TEST_F(TableReaderTest, TheStoreIsFreeDuringTheCatalogueReadAndTwoFirstReadsStoreOnce)
{
    // A second connection to the same store file: another window's or
    // another process's first read of the same table, and a generation run
    // that writes back, both while the first read is still on the catalogue.
    const QString other = QStringLiteral("other-store");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(local().databaseName());
        // A busy timeout of 0 makes any locked write on this connection fail at once instead of
        // waiting.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        ASSERT_TRUE(db.open());
    }
    {
        auto first = window(QStringLiteral("T_USER"));
        GenerationSettings settings;
        settings.FEditTable = QStringLiteral("T_USER");
        KeyState key;
        RunState run;
        ColumnRows rows;
        // A second reader of T_USER with its own state, writing through the second connection, as
        // another window would.
        TableReader second(settings, key, run, rows, SettingsFile(), ColumnStore(other));
        ColumnConfig unrelated = MakeRow(QStringLiteral("T_OTHER"), QStringLiteral("x"));
        int calls = 0;
        first->reader.callbacks.ProcessEvents = [&] {
            // Runs once, on the third call, while the first read is partway through the catalogue.
            if (++calls != 3)
                return;
            ColumnStore(other).Append(unrelated); // no lock held: no "database is locked"
            // The whole second read, store included, finishes inside the first read.
            second.ReadFieldsEvent(kOwner);
        };
        first->reader.ReadFieldsEvent(kOwner);

        const ColumnRows stored = ColumnStore().Rows(QStringLiteral("T_USER"));
        // Both reads stored T_USER, yet each column appears once: the first read does not add rows
        // that are already stored.
        ASSERT_EQ(stored.size(), 7) << "each column once";
        EXPECT_EQ(Dump(first->rows), Dump(stored));
        EXPECT_EQ(Dump(rows), Dump(stored));
        EXPECT_TRUE(first->key.isKey);
        EXPECT_EQ(first->key.KeyList.size(), 7);
        // The write from the other connection during the read is kept.
        EXPECT_EQ(ColumnStore().Rows(QStringLiteral("T_OTHER")).size(), 1);
    }
    // The connection is opened in its own scope so no QSqlDatabase copy is left when it is
    // removed.
    QSqlDatabase::database(other, false).close();
    QSqlDatabase::removeDatabase(other);
}

TEST_F(TableReaderTest, DatabaseErrorsEndTheRead)
{
    // A failing catalogue statement: the database's message, nothing stored.
    AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_OTHER"), QStringLiteral("ID"), QStringLiteral("NUMBER"), 22,
                       false);
    // With the comments table gone, the first column's comment lookup fails.
    FixtureExec(catalogue, QStringLiteral("drop table user_col_comments"));
    log.events.clear();
    auto other = window(QStringLiteral("T_OTHER"));
    try {
        other->reader.ReadFieldsEvent(kOwner);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("no such table: user_col_comments"))) << e.what();
    }
    EXPECT_TRUE(ColumnStore().Rows(QStringLiteral("T_OTHER")).isEmpty());
    // The error comes after max 1 and before pos 1: the failure is on the first column.
    EXPECT_EQ(log.events.last(), QStringLiteral("max 1"));

    // No open target connection (closed, then never made): a clear message, nothing stored.
    catalogue.close();
    // The first attempt runs with a closed connection; closeCatalogue then removes it, so the
    // second runs with no connection at all. Both give the same message.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            window(QStringLiteral("T_NEW"))->reader.ReadFieldsEvent(kOwner);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("未连接到 Oracle 数据库, 请先在数据源设置中连接."));
        }
        closeCatalogue();
    }
    EXPECT_TRUE(ColumnStore().Rows(QStringLiteral("T_NEW")).isEmpty());
}

TEST_F(TableReaderTest, ClearingNeedsConfirmationAndEmptiesOnlyThatTableName)
{
    auto upper = window(QStringLiteral("T_USER"));
    upper->reader.ReadFieldsEvent(kOwner);
    AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_ORDER"), QStringLiteral("ID"), QStringLiteral("NUMBER"), 22,
                       false);
    // A second table is stored so that the clear can be shown to touch only T_USER.
    window(QStringLiteral("T_ORDER"))->reader.ReadFieldsEvent(kOwner);
    const ColumnRows before = upper->rows;

    int asked = 0;
    upper->reader.callbacks.ConfirmClear = [&] {
        ++asked;
        return false;
    };
    log.events.clear();
    EXPECT_FALSE(upper->reader.ClearDataBaseEvent());
    EXPECT_EQ(asked, 1);
    // When refused, the only event is an empty status; the rows in the window and in the store
    // stay.
    EXPECT_EQ(log.events, QStringList{"status "});
    EXPECT_EQ(Dump(upper->rows), Dump(before));
    EXPECT_EQ(Dump(ColumnStore().Rows(QStringLiteral("T_USER"))), Dump(before));

    upper->reader.callbacks.ConfirmClear = [&] {
        ++asked;
        return true;
    };
    log.events.clear();
    EXPECT_TRUE(upper->reader.ClearDataBaseEvent());
    // When confirmed, the status is emptied first and the done message follows the clear.
    EXPECT_EQ(log.events, (QStringList{"status ", "status 清除完成."}));
    EXPECT_TRUE(upper->rows.isEmpty());
    EXPECT_TRUE(ColumnStore().Rows(QStringLiteral("T_USER")).isEmpty());
    EXPECT_FALSE(ColumnStore().Rows(QStringLiteral("T_ORDER")).isEmpty());
    // The key state is left as it was.
    EXPECT_TRUE(upper->key.isKey);
    EXPECT_FALSE(upper->key.PanelIDVisible);
    EXPECT_EQ(upper->key.KeyList.size(), 7);

    // The next read takes the catalogue's current columns afresh.
    AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_USER"), QStringLiteral("ADDED"), QStringLiteral("VARCHAR2"),
                       5, true);
    // With the stored rows gone, this read goes back to the catalogue and finds the added column:
    // 8 rows.
    upper->reader.ReadFieldsEvent(kOwner);
    EXPECT_EQ(upper->rows.size(), 8);
}

// A detail mapper selects a parent's rows by PID: a table read in detail
// mode without that column says so where the read reports its end; in
// master mode, or with a PID column in any case, the read ends as usual.
TEST_F(TableReaderTest, ADetailReadWithoutPidWarnsInTheStatus)
{
    AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_ITEM"), QStringLiteral("ID"), QStringLiteral("NUMBER"), 22,
                       false);
    // Named Pid in mixed case: T_ITEM gets no warning in detail mode, so the PID column is found
    // whatever its case.
    AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_ITEM"), QStringLiteral("Pid"), QStringLiteral("VARCHAR2"),
                       32, false);
    struct Case {
        const char* table;
        QString mode;
        QString lastStatus;
    };
    const QString noPid =
        QStringLiteral("读取完成. 注意: 表 T_USER 没有 PID 列, 子表的查询 (where pid = #{pid}) 将无法执行.");
    for (const Case& c : {Case{"T_USER", kDetailMode, noPid}, Case{"T_USER", kMasterMode, kReadDoneStatus},
                          Case{"T_ITEM", kDetailMode, kReadDoneStatus}}) {
        // The second pass reads the rows stored by the first, so the warning is checked on both
        // the catalogue path and the stored path.
        for (int read = 0; read < 2; ++read) { // the first read and a read of the stored rows
            SCOPED_TRACE(std::string(c.table) + " mode " + c.mode.toStdString() + " read " + std::to_string(read));
            log.events.clear();
            auto w = window(QString::fromLatin1(c.table));
            w->settings.FEditType = c.mode;
            w->reader.ReadFieldsEvent(kOwner);
            EXPECT_FALSE(w->rows.isEmpty());
            ASSERT_FALSE(log.events.isEmpty());
            EXPECT_EQ(log.events.last(), QStringLiteral("status ") + c.lastStatus);
        }
    }
    // With no rows there is nothing to check, so NoPidWarning returns empty even in detail mode.
    EXPECT_EQ(NoPidWarning(kDetailMode, {}, QStringLiteral("T_NONE")), QString()) << "no rows: nothing to warn about";
}
