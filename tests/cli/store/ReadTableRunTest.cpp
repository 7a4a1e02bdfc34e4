// read-table and sync-table once connected: the read goes through the table
// reader into the local store and every stored row is printed; the sync
// prints its changes.

#include "CatalogueFixture.h"
#include "FullDisk.h"
#include "StoreTestSupport.h"
#include "cli/ReadTableRun.h"
#include "core/base/SettingsFile.h"
#include "core/generator/ColumnStore.h"

namespace {

const QString kCode = QStringLiteral("Code");

class ReadTableRunTest : public LocalStoreTest {
protected:
    void SetUp() override
    {
        LocalStoreTest::SetUp();
        catalogue = OpenCatalogueFixture();
        const QString owner = QStringLiteral("APP");
        AddCatalogueColumn(catalogue, owner, QStringLiteral("T_USER"), QStringLiteral("ID"), QStringLiteral("NUMBER"),
                           22, false, QStringLiteral("主键"));
        AddCatalogueColumn(catalogue, owner, QStringLiteral("T_USER"), QStringLiteral("USER_NAME"),
                           QStringLiteral("VARCHAR2"), 100, false, QStringLiteral("用户名"));
        AddCatalogueColumn(catalogue, owner, QStringLiteral("T_USER"), QStringLiteral("BIRTHDAY"),
                           QStringLiteral("DATE"), 7, true);
        settings = std::make_unique<SettingsFile>(dir_.filePath(QStringLiteral("other.ini")));
        settings->WriteString(QStringLiteral("System"), QStringLiteral("User"), QStringLiteral("app"));
        settings->WriteString(kCode, QStringLiteral("ClassName"), QStringLiteral("User"));
        settings->WriteString(kCode, QStringLiteral("TableName"), QStringLiteral("OLD"));
    }
    void TearDown() override
    {
        catalogue = QSqlDatabase();
        CloseCatalogueFixture();
        LocalStoreTest::TearDown();
    }

    struct Run {
        int code;
        std::string out, err;
    };
    Run sync(const QString& table, bool dryRun)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = SyncTableAndPrint(table, *settings, dryRun);
        std::string out = testing::internal::GetCapturedStdout();
        return {code, out, testing::internal::GetCapturedStderr()};
    }
    Run run(const QString& table)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = ReadTableAndPrint(table, *settings);
        std::string out = testing::internal::GetCapturedStdout();
        return {code, out, testing::internal::GetCapturedStderr()};
    }

    QSqlDatabase catalogue;
    std::unique_ptr<SettingsFile> settings;
};

} // namespace

TEST_F(ReadTableRunTest, PrintsOneLinePerStoredRowAndReusesThemLater)
{
    Run r = run(QStringLiteral("T_USER"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "id\tNUMBER\t主键\t8\t0\n"
              "user_name\tVARCHAR2\t用户名\t100\t1\n"
              "birthday\tDATE\t\t20\t0\n");
    // Section Code of the given settings file is saved as after a read in the window.
    EXPECT_EQ(settings->ReadString(kCode, QStringLiteral("TableName"), {}), QStringLiteral("T_USER"));
    EXPECT_EQ(settings->ReadString(kCode, QStringLiteral("ClassName"), {}), QStringLiteral("User"));

    // Later reads list the stored rows as the user left them; no catalogue needed.
    ColumnStore store;
    ColumnRows rows = store.Rows(QStringLiteral("T_USER"));
    rows[2].Title = QStringLiteral("生日");
    rows[2].Validate_Length.reset();
    store.Update(rows[2]);
    catalogue = QSqlDatabase();
    CloseCatalogueFixture();
    r = run(QStringLiteral("T_USER"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "id\tNUMBER\t主键\t8\t0\n"
              "user_name\tVARCHAR2\t用户名\t100\t1\n"
              "birthday\tDATE\t生日\t\t0\n");
}

TEST_F(ReadTableRunTest, FieldsWithTabsLineBreaksOrBackslashesStayOneCell)
{
    ASSERT_EQ(run(QStringLiteral("T_USER")).code, 0);
    ColumnStore store;
    ColumnRows rows = store.Rows(QStringLiteral("T_USER"));
    rows[1].Title = QStringLiteral("用户\t名\r\n第二行 C:\\x");
    store.Update(rows[1]);
    const Run r = run(QStringLiteral("T_USER"));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "id\tNUMBER\t主键\t8\t0\n"
              "user_name\tVARCHAR2\t用户\\t名\\r\\n第二行 C:\\\\x\t100\t1\n"
              "birthday\tDATE\t\t20\t0\n");
}

TEST_F(ReadTableRunTest, ALockedStoreExitsTwo)
{
    // Another program holds the store's write lock for longer than the wait.
    const QString other = QStringLiteral("locking-store");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        db.setDatabaseName(local().databaseName());
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("begin immediate")));
    }
    execLocal(QStringLiteral("pragma busy_timeout = 100"));
    const Run r = run(QStringLiteral("T_USER"));
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "quorvane-cli: database is locked (表 T_USER 的列信息未保存到本地数据库, 请重新读取表信息.)\n");
    EXPECT_TRUE(ColumnStore().Rows(QStringLiteral("T_USER")).isEmpty());
    QSqlQuery(QSqlDatabase::database(other)).exec(QStringLiteral("rollback"));
    QSqlDatabase::database(other).close();
    QSqlDatabase::removeDatabase(other);
}

