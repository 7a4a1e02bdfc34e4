#include "core/db/Sql.h"

#include "core/base/AppError.h"

#include <QSqlDriver>

QString SqlErrorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    // Some failures (a full disk while a file is created) come without a
    // text; a message must still say something.
    return text.isEmpty() ? kSqlNoReasonText : text;
}

void ThrowSqlError(const QSqlQuery& query, const QString& failurePrefix)
{
    throw SqlError(failurePrefix, SqlErrorText(query.lastError()));
}

QSqlQuery Exec(QSqlDatabase db, const QString& sql, const QVariantMap& binds, const QString& failurePrefix)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        ThrowSqlError(query, failurePrefix);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!query.exec())
        ThrowSqlError(query, failurePrefix);
    return query;
}

QSqlQuery ExecPositional(QSqlDatabase db, const QString& sql, const QVariantList& binds, const QString& failurePrefix)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        ThrowSqlError(query, failurePrefix);
    for (qsizetype i = 0; i < binds.size(); ++i)
        query.bindValue(int(i), binds.at(i));
    if (!query.exec())
        ThrowSqlError(query, failurePrefix);
    return query;
}

void CheckFetched(const QSqlQuery& query, const QString& failurePrefix)
{
    if (query.lastError().isValid())
        ThrowSqlError(query, failurePrefix);
}

QSqlDatabase OpenTarget(const QString& connectionName)
{
    QSqlDatabase db =
        QSqlDatabase::contains(connectionName) ? QSqlDatabase::database(connectionName, false) : QSqlDatabase();
    if (!db.isOpen())
        throw AppError(kNotConnectedText);
    return db;
}

SqlTransaction::SqlTransaction(QSqlDatabase db, Lock lock) : db_(std::move(db))
{
    if (!db_.isValid() || !db_.driver()->hasFeature(QSqlDriver::Transactions))
        return;
    // Any connection on SQLite (Qt's driver, or a driver over it that hands
    // out its handle) takes BEGIN IMMEDIATE.
    const QVariant handle = db_.driver()->handle();
    const bool onSQLite = db_.driverName() == QLatin1String("QSQLITE")
        || (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0);
    if (lock == Immediate && onSQLite) {
        // Qt's commit and rollback only send COMMIT / ROLLBACK, so they end
        // this transaction as well.
        QSqlQuery begin(db_);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            ThrowSqlError(begin);
    } else if (!db_.transaction()) {
        throw SqlError(QString(), SqlErrorText(db_.lastError()));
    }
    open_ = true;
}

SqlTransaction::~SqlTransaction()
{
    rollback();
}

void SqlTransaction::commit()
{
    if (!open_)
        return;
    open_ = false;
    if (!db_.commit()) {
        // Some errors (a full disk) already undid the transaction; others
        // leave it open. Either way nothing of it stays.
        const QString text = SqlErrorText(db_.lastError());
        db_.rollback();
        throw SqlError(QString(), text);
    }
}

void SqlTransaction::rollback()
{
    if (!open_)
        return;
    open_ = false;
    db_.rollback();
}
