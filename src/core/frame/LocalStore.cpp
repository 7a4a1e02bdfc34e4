/*
 * Creates the local store's three tables when they are missing. IF NOT EXISTS makes running this
 * again on an existing file harmless, but an existing table keeps its columns as they are.
 * Booleans are stored as 0/1 integers.
 */
#include "LocalStore.h"

#include "core/base/AppError.h"
#include "core/db/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Booleans are INTEGER 0/1.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS sys_column ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " FieldName VARCHAR(255),"
    " FieldType VARCHAR(255),"
    " Field INTEGER,"
    " Title VARCHAR(255),"
    " Import INTEGER,"
    " Export INTEGER,"
    " Search INTEGER,"
    " Validate_NotRepeat INTEGER,"
    " Validate_NotNull INTEGER,"
    " Validate_Length INTEGER,"
    " Validate_Email INTEGER,"
    " List_Out INTEGER,"
    " List_FixOut INTEGER,"
    " Edit_Out INTEGER,"
    " TableName VARCHAR(255))",

    "CREATE TABLE IF NOT EXISTS test_plan ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " PLANNAME VARCHAR(255),"
    " URL VARCHAR(4000),"
    " SAVE INTEGER DEFAULT 0)",

    // PID is empty ('') for parameters added before their plan was saved.
    "CREATE TABLE IF NOT EXISTS test_plan_param ("
    " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " PID INTEGER,"
    " PARAMNAME VARCHAR(255),"
    " PARAMVALUE VARCHAR(4000),"
    " AUTO INTEGER DEFAULT 0)",
};

} // namespace

void EnsureLocalStoreSchema(QSqlDatabase db)
{
    // The prefix names the store file, so any failure message says which database could not be
    // used.
    const QString failed = QStringLiteral("本地数据库 \"%1\" 无法使用: ").arg(db.databaseName());
    // Statements run in array order, each with the same message prefix.
    for (const char* statement : kSchema)
        Exec(db, QString::fromLatin1(statement), QVariantMap(), failed);
}
