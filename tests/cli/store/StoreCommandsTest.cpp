// quorvane-cli read-table (up to the connection) and generate --store, run
// as a user runs them.

#include "CliRunner.h"
#include "cli/GenerateInput.h"
#include "core/frame/LocalStore.h"
#include "core/generator/ColumnStore.h"
#include "core/generator/GenerationRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Turns a QString into std::string for gtest messages and EXPECT_EQ, so a mismatch prints the text
// itself.
std::string S(const QString& s)
{
    return s.toStdString();
}

// Every test starts the command-line program through RunCli the same way and gets back its exit
// code and captured output streams.
CliRun Cli(const QStringList& args)
{
    return RunCli(args);
}

// A file that cannot be opened records a non-fatal failure naming the path and returns an empty
// string, so the comparison after it still runs.
QString ReadFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << S(path);
    return QString::fromUtf8(f.readAll());
}

// ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on even if the
// file was not created.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << S(path);
    f.write(bytes);
}

// Rows of a generate --columns file, as sys_column rows of `table`.
ColumnRows RowsOfJson(const QString& path, const QString& table)
{
    // A file that does not parse, or holds an object instead of an array, gives an empty array,
    // which the check at the end reports.
    const QJsonArray array = QJsonDocument::fromJson(ReadFile(path).toUtf8()).array();
    ColumnRows rows;
    for (const QJsonValue& v : array) {
        const QJsonObject o = v.toObject();
        // A flag missing from the JSON object reads as false, since QJsonValue::toBool defaults to
        // false.
        ColumnConfig r;
        r.TableName = table;
        r.FieldName = o.value("FieldName").toString();
        r.FieldType = o.value("FieldType").toString();
        r.Title = o.value("Title").toString();
        r.Field = o.value("Field").toBool();
        r.Import = o.value("Import").toBool();
        r.Export = o.value("Export").toBool();
        r.Search = o.value("Search").toBool();
        r.Validate_NotRepeat = o.value("Validate_NotRepeat").toBool();
        r.Validate_NotNull = o.value("Validate_NotNull").toBool();
        r.Validate_Email = o.value("Validate_Email").toBool();
        r.List_Out = o.value("List_Out").toBool();
        r.List_FixOut = o.value("List_FixOut").toBool();
        r.Edit_Out = o.value("Edit_Out").toBool();
        // Validate_Length is set only when the JSON holds a number; otherwise ColumnConfig keeps
        // its own default.
        if (o.value("Validate_Length").isDouble())
            r.Validate_Length = o.value("Validate_Length").toInt();
        rows << r;
    }
    EXPECT_FALSE(rows.isEmpty()) << S(path);
    return rows;
}

// A local store file holding the given tables' rows.
class StoreFile {
public:
    // Opens the SQLite file under the fixed connection name kName, creating it if needed, and lays
    // down the local store schema. The tests keep one StoreFile alive at a time, since every
    // instance registers the same name.
    explicit StoreFile(const QString& path) : path_(path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        EnsureLocalStoreSchema(db);
    }
    // The connection is fetched without reopening it, then closed before its name is removed.
    ~StoreFile()
    {
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    // The rows are taken by value, so the loop can hand Append non-const references while the
    // caller's list stays as it was.
    void Add(ColumnRows rows)
    {
        for (ColumnConfig& r : rows)
            store.Append(r);
    }
    const QString& path() const { return path_; }

    // The name is shared by the ColumnStore member, the destructor and the tests that run raw SQL
    // through QSqlDatabase::database(StoreFile::kName), so all of them reach the same file.
    static inline const QString kName = QStringLiteral("test-store-file");
    // Members are initialised before the constructor body runs, so this store is built before
    // addDatabase registers its connection.
    ColumnStore store{kName};

private:
    QString path_;
};

const QString kExample = QStringLiteral(QUORVANE_SOURCE_DIR "/examples/t_user.json");
const QString kPagesColumns = QStringLiteral(QUORVANE_FIXTURES_DIR "/generator/pages/columns.json");
// The eleven output names compared file by file between a run from the store and a run from the
// columns JSON.
const QStringList kFiles = {"entity.java", "dao.java",   "service.java", "serviceimpl.java",
                            "action.java", "spring.xml", "struts.xml",   "mybatis.xml",
                            "list.jsp",    "edit.jsp",   "form.jsp"};

// Class, package, author and date are fixed so that two runs produce byte-comparable output; only
// the output folder changes.
QStringList Options(const QString& out)
{
    return {"--out",         out,        "--class", "User",   "--package",
            "com.acme.shop", "--author", "dev",     "--date", "2024-05-06 07:08"};
}

} // namespace

