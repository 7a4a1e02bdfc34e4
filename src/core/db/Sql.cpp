#include "db/Sql.h"

#include "frame/AppError.h"

#include <QSqlDriver>

QString SqlErrorText(const QSqlError& error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText().trimmed() : text;
}

void ThrowSqlError(const QSqlQuery& query)
{
    throw AppError(SqlErrorText(query.lastError()));
}

QSqlQuery Exec(QSqlDatabase db, const QString& sql, const QVariantMap& binds)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        ThrowSqlError(query);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!query.exec())
        ThrowSqlError(query);
    return query;
}

void CheckFetched(const QSqlQuery& query)
{
    if (query.lastError().isValid())
        ThrowSqlError(query);
}

SqlTransaction::SqlTransaction(QSqlDatabase db, Lock lock) : db_(std::move(db))
{
    if (!db_.isValid() || !db_.driver()->hasFeature(QSqlDriver::Transactions))
        return;
    if (lock == Immediate && db_.driverName() == QLatin1String("QSQLITE")) {
        // Qt's commit and rollback only send COMMIT / ROLLBACK, so they end
        // this transaction as well.
        QSqlQuery begin(db_);
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            ThrowSqlError(begin);
    } else if (!db_.transaction()) {
        throw AppError(SqlErrorText(db_.lastError()));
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
        throw AppError(text);
    }
}

void SqlTransaction::rollback()
{
    if (!open_)
        return;
    open_ = false;
    db_.rollback();
}
