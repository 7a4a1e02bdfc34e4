/*
 * Exercises ColumnStore, the per-table column configuration kept in the sys_column table of the
 * LocalStoreTest fixture. Append stores a row and writes its new ID back into it, and Rows returns
 * one table's rows in stored order. Update, StoreRow and DeleteTable change stored rows. The
 * grid-rule setters edit an in-memory ColumnRows list, write each changed row back and return the
 * indices they changed. Database failures surface as AppError carrying the database's message. A
 * failed write spanning several rows leaves both the store and the list as they were.
 */
#include "StoreTestSupport.h"
#include "core/base/AppError.h"
#include "core/generator/ColumnStore.h"

using ColumnStoreTest = LocalStoreTest;

TEST_F(ColumnStoreTest, RowsOfOneTableNameComeBackInStoredOrderWithEveryField)
{
    ColumnStore store;
    ColumnConfig full = MakeRow(QStringLiteral("T_USER"), QStringLiteral("user_name"));
    full.Title = QStringLiteral("用户名");
    full.Import = full.Export = full.Search = full.Validate_NotRepeat = full.Validate_NotNull = true;
    full.Validate_Email = full.List_FixOut = full.Edit_Out = true;
    full.List_Out = false;
    full.Validate_Length = 100;
    ColumnConfig unsetLength = MakeRow(QStringLiteral("T_USER"), QStringLiteral("memo"), QStringLiteral("CLOB"));
    ColumnConfig lower = MakeRow(QStringLiteral("T_ROLE"), QStringLiteral("id"), QStringLiteral("NUMBER"));
    ColumnConfig last = MakeRow(QStringLiteral("T_USER"), QStringLiteral("zz_first_alphabetically_last_stored"));
    // Stored in the order full, lower, unsetLength, last; the T_USER result must keep that order
    // and not the alphabetical one.
    for (ColumnConfig* r : {&full, &lower, &unsetLength, &last}) {
        store.Append(*r);
        // Append writes the generated ID into the passed row, which is why the rows compare equal
        // in every field further down.
        EXPECT_GT(r->ID, 0);
    }

    EXPECT_EQ(Dump(store.Rows(QStringLiteral("T_USER"))), Dump(ColumnRows{full, unsetLength, last}));
    EXPECT_EQ(Dump(store.Rows(QStringLiteral("T_ROLE"))), Dump(ColumnRows{lower}));
    // Table names must match exactly; a longer name that starts with T_USER finds nothing.
    EXPECT_TRUE(store.Rows(QStringLiteral("T_USERS")).isEmpty());
}

TEST_F(ColumnStoreTest, NamesWithQuotesAreLiteralValues)
{
    ColumnStore store;
    ColumnConfig a = MakeRow(QStringLiteral("T_USER"), QStringLiteral("id"));
    store.Append(a);
    // The quotes must reach the database as data, so neither the lookup nor the delete may match
    // another table's rows.
    const QString hostile = QStringLiteral("x' or '1'='1");
    EXPECT_TRUE(store.Rows(hostile).isEmpty());
    store.DeleteTable(hostile);
    EXPECT_EQ(store.Rows(QStringLiteral("T_USER")).size(), 1);

    // A table name and a field name that contain quotes are stored and returned unchanged.
    ColumnConfig quoted = MakeRow(hostile, QStringLiteral("o'brien"));
    store.Append(quoted);
    EXPECT_EQ(Dump(store.Rows(hostile)), Dump(ColumnRows{quoted}));
    store.DeleteTable(hostile);
    EXPECT_TRUE(store.Rows(hostile).isEmpty());
    EXPECT_EQ(store.Rows(QStringLiteral("T_USER")).size(), 1);
}

TEST_F(ColumnStoreTest, UpdateAndDeleteTouchOnlyTheirRows)
{
    ColumnStore store;
    ColumnConfig a = MakeRow(QStringLiteral("T_USER"), QStringLiteral("id"));
    ColumnConfig b = MakeRow(QStringLiteral("T_USER"), QStringLiteral("name"));
    ColumnConfig other = MakeRow(QStringLiteral("T_ROLE"), QStringLiteral("id"));
    store.Append(a);
    store.Append(b);
    store.Append(other);

    b.Title = QStringLiteral("姓名");
    b.Validate_Length.reset();
    b.List_Out = false;
    // Called through the ColumnRowWriter base that ColumnStore implements. The write must change
    // only b's row, including clearing its length to unset.
    static_cast<ColumnRowWriter&>(store).StoreRow(b);
    EXPECT_EQ(Dump(store.Rows(QStringLiteral("T_USER"))), Dump(ColumnRows{a, b}));

    // DeleteTable removes every row of one table name and leaves the T_ROLE row alone.
    store.DeleteTable(QStringLiteral("T_USER"));
    EXPECT_TRUE(store.Rows(QStringLiteral("T_USER")).isEmpty());
    EXPECT_EQ(Dump(store.Rows(QStringLiteral("T_ROLE"))), Dump(ColumnRows{other}));

    // Write-back to a row that was cleared meanwhile, or was never stored: an error, nothing written.
    EXPECT_THROW(store.Update(a), AppError);
    EXPECT_THROW(store.Update(MakeRow(QStringLiteral("T_USER"), QStringLiteral("new"))), AppError);
    EXPECT_TRUE(store.Rows(QStringLiteral("T_USER")).isEmpty());
}