TEST_F(ReadTableRunTest, ASettingsFileThatCannotBeWrittenExitsTwo)
{
    ASSERT_EQ(run(QStringLiteral("T_USER")).code, 0); // the rows are stored; later reads only read them
    settings->WriteString(kCode, QStringLiteral("TableName"), QStringLiteral("OLD")); // so the read writes it again
    const QByteArray before = [&] {
        QFile f(settings->path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    Run r;
    {
        const FileSizeLimit full(16); // the settings file cannot be written whole: as if read-only or full
        ASSERT_TRUE(full.active());
        r = run(QStringLiteral("T_USER"));
    }
    // (The message itself is cut short here: the captured stderr is a file under the same limit.)
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(r.err.rfind("quorvane-cli: ", 0), 0u) << r.err;
    QFile f(settings->path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ReadTableRunTest, NoColumnsAndDatabaseErrors)
{
    // A table the catalogue does not know: refused as generate refuses no rows.
    Run r = run(QStringLiteral("T_NONE"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvane-cli: table T_NONE of owner app has no columns\n");

    FixtureExec(catalogue, QStringLiteral("drop table ALL_TAB_COLUMNS"));
    r = run(QStringLiteral("T_USER"));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvane-cli: no such table: ALL_TAB_COLUMNS\n");
}

TEST_F(ReadTableRunTest, SyncTablePrintsTheChangesAndADryRunWritesNothing)
{
    ASSERT_EQ(run(QStringLiteral("T_USER")).code, 0);
    ColumnStore store;
    ColumnRows rows = store.Rows(QStringLiteral("T_USER"));
    rows[1].Title = QStringLiteral("登录名");
    store.Update(rows[1]);
    rows = store.Rows(QStringLiteral("T_USER"));

    FixtureExec(catalogue, QStringLiteral("delete from ALL_TAB_COLUMNS where COLUMN_NAME = 'BIRTHDAY'"));
    FixtureExec(catalogue,
                QStringLiteral("update ALL_TAB_COLUMNS set DATA_TYPE = 'CLOB' where COLUMN_NAME = 'USER_NAME'"));
    AddCatalogueColumn(catalogue, QStringLiteral("APP"), QStringLiteral("T_USER"), QStringLiteral("PHONE"),
                       QStringLiteral("VARCHAR2"), 20, true);
    const std::string changes = "+ PHONE VARCHAR2\n- BIRTHDAY\n~ USER_NAME VARCHAR2 -> CLOB\n";

    Run r = sync(QStringLiteral("T_USER"), /*dryRun=*/true);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, changes);
    EXPECT_EQ(Dump(store.Rows(QStringLiteral("T_USER"))), Dump(rows));

    r = sync(QStringLiteral("T_USER"), /*dryRun=*/false);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, changes);
    r = run(QStringLiteral("T_USER"));
    EXPECT_EQ(r.out,
              "id\tNUMBER\t主键\t8\t0\n"
              "user_name\tCLOB\t登录名\t100\t1\n"
              "phone\tVARCHAR2\t\t20\t0\n");

    // Unchanged: nothing printed. A catalogue error exits 1 with its message.
    r = sync(QStringLiteral("T_USER"), /*dryRun=*/false);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    FixtureExec(catalogue, QStringLiteral("drop table ALL_TAB_COLUMNS"));
    r = sync(QStringLiteral("T_USER"), /*dryRun=*/false);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvane-cli: no such table: ALL_TAB_COLUMNS\n");
}

TEST_F(ReadTableRunTest, SyncOfATableTheCatalogueDoesNotListIsRefusedAndKeepsTheRows)
{
    // Stored rows whose table is gone, renamed or owned by another user: the
    // sync would remove every row (and the user's options with them).
    ASSERT_EQ(run(QStringLiteral("T_USER")).code, 0);
    ColumnStore store;
    const auto before = Dump(store.Rows(QStringLiteral("T_USER")));
    const struct {
        const char* name;
        const char* owner;
        const char* statement; // run on the catalogue first (empty: none)
        bool dryRun;
    } cases[] = {
        {"wrong owner", "other", "", false},
        {"wrong owner, dry run", "other", "", true},
        {"table dropped", "app", "delete from ALL_TAB_COLUMNS where TABLE_NAME = 'T_USER'", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings->WriteString(QStringLiteral("System"), QStringLiteral("User"), QString::fromUtf8(c.owner));
        if (*c.statement)
            FixtureExec(catalogue, QString::fromUtf8(c.statement));
        const Run r = sync(QStringLiteral("T_USER"), c.dryRun);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  std::string("quorvane-cli: 用户 ") + c.owner
                      + " 下找不到表 T_USER 的列 (表不存在或用户不对), 列配置未改变.\n");
        EXPECT_EQ(Dump(store.Rows(QStringLiteral("T_USER"))), before);
    }
    // A table never stored and unknown to the catalogue is refused the same way.
    const Run r = sync(QStringLiteral("T_NONE"), false);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "quorvane-cli: 用户 app 下找不到表 T_NONE 的列 (表不存在或用户不对), 列配置未改变.\n");
}