TEST(GenerateStore, TUserRowsFromTheStoreGiveTheExpectedTexts)
{
    QTemporaryDir tmp;
    StoreFile file(tmp.filePath("Quorvane.db"));
    file.Add(RowsOfJson(kExample, "T_USER"));
    // Another table must not mix in.
    ColumnRows other = RowsOfJson(kExample, "T_USERS");
    // With its first row dropped, T_USERS differs from T_USER, so any of its rows leaking into the
    // T_USER read would change the generated texts.
    other.removeFirst();
    file.Add(other);

    const QString out = tmp.filePath("out");
    const CliRun r = Cli(QStringList{"generate", "--store", file.path(), "--table", "T_USER"} + Options(out));
    ASSERT_EQ(r.code, 0) << S(r.err);
    const QString expected = QStringLiteral(QUORVANE_FIXTURES_DIR "/generator/expected/t_user/master/");
    // Only these seven outputs have fixtures under expected/t_user/master.
    for (const char* f :
         {"entity.java", "dao.java", "service.java", "serviceimpl.java", "action.java", "spring.xml", "struts.xml"})
        EXPECT_EQ(S(ReadFile(out + "/" + f)), S(ReadFile(expected + f))) << f;
}

// The same T_STAFF rows go through both input paths, and the results must match file for file. The
// store must then hold the rows as the run wrote them back.
TEST(GenerateStore, SameFilesAsFromColumnsAndWriteBacksAreStored)
{
    QTemporaryDir tmp;
    StoreFile file(tmp.filePath("Quorvane.db"));
    const ColumnRows before = RowsOfJson(kPagesColumns, "T_STAFF");
    file.Add(before);

    const QString fromStore = tmp.filePath("store");
    const QString fromJson = tmp.filePath("json");
    CliRun r = Cli(QStringList{"generate", "--store", file.path(), "--table", "T_STAFF"} + Options(fromStore));
    ASSERT_EQ(r.code, 0) << S(r.err);
    r = Cli(QStringList{"generate", "--columns", kPagesColumns, "--table", "T_STAFF"} + Options(fromJson));
    ASSERT_EQ(r.code, 0) << S(r.err);
    for (const QString& f : kFiles)
        EXPECT_EQ(S(ReadFile(fromStore + "/" + f)), S(ReadFile(fromJson + "/" + f))) << S(f);

    // A fixed grid column is no longer also a plain grid column, in the store too.
    const ColumnRows after = file.store.Rows("T_STAFF");
    // The rows are compared by position, which relies on Rows returning them in the order Add
    // stored them.
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(S(after[i].FieldName));
        // List_Out becomes before.List_Out && !before.List_FixOut. A row with both flags set ends
        // with List_Out false and List_FixOut still true; a row without List_FixOut keeps its
        // List_Out.
        EXPECT_EQ(after[i].List_Out, before[i].List_Out && !before[i].List_FixOut);
        EXPECT_EQ(after[i].List_FixOut, before[i].List_FixOut);
        EXPECT_EQ(after[i].Title, before[i].Title);
    }
}

TEST(GenerateStore, AnEditMadeByAnotherProgramDuringTheRunIsNeverUndone)
{
    // The command's own steps, with another program's edit between the read
    // of the rows and the write-backs.
    QTemporaryDir tmp;
    StoreFile file(tmp.filePath("Quorvane.db"));
    file.Add(RowsOfJson(kPagesColumns, "T_STAFF"));
    const ColumnRows before = file.store.Rows("T_STAFF");
    GenerateRows input;
    QString error;
    // Reads the rows and the write-back writer the way the command would, before the outside edit
    // is made.
    ASSERT_TRUE(ReadStoreRows(file.path(), "T_STAFF", input, error)) << S(error);

    // code is a fixed grid column that is also a plain one: the run clears
    // its List_Out. name gets no write-back.
    ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(StoreFile::kName))
                    .exec("update sys_column set Title = '改过' where FieldName in ('code', 'name')"));

    // Only table, class name and package are set, with the other settings left at their defaults.
    GenerationSettings settings;
    settings.FEditTable = "T_STAFF";
    settings.FEditClassName = "Staff";
    settings.FPackage = "com.acme.shop";
    KeyState key;
    // The key state comes from the rows as read, not from the store's current contents.
    DeriveKeyState(input.rows, key);
    RunState run;
    CodePanes panes;
    GeneratorContext ctx(input.rows, settings, key, run, panes);
    // The context is pointed at the writer from ReadStoreRows, so the run's write-backs go through
    // it.
    ctx.Writer = input.writer.get();
    ASSERT_EQ(RunGeneration(ctx), RunOutcome::Done);
    // code is the only row the run wanted to write back. After the outside edit to its Title,
    // Commit leaves its stored flags as they were, as the loop below checks.
    EXPECT_EQ(input.writer->StoreHeld(), QStringList{"code"});
    input.writer->Commit();
    // The writer is destroyed before the rows are read back through the test's own connection.
    input.writer.reset();

    const ColumnRows after = file.store.Rows("T_STAFF");
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(S(after[i].FieldName));
        const bool edited = after[i].FieldName == "code" || after[i].FieldName == "name";
        // Both edited rows keep the title set by the outside update; every other row keeps its
        // original title.
        EXPECT_EQ(after[i].Title, edited ? QStringLiteral("改过") : before[i].Title);
        // Left alone: code keeps both flags; remark's List_Out was already clear.
        EXPECT_EQ(after[i].List_Out, before[i].List_Out);
    }
}

