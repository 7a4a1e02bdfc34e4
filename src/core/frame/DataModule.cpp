#include "DataModule.h"

#include "AppError.h"
#include "AppPaths.h"
#include "LocalStore.h"

#include <QSqlError>

TDBA* DBA = nullptr;

TDBA::TDBA(QObject* parent) : QObject(parent)
{
    DBA = this;
}

TDBA::~TDBA()
{
    for (const QString& name : {TargetConnectionName, SQLiteConnectionName}) {
        if (QSqlDatabase::contains(name)) {
            {
                QSqlDatabase db = QSqlDatabase::database(name, false);
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        }
    }
    if (DBA == this)
        DBA = nullptr;
}

void TDBA::DataModuleCreate()
{
    QSqlDatabase db = QSqlDatabase::contains(SQLiteConnectionName)
                          ? QSqlDatabase::database(SQLiteConnectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), SQLiteConnectionName);
    db.close();
    const QString path = LocalStorePath();
    db.setDatabaseName(path);
    if (!db.open())
        throw AppError(QStringLiteral("本地数据库 \"%1\" 无法打开: %2").arg(path, db.lastError().text()));
    EnsureLocalStoreSchema(db);
}

QSqlDatabase TDBA::SQLite() const
{
    return QSqlDatabase::database(SQLiteConnectionName, false);
}

QSqlDatabase TDBA::UniConnection() const
{
    return QSqlDatabase::database(TargetConnectionName, false);
}
