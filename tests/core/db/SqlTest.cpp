// The SQL layer every store runs its statements through.
#include "core/base/AppError.h"
#include "core/db/Sql.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Connection name the fixture registers, the tests look up and TearDown removes, so the next
// test's addDatabase starts from a fresh registration.
const QString kConnection = QStringLiteral("sql-layer-test");

// Each test gets its own SQLite file inside a temporary directory, with an empty parent table and
// a table t whose pid column references it.
class SqlLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(dir.filePath(QStringLiteral("t.db")));
        ASSERT_TRUE(db.open());
        Exec(db, QStringLiteral("create table parent (id integer primary key)"));
        // The reference is deferrable and initially deferred, so a bad pid is only checked at
        // commit; RefusedCommitIsRolledBackAndThrows depends on this.
        Exec(db,
             QStringLiteral("create table t (id integer primary key, name text, "
                            "pid integer references parent(id) deferrable initially deferred)"));
        Exec(db, QStringLiteral("pragma foreign_keys = on"));
    }
    void TearDown() override
    {
        // The temporary handle from database(..., false) is gone before removeDatabase runs, so no
        // live handle to the connection is left when it is removed.
        QSqlDatabase::database(kConnection, false).close();
        QSqlDatabase::removeDatabase(kConnection);
    }

    // Passing false returns the registered connection without trying to open it.
    QSqlDatabase db() const { return QSqlDatabase::database(kConnection, false); }

    // Rows come back in id order, so the expected lists can be compared exactly.
    QStringList names()
    {
        QStringList out;
        QSqlQuery q = Exec(db(), QStringLiteral("select name from t order by id"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // Uses named binds and leaves pid null, so these inserts never trigger the foreign key check.
    void insert(int id, const QString& name)
    {
        Exec(db(), QStringLiteral("insert into t (id, name) values (:id, :name)"),
             {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
    }

    QTemporaryDir dir;
};

} // namespace

// A value with a quote and a semicolon is stored as given, which shows the value was bound and not
// pasted into the SQL.
TEST_F(SqlLayerTest, ExecBindsByNameAndFailsWithTheDatabaseMessageOnly)
{
    insert(1, QStringLiteral("O'Brien; drop table t"));
    EXPECT_EQ(names(), QStringList{QStringLiteral("O'Brien; drop table t")});

    // One statement fails while being prepared and one while being run, and both must carry the
    // driver's text with nothing added.
    const struct {
        const char* sql;
        const char* message;
    } cases[] = {
        {"select * from missing", "no such table: missing"},                            // refused when prepared
        {"insert into t (id, name) values (1, 'x')", "UNIQUE constraint failed: t.id"}, // refused when run
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        try {
            Exec(db(), QString::fromLatin1(c.sql));
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
    }
}

// Only the committed row survives. Row 2 is undone when its transaction is destroyed without
// commit, and row 3 is undone while the duplicate insert's error unwinds.
TEST_F(SqlLayerTest, TransactionIsUndoneUnlessCommitted)
{
    {
        SqlTransaction tx(db());
        insert(1, QStringLiteral("kept"));
        tx.commit();
        // After commit the transaction reports closed, so its destructor has nothing left to undo.
        EXPECT_FALSE(tx.isOpen());
    }
    {
        SqlTransaction tx(db());
        insert(2, QStringLiteral("left without commit"));
    }
    try {
        SqlTransaction tx(db());
        insert(3, QStringLiteral("before the error"));
        // Id 1 was committed above, so this insert throws and commit is never reached.
        insert(1, QStringLiteral("duplicate"));
        tx.commit();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("UNIQUE constraint failed: t.id"));
    }
    EXPECT_EQ(names(), QStringList{QStringLiteral("kept")});
}

// Here the failure comes from commit itself, through the deferred foreign key.
TEST_F(SqlLayerTest, RefusedCommitIsRolledBackAndThrows)
{
    SqlTransaction tx(db());
    // The foreign key is checked only at commit.
    Exec(db(), QStringLiteral("insert into t (id, name, pid) values (1, 'orphan', 99)"));
    try {
        tx.commit();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("FOREIGN KEY constraint failed"));
    }
    // A failed commit still leaves the transaction closed, and the orphan row is gone.
    EXPECT_FALSE(tx.isOpen());
    EXPECT_TRUE(names().isEmpty());
    // The connection is usable for the next transaction.
    SqlTransaction next(db());
    insert(2, QStringLiteral("after"));
    next.commit();
    EXPECT_EQ(names(), QStringList{QStringLiteral("after")});
}

TEST_F(SqlLayerTest, ATransactionInsideAnotherIsRefused)
{
    SqlTransaction outer(db());
    // The inner constructor throws, so no inner object exists to close anything, and the outer
    // transaction stays open.
    EXPECT_THROW(SqlTransaction inner(db()), AppError);
    EXPECT_TRUE(outer.isOpen());
}

// Positional binds store the value as given. Every failure, with or without a caller prefix, keeps
// the bare driver text in databaseText().
TEST_F(SqlLayerTest, PositionalBindsAndTheFailurePrefix)
{
    ExecPositional(db(), QStringLiteral("insert into t (id, name) values (?, ?)"),
                   QVariantList{1, QStringLiteral("x'); drop table t; --")});
    EXPECT_EQ(names(), QStringList{QStringLiteral("x'); drop table t; --")});

    // The message is the prefix and the database's own text; databaseText()
    // is that text alone, whichever form the binds took.
    const QString prefix = QStringLiteral("保存失败: ");
    // Every case runs a call that must throw; prefixed defaults to true, so only the last case
    // expects the message without the prefix.
    const struct {
        const char* what;
        std::function<void()> run;
        const char* databaseText;
        bool prefixed = true;
    } cases[] = {
        {"named, refused when prepared",
         [&] { Exec(db(), QStringLiteral("select * from missing"), QVariantMap(), prefix); }, "no such table: missing"},
        {"named, refused when run",
         [&] {
             Exec(db(), QStringLiteral("insert into t (id) values (:id)"), {{QStringLiteral("id"), 1}}, prefix);
         },
         "UNIQUE constraint failed: t.id"},
        {"positional, refused when prepared",
         [&] { ExecPositional(db(), QStringLiteral("select ? from missing"), QVariantList{1}, prefix); },
         "no such table: missing"},
        {"positional, refused when run",
         [&] { ExecPositional(db(), QStringLiteral("insert into t (id) values (?)"), QVariantList{1}, prefix); },
         "UNIQUE constraint failed: t.id"},
        {"positional, no prefix",
         [&] { ExecPositional(db(), QStringLiteral("insert into t (id) values (?)"), QVariantList{1}); },
         "UNIQUE constraint failed: t.id", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "no error";
        } catch (const SqlError& e) {
            const QString text = QString::fromLatin1(c.databaseText);
            EXPECT_EQ(e.databaseText(), text);
            EXPECT_EQ(e.message(), (c.prefixed ? prefix : QString()) + text);
        }
    }
    // None of the failing calls changed the row written at the start.
    EXPECT_EQ(names(), QStringList{QStringLiteral("x'); drop table t; --")});
}

TEST_F(SqlLayerTest, OpenTargetNamesWhatToDoWithoutAnOpenConnection)
{
    // For an open connection, OpenTarget returns the connection registered under that name.
    EXPECT_EQ(OpenTarget(kConnection).connectionName(), kConnection);

    const QString closed = QStringLiteral("sql-layer-test-closed");
    // Registered but never opened: a closed connection and a name never registered must give the
    // same message.
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), closed);
    for (const QString& name : {closed, QStringLiteral("sql-layer-test-missing")}) {
        SCOPED_TRACE(name.toStdString());
        try {
            OpenTarget(name);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("未连接到 Oracle 数据库, 请先在数据源设置中连接."));
        }
    }
    QSqlDatabase::removeDatabase(closed);
}

// A failure that comes without any text (a full disk while a file is
// created) still says something instead of ending a message with ": ".
TEST(SqlErrorTextTest, AnErrorWithoutTextSaysSo)
{
    // An empty error gives kSqlNoReasonText. When only the driver text is present it is used,
    // trimmed of blanks, and when both are present the database text wins.
    EXPECT_EQ(SqlErrorText(QSqlError()), kSqlNoReasonText);
    EXPECT_EQ(SqlErrorText(QSqlError(QStringLiteral(" driver "), QString())), QStringLiteral("driver"));
    EXPECT_EQ(SqlErrorText(QSqlError(QStringLiteral("driver"), QStringLiteral("database"))),
              QStringLiteral("database"));
}
