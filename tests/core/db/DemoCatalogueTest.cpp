// The demo database answers the program's own statements with data shaped
// for every window, and keeps what a run changed.
#include "core/base/AppError.h"
#include "core/db/CatalogueDatabase.h"
#include "core/db/DemoCatalogue.h"
#include "core/db/Sql.h"

#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A single connection name is shared by opening and closing, so each open replaces the same named
// connection.
const QString kConnection = QStringLiteral("demo-catalogue-test");

class DemoCatalogueTest : public ::testing::Test {
protected:
    // The named connection is closed after every test, even when an assertion stopped the test
    // early.
    void TearDown() override { CloseCatalogueDatabase(kConnection); }

    // gtest builds a new fixture, and so a new temporary directory, for each test, so the first
    // open in a test never finds an existing file.
    QSqlDatabase open() { return OpenDemoCatalogue(kConnection, file()); }
    QString file() const { return dir.filePath(QStringLiteral("DemoCatalogue.db")); }

    // Runs the statement, records a failure together with the SQL text, and returns every row as
    // strings in selected column order. A failed statement yields an empty list.
    static QList<QStringList> rows(QSqlDatabase db, const QString& sql)
    {
        QList<QStringList> out;
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row;
        }
        return out;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DemoCatalogueTest, SessionMonitorAndTableListStatements)
{
    QSqlDatabase db = open();
    // This is the session monitor's own statement shape, including the serial# alias, and it must
    // be answered as written.
    EXPECT_EQ(rows(db,
                   "select status, count(*) as num from ( select sid,serial# serial,username,program,machine,status "
                   "from v$session ) temp group by status"),
              (QList<QStringList>{{"ACTIVE", "3"}, {"INACTIVE", "12"}}));
    EXPECT_EQ(rows(db, "select to_char(value) as value from v$parameter where name = 'processes'"),
              (QList<QStringList>{{"300"}}));
    EXPECT_EQ(rows(db, "select table_name from user_tables order by table_name"),
              (QList<QStringList>{{"SYSTEM_MENU"}, {"T_ORDER"}, {"T_ORDER_ITEM"}, {"T_USER"}}));
    // Every listed table has its columns under the demo owner, and T_ORDER has no ID.
    EXPECT_EQ(rows(db,
                   "select TABLE_NAME, count(*) from ALL_TAB_COLUMNS where upper(OWNER) = upper('demo')"
                   " group by TABLE_NAME order by 1"),
              (QList<QStringList>{{"SYSTEM_MENU", "14"}, {"T_ORDER", "4"}, {"T_ORDER_ITEM", "5"}, {"T_USER", "8"}}));
    // The empty result confirms that T_ORDER lacks an ID column, which the count above (4) also
    // implies.
    EXPECT_TRUE(
        rows(db, "select 1 from ALL_TAB_COLUMNS where TABLE_NAME = 'T_ORDER' and COLUMN_NAME = 'ID'").isEmpty());
    // T_ORDER_ITEM is the detail table of T_ORDER: PID holds the order's key.
    EXPECT_EQ(rows(db,
                   "select COLUMN_NAME, DATA_TYPE, DATA_LENGTH, NULLABLE from ALL_TAB_COLUMNS"
                   " where TABLE_NAME = 'T_ORDER_ITEM' and COLUMN_NAME = 'PID'"),
              (QList<QStringList>{{"PID", "VARCHAR2", "32", "N"}}));
}

// Three types; two levels (every entry is top-level or under a top-level
// entry); exactly one entry whose parent does not exist.
TEST_F(DemoCatalogueTest, MenuTreeHasThreeTypesTwoLevelsAndOneOrphan)
{
    QSqlDatabase db = open();
    EXPECT_EQ(rows(db, "select type from system_menu group by type order by 1"),
              (QList<QStringList>{{"admin"}, {"mobile"}, {"report"}}));
    // Each row is taken with column 0 as the entry's ID and column 1 as its parent's ID (SID),
    // where -1 marks a top-level entry.
    const QList<QStringList> menu = rows(db, "select * from system_menu order by id,colid");
    // The tree size is checked as a range of 14 to 18 rows, not as an exact count.
    ASSERT_GE(menu.size(), 14);
    ASSERT_LE(menu.size(), 18);
    // Every ID is mapped to its parent, so that a child's parent can be looked up to check the
    // depth.
    QHash<QString, QString> parentOf;
    for (const QStringList& m : menu)
        parentOf.insert(m[0], m[1]);
    int orphans = 0, children = 0;
    // An entry with SID -1 is top-level. A SID that is not in the map is the orphan. For any other
    // entry, the parent must itself be top-level: an entry under parent 5, whose own SID is 3,
    // would fail as a third level.
    for (const QStringList& m : menu) {
        const QString& sid = m[1];
        if (sid == "-1")
            continue;
        if (!parentOf.contains(sid)) {
            ++orphans;
            continue;
        }
        ++children;
        EXPECT_EQ(parentOf.value(sid), "-1") << "entry " << m[0].toStdString() << " is deeper than two levels";
    }
    EXPECT_EQ(orphans, 1);
    EXPECT_GT(children, 8);
    // Filtered by type, as the editor binds it.
    QSqlQuery q(db);
    // Bound by name exactly as the editor does, so only the three mobile entries are counted.
    ASSERT_TRUE(q.prepare("select * from system_menu where type = :type order by id,colid"));
    q.bindValue(":type", "mobile");
    ASSERT_TRUE(q.exec());
    int mobile = 0;
    while (q.next())
        ++mobile;
    EXPECT_EQ(mobile, 3);
}

// The file is made once; a later open keeps what the earlier run changed.
TEST_F(DemoCatalogueTest, ReopeningKeepsTheFileAsItIs)
{
    {
        QSqlDatabase db = open();
        // Entry 40 is deleted and entry 2 renamed through positional binds, changing the file the
        // next open must keep.
        ExecPositional(db, "delete from system_menu where id = ?", QVariantList{40});
        ExecPositional(db, "update system_menu set MENU = ? where id = ?", QVariantList{QStringLiteral("用户"), 2});
    }
    // The connection is closed between the two opens, so the second open reads the file from disk
    // again.
    CloseCatalogueDatabase(kConnection);
    QSqlDatabase db = open();
    // Only entry 2 remains, with its new name. A rebuilt file would have brought entry 40 back.
    EXPECT_EQ(rows(db, "select MENU from system_menu where id in (2, 40)"), (QList<QStringList>{{"用户"}}));
    // Reopening leaves the table list unchanged at four; nothing is added a second time.
    EXPECT_EQ(rows(db, "select count(*) from user_tables"), (QList<QStringList>{{"4"}}));
}

TEST_F(DemoCatalogueTest, UnusableFileIsAnErrorNamingIt)
{
    // The folder does not exist, so the file cannot be created.
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/folder/DemoCatalogue.db"));
    // This file exists but holds 4096 bytes of text, so it cannot be read as a database.
    const QString notADatabase = dir.filePath(QStringLiteral("text.db"));
    {
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    // Each path must raise an AppError whose message contains that path. Returning normally counts
    // as a failure.
    for (const QString& path : {missingFolder, notADatabase}) {
        try {
            OpenDemoCatalogue(kConnection, path);
            ADD_FAILURE() << "opened " << path.toStdString();
        } catch (const AppError& e) {
            EXPECT_TRUE(e.message().contains(path)) << e.what();
        }
        // The connection is closed after each attempt, so the next path starts without a leftover
        // connection of the same name.
        CloseCatalogueDatabase(kConnection);
    }
}
