#pragma once
// The one way the core runs a statement on either database.
//
// A failed statement throws AppError carrying the database's own message
// (SQLite's "no such table: sys_column", Oracle's "ORA-00942: ..."), without
// the driver's wording around it: that is the text the user is shown.
// Every value is bound by name; nothing is spliced into statement text.

#include "db/ConnectionNames.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// The database's own message of an error (its database text, else the
// driver's text), trimmed.
QString SqlErrorText(const QSqlError& error);

// Throws AppError(SqlErrorText(query.lastError())).
[[noreturn]] void ThrowSqlError(const QSqlQuery& query);

// Prepares `sql` forward-only, binds each entry of `binds` to the placeholder
// ":" + key, and executes it. Returns the query positioned before its first
// row. Throws AppError when preparing or executing fails.
QSqlQuery Exec(QSqlDatabase db, const QString& sql, const QVariantMap& binds = {});

// Throws AppError when fetching the rows of `query` stopped on an error
// (call after next() returned false).
void CheckFetched(const QSqlQuery& query);

// A transaction that is rolled back unless it was committed:
//
//   SqlTransaction tx(db);
//   ... statements ...
//   tx.commit();
//
// On a connection whose driver has no transactions (the Oracle helper
// commits every statement itself) the guard does nothing.
class SqlTransaction {
public:
    // Deferred: SQLite takes the write lock at the first write.
    // Immediate: SQLite takes it at once (BEGIN IMMEDIATE), so what the
    // transaction reads first cannot change before it writes.
    enum Lock { Deferred, Immediate };

    // Begins the transaction; throws AppError when the database refuses.
    explicit SqlTransaction(QSqlDatabase db, Lock lock = Deferred);
    // Rolls back when still open.
    ~SqlTransaction();

    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    // Commits. A refused commit is rolled back and throws AppError with the
    // database's message.
    void commit();
    // Rolls back now (nothing happens when already finished).
    void rollback();

    // Whether the transaction is still open.
    bool isOpen() const { return open_; }

private:
    QSqlDatabase db_;
    bool open_ = false;
};
