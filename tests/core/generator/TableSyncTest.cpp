// 同步表结构: a changed catalogue table is matched with the stored rows,
// keeping the user's options, in one all-or-nothing write.
#include "CatalogueFixture.h"
#include "StoreTestSupport.h"
#include "core/base/AppError.h"
#include "core/generator/ColumnStore.h"
#include "core/generator/TableReader.h"

#include <QSqlRecord>

#include <tuple>

namespace {

const QString kOwner = QStringLiteral("APP");

// Every stored row of every table, IDs included, as the file holds them.
std::vector<std::string> StoreDump()
{
    std::vector<std::string> out;
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("SQLite")));
    EXPECT_TRUE(q.exec(QStringLiteral("select * from sys_column order by ID")));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        out.push_back(cells.join(QLatin1Char('|')).toStdString());
    }
    return out;
}

} // namespace

class TableSyncTest : public LocalStoreTest {
protected:
    void SetUp() override
    {
        LocalStoreTest::SetUp();
        catalogue = OpenCatalogueFixture();
        for (const auto& [name, type, length, nullable, comment] : {std::tuple{"ID", "NUMBER", 22, false, "主键"},
                                                                    {"USER_NAME", "VARCHAR2", 100, false, "用户名"},
                                                                    {"AGE", "NUMBER", 22, true, ""},
                                                                    {"EMAIL", "VARCHAR2", 200, true, "邮件"},
                                                                    {"DELFLAG", "NUMBER", 22, false, ""}})
            AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_USER"), QString::fromLatin1(name),
                               QString::fromLatin1(type), length, nullable, QString::fromUtf8(comment));
    }
    void TearDown() override
    {
        catalogue = QSqlDatabase();
        CloseCatalogueFixture();
        LocalStoreTest::TearDown();
    }

    // The user's edits on the first read's rows: titles, a length, NotRepeat.
    void readAndEdit(ReaderWindow& w)
    {
        w.reader.ReadFieldsEvent(kOwner);
        ASSERT_EQ(w.rows.size(), 5);
        w.rows[1].Title = QStringLiteral("登录名");
        w.rows[1].Validate_Length = 30;
        w.rows[1].Search = false;
        w.rows[2].Title = QStringLiteral("年龄"); // AGE is dropped below
        w.rows[3].Validate_NotRepeat = true;
        w.rows[3].Validate_Email = true;
        w.rows[3].List_FixOut = true;
        w.rows[3].List_Out = false;
        for (const ColumnConfig& r : w.rows)
            ColumnStore().Update(r);
    }

    // A column added between USER_NAME and AGE, AGE dropped, USER_NAME now a
    // CLOB, and a comment given to DELFLAG (whose Title is empty).
    void changeCatalogue()
    {
        FixtureExec(catalogue, QStringLiteral("delete from ALL_TAB_COLUMNS where COLUMN_NAME = 'AGE'"));
        FixtureExec(catalogue,
                    QStringLiteral("update ALL_TAB_COLUMNS set DATA_TYPE = 'CLOB', CHAR_COL_DECL_LENGTH = "
                                   "NULL where COLUMN_NAME = 'USER_NAME'"));
        FixtureExec(catalogue,
                    QStringLiteral("update ALL_TAB_COLUMNS set COLUMN_ID = COLUMN_ID + 1 where COLUMN_ID > 2"));
        AddCatalogueColumn(catalogue, kOwner, QStringLiteral("T_USER"), QStringLiteral("PHONE"),
                           QStringLiteral("VARCHAR2"), 20, false, QStringLiteral("电话"));
        FixtureExec(catalogue, QStringLiteral("update ALL_TAB_COLUMNS set COLUMN_ID = 3 where COLUMN_NAME = 'PHONE'"));
        FixtureExec(catalogue,
                    QStringLiteral("update user_col_comments set COMMENTS = '删除' where COLUMN_NAME = 'DELFLAG'"));
    }

    QSqlDatabase catalogue;
};