TEST(GenerateStore, AControlCharacterInAStoredNameIsRefusedAsFromJson)
{
    // A stored row (from a catalogue read, or written by another program)
    // whose column name or type holds a line break or another control character.
    const struct {
        const char* what;
        QString name, type, message;
    } cases[] = {
        {"LF in the name", "user\nname", "VARCHAR2",
         "第 2 列的名称 \"user?name\" 含有控制字符 (如换行符), 无法生成代码."},
        {"TAB in the name", "user\tname", "VARCHAR2",
         "第 2 列的名称 \"user?name\" 含有控制字符 (如换行符), 无法生成代码."},
        {"CR in the type", "name", "VARCHAR2\r",
         "第 2 列 (name) 的类型 \"VARCHAR2?\" 含有控制字符 (如换行符), 无法生成代码."},
    };
    // Each case gets a fresh store with the second column's name or type replaced. In the expected
    // message, the control character is shown as '?'.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        StoreFile file(tmp.filePath("Quorvane.db"));
        ColumnRows rows = RowsOfJson(kExample, "T_USER");
        // rows[1] is the second column, matching column number 2 in each expected message.
        rows[1].FieldName = c.name;
        rows[1].FieldType = c.type;
        file.Add(rows);
        const QString out = tmp.filePath("out");
        const CliRun r = Cli(QStringList{"generate", "--store", file.path(), "--table", "T_USER"} + Options(out));
        // A refused row gives exit code 2 with exactly the expected line on stderr, and no output
        // folder is created.
        EXPECT_EQ(r.code, 2) << S(r.err);
        EXPECT_EQ(S(r.err), S("quorvane-cli: generation failed: " + c.message + "\n"));
        EXPECT_FALSE(QDir(out).exists());
    }
}

TEST(GenerateStore, MissingStoreTableOrRowsAreReported)
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath("out");
    const QString empty = tmp.filePath("empty.db");
    // A zero-byte file opens as an empty SQLite database, so what is reported is the missing
    // sys_column table.
    WriteFile(empty, "");
    StoreFile file(tmp.filePath("Quorvane.db"));
    file.Add(RowsOfJson(kExample, "T_USER"));

    struct Case {
        const char* name;
        QString store, table;
        int code;
        const char* mention;
    } cases[] = {
        {"no such file", tmp.filePath("none.db"), "T_USER", 2, "none.db"},
        {"not a local store", empty, "T_USER", 2, "sys_column"},
        {"no rows of that name", file.path(), "T_USERS", 1, "no column rows"},
        {"quotes are a name", file.path(), "T_USER' or '1'='1", 1, "no column rows"},
    };
    // Exit code 2 means the store could not be used; 1 means it opened but held no rows for that
    // table name. The quoted name is looked up as a literal table name and matches nothing.
    for (const Case& c : cases) {
        const CliRun r = Cli(QStringList{"generate", "--store", c.store, "--table", c.table, "--out", out});
        EXPECT_EQ(r.code, c.code) << c.name << ": " << S(r.err);
        EXPECT_TRUE(r.err.contains(c.mention)) << c.name << ": " << S(r.err);
        // Each failure is reported on exactly one line of stderr.
        EXPECT_EQ(r.err.count('\n'), 1) << c.name << ": " << S(r.err);
    }
    EXPECT_FALSE(QDir(out).exists());
    // Trying a store path that does not exist must not create the file.
    EXPECT_FALSE(QFile::exists(tmp.filePath("none.db")));
}