TEST_F(ColumnStoreTest, ReadsFlagsOfADeliveredStoreWrittenAsText)
{
    // Raw SQL with flags stored as the text 'True' and 'False' or as 1, and Search left NULL.
    // Reading maps these to true, false, true and false, and the NULL length to unset.
    execLocal(QStringLiteral("insert into sys_column (FieldName, FieldType, Field, Import, List_Out, Validate_Length, "
                             "TableName) values ('id', 'NUMBER', 'True', 'False', 1, NULL, 'T')"));
    const ColumnRows rows = ColumnStore().Rows(QStringLiteral("T"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].Field);
    EXPECT_FALSE(rows[0].Import);
    EXPECT_TRUE(rows[0].List_Out);
    EXPECT_FALSE(rows[0].Search);
    EXPECT_FALSE(rows[0].Validate_Length.has_value());
}

TEST_F(ColumnStoreTest, StoreErrorsCarryTheDatabaseMessage)
{
    // With the table dropped, each of Rows, Append and DeleteTable must throw, passing on the
    // database's own text unchanged.
    execLocal(QStringLiteral("drop table sys_column"));
    ColumnStore store;
    ColumnConfig r = MakeRow(QStringLiteral("T"), QStringLiteral("id"));
    for (const auto& op :
         std::vector<std::function<void()>>{[&] { store.Rows(QStringLiteral("T")); }, [&] { store.Append(r); },
                                            [&] { store.DeleteTable(QStringLiteral("T")); }}) {
        try {
            op();
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("no such table: sys_column"));
        }
    }
}

// ---- grid rules -----------------------------------------------------------

class GridRulesTest : public LocalStoreTest {
protected:
    // Stores four rows of table T at indices 0 to 3 (id, name, email, other) and keeps their
    // copies, with IDs, in rows. A row of table U with Validate_NotRepeat set checks that the
    // rules stay within one table.
    void SetUp() override
    {
        LocalStoreTest::SetUp();
        for (const char* name : {"id", "name", "email", "other"}) {
            ColumnConfig r = MakeRow(QStringLiteral("T"), QString::fromLatin1(name));
            store.Append(r);
            rows << r;
        }
        ColumnConfig elsewhere = MakeRow(QStringLiteral("U"), QStringLiteral("id"));
        elsewhere.Validate_NotRepeat = true;
        store.Append(elsewhere);
    }

    ColumnStore store;
    ColumnRows rows;
};

TEST_F(GridRulesTest, ListFixOutAndListOutExcludeEachOtherWhenChecked)
{
    // Which checkbox the case toggles.
    enum class Box { FixOut, Out };
    struct Case {
        const char* name;
        bool fixOut, out; // before
        Box box;
        bool checked;
        bool wantFixOut, wantOut;
    };
    const Case cases[] = {
        {"check FixOut clears Out", false, true, Box::FixOut, true, true, false},
        {"check Out clears FixOut", true, false, Box::Out, true, false, true},
        {"uncheck FixOut leaves Out", true, false, Box::FixOut, false, false, false},
        {"uncheck Out leaves FixOut", false, true, Box::Out, false, false, false},
        {"check FixOut with Out unset", false, false, Box::FixOut, true, true, false},
    };
    // Each case first stores its starting flags on row 1, so that the store and rows agree before
    // the setter runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows[1].List_FixOut = c.fixOut;
        rows[1].List_Out = c.out;
        store.Update(rows[1]);
        const ColumnRows before = rows;
        const QList<int> changed =
            c.box == Box::FixOut ? store.SetListFixOut(rows, 1, c.checked) : store.SetListOut(rows, 1, c.checked);
        EXPECT_EQ(rows[1].List_FixOut, c.wantFixOut);
        EXPECT_EQ(rows[1].List_Out, c.wantOut);
        // The setter returns the indices it changed: {1} when a flag on row 1 flipped, and empty
        // when the row already had the wanted values.
        EXPECT_EQ(changed,
                  (before[1].List_FixOut == c.wantFixOut && before[1].List_Out == c.wantOut) ? QList<int>{}
                                                                                             : QList<int>{1});
        // The other rows must be untouched, and the store must then match the in-memory list
        // exactly.
        for (int i : {0, 2, 3})
            EXPECT_EQ(Dump(rows[i]), Dump(before[i]));
        EXPECT_EQ(Dump(store.Rows(QStringLiteral("T"))), Dump(rows));
    }
}