TEST_F(TableSyncTest, KeepsOptionsAddsDropsRetypesAndFollowsTheColumnOrder)
{
    ReaderWindow w(QStringLiteral("T_USER"));
    readAndEdit(w);
    const ColumnRows before = ColumnStore().Rows(QStringLiteral("T_USER"));
    changeCatalogue();
    w.key.KeyText = QStringLiteral("EMAIL");
    w.run.ExistsField = QStringLiteral("email");

    // A dry run reports the changes and writes nothing.
    const std::vector<std::string> dump = StoreDump();
    const TableSyncChanges planned = w.reader.SyncTableColumns(kOwner, /*dryRun=*/true);
    EXPECT_EQ(planned.Lines(), (QStringList{"+ PHONE VARCHAR2", "- AGE", "~ USER_NAME VARCHAR2 -> CLOB"}));
    EXPECT_EQ(StoreDump(), dump);
    EXPECT_EQ(Dump(w.rows), Dump(before));

    const TableSyncChanges done = w.reader.SyncTableColumns(kOwner);
    EXPECT_EQ(done.Lines(), planned.Lines());

    ColumnRows expected = {before[0], before[1], {}, before[3], before[4]};
    expected[1].FieldType = QStringLiteral("CLOB"); // title, length and check boxes stay
    expected[2] = MakeRow(QStringLiteral("T_USER"), QStringLiteral("phone"));
    expected[2].Title = QStringLiteral("电话");
    expected[2].Import = expected[2].Export = expected[2].Search = expected[2].Edit_Out = true;
    expected[2].Validate_NotNull = true;
    expected[2].Validate_Length = 20;
    expected[4].Title = QStringLiteral("删除"); // an empty title takes the comment
    const ColumnRows stored = ColumnStore().Rows(QStringLiteral("T_USER"));
    ASSERT_EQ(stored.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        expected[i].ID = stored[i].ID;
    EXPECT_EQ(Dump(stored), Dump(expected));
    EXPECT_EQ(Dump(w.rows), Dump(expected));

    // Key state and run state are rebuilt as after a read; the chooser's text stays.
    EXPECT_TRUE(w.key.isKey);
    EXPECT_EQ(w.key.EntityIDType, QStringLiteral("BigDecimal"));
    EXPECT_EQ(w.key.KeyList, (QStringList{"ID", "USER_NAME", "PHONE", "EMAIL", "DELFLAG"}));
    EXPECT_EQ(w.key.KeyText, QStringLiteral("EMAIL"));
    EXPECT_TRUE(w.run.ExistsField.isEmpty());

    // A second sync finds nothing to change and writes nothing.
    const std::vector<std::string> synced = StoreDump();
    EXPECT_TRUE(w.reader.SyncTableColumns(kOwner).IsEmpty());
    EXPECT_EQ(StoreDump(), synced);
}

TEST_F(TableSyncTest, AFailedWriteLeavesTheStoreAndTheWindowAsTheyWere)
{
    ReaderWindow w(QStringLiteral("T_USER"));
    readAndEdit(w);
    ColumnConfig other = MakeRow(QStringLiteral("T_OTHER"), QStringLiteral("x"));
    ColumnStore().Append(other);
    changeCatalogue();
    const std::vector<std::string> dump = StoreDump();
    const ColumnRows rows = w.rows;
    const KeyState key = w.key;

    // The store refuses the fourth row of the rewrite, after the old rows are
    // deleted and three new ones written.
    failWritesOf(QStringLiteral("email"), QStringLiteral("disk I/O error"));
    try {
        w.reader.SyncTableColumns(kOwner);
        ADD_FAILURE() << "no error";
    } catch (const ELocalStoreError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("disk I/O error (表 T_USER 的列配置未改变, 请重新同步表结构.)"));
    }
    EXPECT_EQ(StoreDump(), dump);
    EXPECT_EQ(Dump(w.rows), Dump(rows));
    EXPECT_EQ(w.key.KeyList, key.KeyList);
    execLocal(QStringLiteral("drop trigger fail_insert"));
    execLocal(QStringLiteral("drop trigger fail_update"));

    // Rows changed by someone else between the plan and the write: refused.
    const TableSyncPlan plan = w.reader.PlanSync(kOwner);
    ColumnConfig edited = ColumnStore().Rows(QStringLiteral("T_USER"))[0];
    edited.Title = QStringLiteral("编号");
    ColumnStore().Update(edited);
    const std::vector<std::string> editedDump = StoreDump();
    EXPECT_THROW(w.reader.ApplySync(plan), ELocalStoreError);
    EXPECT_EQ(StoreDump(), editedDump);

    // A catalogue error names the database's cause and writes nothing.
    FixtureExec(catalogue, QStringLiteral("drop table user_col_comments"));
    try {
        w.reader.SyncTableColumns(kOwner);
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("user_col_comments"))) << e.message().toStdString();
    }
    EXPECT_EQ(StoreDump(), editedDump);
}

TEST_F(TableSyncTest, UnstoredAndLowerCaseTablesAreReadForTheFirstTime)
{
    // Nothing stored: every column is new, and the rows are those of a first read.
    ReaderWindow w(QStringLiteral("t_user"));
    EXPECT_EQ(w.reader.SyncTableColumns(kOwner, /*dryRun=*/true).Lines().size(), 5);
    EXPECT_TRUE(ColumnStore().Rows(QStringLiteral("t_user")).isEmpty());
    EXPECT_EQ(
        w.reader.SyncTableColumns(kOwner).Lines(),
        (QStringList{"+ ID NUMBER", "+ USER_NAME VARCHAR2", "+ AGE NUMBER", "+ EMAIL VARCHAR2", "+ DELFLAG NUMBER"}));
    ReaderWindow read(QStringLiteral("t_user"));
    read.reader.ReadFieldsEvent(kOwner);
    EXPECT_EQ(Dump(read.rows), Dump(w.rows));

    // The lower-case table name is the table T_USER, in the store too.
    changeCatalogue();
    EXPECT_EQ(w.reader.SyncTableColumns(kOwner).Lines(),
              (QStringList{"+ PHONE VARCHAR2", "- AGE", "~ USER_NAME VARCHAR2 -> CLOB"}));
    EXPECT_EQ(ColumnStore().Rows(QStringLiteral("T_USER")).size(), 5);
    EXPECT_EQ(Dump(ColumnStore().Rows(QStringLiteral("t_user"))), Dump(w.rows));
}