TEST(GenerateStore, NothingIsStoredWhenTheFilesCannotBeWritten)
{
    // The page generators' write-backs change T_STAFF's rows; a bad output
    // or a locked store must leave both the store and the files untouched.
    QTemporaryDir tmp;
    StoreFile file(tmp.filePath("Quorvane.db"));
    file.Add(RowsOfJson(kPagesColumns, "T_STAFF"));
    const ColumnRows before = file.store.Rows("T_STAFF");
    // A plain file named a-file takes the place of an output folder.
    WriteFile(tmp.filePath("a-file"), "x");
    const QString blocked = tmp.filePath("blocked");
    // A folder named list.jsp makes one of the targets something other than a regular file.
    ASSERT_TRUE(QDir().mkpath(blocked + "/list.jsp"));

    struct Case {
        const char* name;
        QString out;
        bool lockStore;
        const char* mention;
    } cases[] = {
        {"output is a file", tmp.filePath("a-file"), false, "a-file"},
        {"list.jsp is a folder", blocked, false, "list.jsp"},
        {"store locked by another program", tmp.filePath("out"), true, "database is locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSqlDatabase db = QSqlDatabase::database(StoreFile::kName);
        if (c.lockStore) {
            // begin immediate takes SQLite's write lock on the test's own connection, so the
            // command's write-back hits "database is locked". The lock is rolled back right after
            // the run, so the reads below and later cases can proceed.
            ASSERT_TRUE(QSqlQuery(db).exec("begin immediate"));
        }
        const CliRun r = Cli(QStringList{"generate", "--store", file.path(), "--table", "T_STAFF"} + Options(c.out));
        if (c.lockStore) {
            ASSERT_TRUE(QSqlQuery(db).exec("rollback"));
        }
        EXPECT_EQ(r.code, 2) << S(r.err);
        EXPECT_TRUE(r.err.contains(c.mention)) << S(r.err);
        EXPECT_EQ(r.err.count('\n'), 1) << S(r.err);
        // In every case the stored List_Out flags must be the ones from before the run.
        const ColumnRows after = file.store.Rows("T_STAFF");
        ASSERT_EQ(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i].List_Out, before[i].List_Out) << S(after[i].FieldName);
    }
    // No case wrote the generated files, not even the locked-store case, whose output folder was
    // usable.
    EXPECT_FALSE(QFile::exists(tmp.filePath("out/entity.java")));
    // The blocked folder still holds only its list.jsp folder: no other output and no temporary
    // file was left.
    EXPECT_EQ(QDir(blocked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"list.jsp"});
}

TEST(ReadTableCommand, UsageSettingsAndConnectionFailures)
{
    QTemporaryDir tmp;
    const QString store = tmp.filePath("Quorvane.db");
    // Writes a CRLF settings file with the given port and password under the temporary folder and
    // returns its path.
    auto ini = [&](const char* name, const QString& port, const QString& password) {
        const QString path = tmp.filePath(name);
        WriteFile(path,
                  QStringLiteral("[System]\r\nIP=127.0.0.1\r\nPort=%1\r\nUser=scott\r\nPassword=%2\r\nSID=ORCL\r\n")
                      .arg(port, password)
                      .toUtf8());
        return path;
    };
    // The encrypted form of the password, as produced by the encrypt command, is what a valid
    // Password line holds.
    const QString tiger = Cli({"encrypt", "tiger"}).out.trimmed();
    ASSERT_FALSE(tiger.isEmpty());

    struct Case {
        const char* name;
        QStringList args;
        const char* mention;
    } cases[] = {
        {"no table", {"--settings", ini("a.ini", "1521", tiger)}, "--table"},
        {"stray argument", {"--table", "T", "extra"}, "extra"},
        {"missing settings", {"--table", "T", "--settings", tmp.filePath("none.ini")}, "none.ini"},
        {"port not a number", {"--table", "T", "--settings", ini("b.ini", "15a", tiger), "--store", store}, "15a"},
        {"password not a stored form",
         {"--table", "T", "--settings", ini("c.ini", "1521", "ZZ"), "--store", store},
         "c.ini"},
    };
    // Each failure case runs against both commands and must exit with 2 and print nothing on
    // stdout.
    for (const char* command : {"read-table", "sync-table"}) {
        for (const Case& c : cases) {
            const CliRun r = Cli(QStringList{command} + c.args);
            EXPECT_EQ(r.code, 2) << command << " " << c.name << ": " << S(r.err);
            EXPECT_TRUE(r.err.contains(c.mention)) << command << " " << c.name << ": " << S(r.err);
            EXPECT_TRUE(r.out.isEmpty()) << command << " " << c.name;
        }
    }
    // --dry-run is accepted only by sync-table.
    EXPECT_EQ(Cli({"read-table", "--table", "T", "--dry-run"}).code, 2); // only sync-table writes

    // Nothing listens on port 1: the login's message, exit 1, no rows.
    const CliRun r = Cli({"read-table", "--table", "T_USER", "--settings", ini("d.ini", "1", tiger), "--store", store});
    // A refused connection gives exit code 1 and the login failure text. The plain password never
    // appears in stderr.
    EXPECT_EQ(r.code, 1) << S(r.err);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("连接失败.   原因: "))) << S(r.err);
    EXPECT_FALSE(r.err.contains(QStringLiteral("tiger")));
    EXPECT_TRUE(r.out.isEmpty());
}