TEST_F(GridRulesTest, ValidateNotRepeatMovesToTheCheckedRowOnly)
{
    // Checking a row returns every index it touched: first only 0, then 0 (cleared) and 2 (set).
    // After each call at most one row of T carries the flag.
    EXPECT_EQ(store.SetValidateNotRepeat(rows, 0, true), QList<int>{0});
    EXPECT_EQ(store.SetValidateNotRepeat(rows, 2, true), (QList<int>{0, 2}));
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].Validate_NotRepeat, i == 2) << i;
    EXPECT_EQ(Dump(store.Rows(QStringLiteral("T"))), Dump(rows));
    // Another table keeps its own flag.
    EXPECT_TRUE(store.Rows(QStringLiteral("U")).at(0).Validate_NotRepeat);

    // Unchecking changes nothing else.
    EXPECT_EQ(store.SetValidateNotRepeat(rows, 2, false), QList<int>{2});
    for (const ColumnConfig& r : store.Rows(QStringLiteral("T")))
        EXPECT_FALSE(r.Validate_NotRepeat);

    // Index 4 is past the four rows of T and raises AppError.
    EXPECT_THROW(store.SetValidateNotRepeat(rows, 4, true), AppError);
}

TEST_F(GridRulesTest, AFailedWriteLeavesStoreAndRowsAsTheyWere)
{
    store.SetValidateNotRepeat(rows, 0, true);
    const ColumnRows before = rows;
    // Writes of the email row now fail with the given message. The setter has already cleared id
    // at that point, so it must undo that write and restore rows.
    failWritesOf(QStringLiteral("email"), QStringLiteral("disk I/O error"));
    try {
        store.SetValidateNotRepeat(rows, 2, true); // clears id (stored first), then fails on email
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("disk I/O error"));
    }
    EXPECT_EQ(Dump(rows), Dump(before));
    EXPECT_EQ(Dump(store.Rows(QStringLiteral("T"))), Dump(before));
}

TEST_F(ColumnStoreTest, AnUnquotedTableNameIsOneTableInEverySpelling)
{
    ColumnStore store;
    ColumnConfig a = MakeRow(QStringLiteral("t_user"), QStringLiteral("id"));
    store.Append(a);
    // Append turns an unquoted name to upper case in the passed row itself.
    EXPECT_EQ(a.TableName, QStringLiteral("T_USER"));
    a.Title = QStringLiteral("编号");
    store.Update(a);
    for (const char* spelling : {"T_USER", "t_user", "T_User"})
        EXPECT_EQ(Dump(store.Rows(QString::fromLatin1(spelling))), Dump(ColumnRows{a})) << spelling;
    // A quoted name is exactly that name.
    ColumnConfig quoted = MakeRow(QStringLiteral("\"t_user\""), QStringLiteral("id"));
    store.Append(quoted);
    EXPECT_EQ(Dump(store.Rows(QStringLiteral("\"t_user\""))), Dump(ColumnRows{quoted}));
    EXPECT_EQ(store.Rows(QStringLiteral("t_user")).size(), 1);

    // Rows an earlier version stored under a lower-case spelling are found
    // under every spelling and taken over as T_ORDER.
    execLocal(QStringLiteral("insert into sys_column (FieldName, FieldType, Field, Title, TableName) "
                             "values ('no', 'NUMBER', 1, '单号', 't_order')"));
    const ColumnRows legacy = store.Rows(QStringLiteral("T_ORDER"));
    ASSERT_EQ(legacy.size(), 1);
    EXPECT_EQ(legacy[0].Title, QStringLiteral("单号"));
    EXPECT_EQ(legacy[0].TableName, QStringLiteral("T_ORDER"));
    EXPECT_EQ(store.Rows(QStringLiteral("t_order")).size(), 1);

    // Deleting under any spelling of the unquoted name removes the T_USER rows but not the row
    // stored under the quoted name.
    store.DeleteTable(QStringLiteral("t_User"));
    EXPECT_TRUE(store.Rows(QStringLiteral("T_USER")).isEmpty());
    EXPECT_EQ(store.Rows(QStringLiteral("\"t_user\"")).size(), 1);
}
