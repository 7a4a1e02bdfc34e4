/*
 * Tests that DataModuleCreate opens or creates Quorvane.db in the application path, adds missing
 * tables and keeps the rows of existing ones. The global DBA points at the live module until it is
 * destroyed, and a file that is not a valid store is refused without being rewritten.
 */
#include "core/base/AppError.h"
#include "core/base/AppPaths.h"
#include "core/frame/DataModule.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DataModule, CreatesMissingTablesAndKeepsExistingOnes)
{
    QTemporaryDir dir;
    SetAppPaths(dir.path(), QStringLiteral("quorvane"));
    {
        TDBA dba;
        ASSERT_NO_THROW(dba.DataModuleCreate());
        // DBA is set while the module lives and is reset to null once it is destroyed.
        EXPECT_EQ(DBA, &dba);
        QSqlQuery q(dba.SQLite());
        ASSERT_TRUE(
            q.exec(QStringLiteral("insert into sys_column (FieldName, TableName, Field) values ('id', 'T', 1)")));
        // An empty PID is accepted by test_plan_param.
        ASSERT_TRUE(q.exec(QStringLiteral("insert into test_plan_param (PID, PARAMNAME) values ('', 'a')")));
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from test_plan_param where pid = ''")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1);
    }
    EXPECT_EQ(DBA, nullptr);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Quorvane.db"))));
    // A second module reopens the same file, and the row written before shows that the existing
    // tables were not replaced.
    TDBA again;
    again.DataModuleCreate();
    QSqlQuery q(again.SQLite());
    ASSERT_TRUE(q.exec(QStringLiteral("select FieldName from sys_column where TableName = 'T'")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("id"));
}

TEST(DataModule, CorruptStoreFailsWithFileNameAndIsNotOverwritten)
{
    QTemporaryDir dir;
    SetAppPaths(dir.path(), QStringLiteral("quorvane"));
    const QString path = dir.filePath(QStringLiteral("Quorvane.db"));
    // 4096 'Z' bytes, which are not a valid SQLite file.
    const QByteArray garbage(4096, 'Z');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    TDBA dba;
    try {
        dba.DataModuleCreate();
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Quorvane.db"))) << e.what();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is unchanged byte for byte after the refused open.
    EXPECT_EQ(f.readAll(), garbage);
}
