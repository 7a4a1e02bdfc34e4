// The catalogue fixture must run the program's Oracle statements unchanged.
#include "CatalogueFixture.h"

#include "core/generator/TableReader.h"
#include "core/loadtest/SessionMonitor.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

class CatalogueFixtureTest : public ::testing::Test {
protected:
    // Each test gets its own freshly opened fixture database, so rows added by one test are never
    // seen by another.
    void SetUp() override { db = OpenCatalogueFixture(); }
    // Releases the test's own handle before closing the fixture, so that no copy of the connection
    // is still held when it is torn down.
    void TearDown() override
    {
        db = QSqlDatabase();
        CloseCatalogueFixture();
    }
    QSqlDatabase db;
};

} // namespace

TEST_F(CatalogueFixtureTest, ColumnReadStatementsRunWithBinds)
{
    // The comment text holds non-ASCII characters and a single quote, to check that values are
    // stored and read back unaltered.
    AddCatalogueColumn(db, "APP", "T_ORDER", "ID", "NUMBER", 22, false, "主键");
    // The struct form sets a precision of 12 and a scale of 2, and leaves the comment empty; the
    // positional overload in the line above does not set these.
    CatalogueColumn amount{"AMOUNT", "NUMBER", 22, true, {}, 12, 2, {}};
    AddCatalogueColumn(db, "APP", "T_ORDER", amount);
    AddCatalogueColumn(db, "APP", "T_ORDER", "NOTE", "VARCHAR2", 200, true, "备注 'quoted'");
    // This column belongs to owner OTHER, so a read for owner APP must leave it out even though
    // the table name matches.
    AddCatalogueColumn(db, "OTHER", "T_ORDER", "X", "DATE", 7, true);

    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(kCatalogueColumnsStatement));
    // The owner and table are bound in lower case against upper-case stored names, so the
    // statement must match names regardless of case.
    q.bindValue(":owner", "app");
    q.bindValue(":tname", "t_order");
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QStringList rows;
    while (q.next())
        rows << QStringList{q.value("COLUMN_NAME").toString(),         q.value("DATA_TYPE").toString(),
                            q.value("DATA_LENGTH").toString(),         q.value("DATA_PRECISION").toString(),
                            q.value("DATA_SCALE").toString(),          q.value("NULLABLE").toString(),
                            q.value("CHAR_COL_DECL_LENGTH").toString()}
                    .join('|');
    // Rows come back in the order they were added. A missing precision or scale prints as empty,
    // nullable false prints as N, and only the VARCHAR2 column reports a declared character length
    // (200).
    EXPECT_EQ(rows, (QStringList{"ID|NUMBER|22|||N|", "AMOUNT|NUMBER|22|12|2|Y|", "NOTE|VARCHAR2|200|||Y|200"}));

    QSqlQuery c(db);
    ASSERT_TRUE(c.prepare(kColumnCommentStatement));
    c.bindValue(":tname", "T_ORDER");
    c.bindValue(":cname", "NOTE");
    ASSERT_TRUE(c.exec());
    ASSERT_TRUE(c.next());
    // The record reports the column as COMMENTS, yet it is read below as "comments", so value
    // lookup must ignore case.
    EXPECT_EQ(c.record().fieldName(0), "COMMENTS");
    EXPECT_EQ(c.value("comments").toString(), "备注 'quoted'");
    // The already prepared query is rebound and run again; AMOUNT was added with an empty comment,
    // so its result must be null rather than an empty string.
    c.bindValue(":cname", "AMOUNT");
    ASSERT_TRUE(c.exec());
    ASSERT_TRUE(c.next());
    EXPECT_TRUE(c.isNull(0));
}

TEST_F(CatalogueFixtureTest, SessionMonitorStatementsRunAsWritten)
{
    AddSession(db, 1, "INACTIVE");
    AddSession(db, 2, "INACTIVE");
    AddSession(db, 3, "ACTIVE");
    SetParameter(db, "processes", 300);

    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(kSessionCountStatement)) << q.lastError().text().toStdString();
    QStringList got;
    while (q.next())
        got << q.value("STATUS").toString() + "=" + q.value("NUM").toString();
    // A group by gives no row order, so the pairs are sorted before they are compared.
    got.sort();
    EXPECT_EQ(got, (QStringList{"ACTIVE=1", "INACTIVE=2"}));

    ASSERT_TRUE(q.exec(kProcessLimitStatement)) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("value").toString(), "300");
    // The value is read through "value" above, while the record must report the name in upper
    // case.
    EXPECT_EQ(q.record().fieldName(0), "VALUE");
}

TEST_F(CatalogueFixtureTest, MenuTableKeepsOracleConstraints)
{
    QSqlQuery q(db);
    const QString insert = "insert into system_menu (ID, SID, TYPE, COLID, MENU, POWER, WRITE, DELFLAG) "
                           "values (:id, :sid, :type, :colid, :menu, 0, 0, 0)";
    // The statement is prepared again on every call so that one query object serves all inserts.
    // The lambda returns whether the insert succeeded.
    auto add = [&](const QVariant& id, const QString& type) {
        q.prepare(insert);
        q.bindValue(":id", id);
        q.bindValue(":sid", -1);
        q.bindValue(":type", type);
        q.bindValue(":colid", 1);
        q.bindValue(":menu", "系统");
        return q.exec();
    };
    EXPECT_TRUE(add(1, "sys"));
    EXPECT_EQ(q.numRowsAffected(), 1);
    EXPECT_FALSE(add(1, "sys")) << "duplicate ID";
    // A typed but empty QVariant binds NULL, which the NOT NULL ID must reject.
    EXPECT_FALSE(add(QVariant(QMetaType(QMetaType::Int)), "sys")) << "missing ID";
    // The type is 11 characters long, one more than the column allows.
    EXPECT_FALSE(add(2, "abcdefghijk")) << "TYPE longer than 10";
    EXPECT_TRUE(add(3, "web"));

    // Only the two successful inserts remain, so exactly two types can be grouped.
    ASSERT_TRUE(q.exec("select type from system_menu group by type order by 1"));
    QStringList types;
    while (q.next())
        types << q.value("TYPE").toString();
    EXPECT_EQ(types, (QStringList{"sys", "web"}));
    ASSERT_TRUE(q.exec("select * from system_menu order by id,colid"));
    // The full select must expose DIRICO as the 14th column, matching the column layout that
    // callers read by position.
    EXPECT_EQ(q.record().indexOf("DIRICO"), 13);
}

TEST_F(CatalogueFixtureTest, ReopeningReplacesTheDatabase)
{
    AddUserTable(db, "T_A");
    // The old handle is dropped before reopening, so that nothing still refers to the replaced
    // database.
    db = QSqlDatabase();
    db = OpenCatalogueFixture();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("select count(*) from user_tables"));
    ASSERT_TRUE(q.next());
    // The table added before the reopen is gone: reopening starts from an empty catalogue.
    EXPECT_EQ(q.value(0).toInt(), 0);
    // Oracle-only lexical forms must pass through untouched: a # inside a string literal, the
    // quoted SERIAL# column, the v$ view name and a trailing -- comment.
    ASSERT_TRUE(q.exec("select 'a#b', \"SERIAL#\" from v$session -- serial#"));
}
