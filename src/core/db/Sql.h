#pragma once
// The one way the core runs a statement on either database.
//
// A failed statement throws AppError carrying the database's own message
// (SQLite's "no such table: sys_column", Oracle's "ORA-00942: ..."), without
// the driver's wording around it: that is the text the user is shown. A
// caller that says what failed passes a failure prefix ("读取菜单失败: "),
// which goes before that message. Every value is bound, by name or by
// position; nothing is spliced into statement text.

#include "core/base/AppError.h"
#include "core/db/ConnectionNames.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// The database's own message of an error (its database text, else the
// driver's text), trimmed.
QString SqlErrorText(const QSqlError& error);
// What SqlErrorText says when the database gave no text at all.
inline const QString kSqlNoReasonText = QStringLiteral("数据库未给出原因 (磁盘已满或文件夹不可写时会这样)");

// What every function here throws for a refused statement: the message is
// the failure prefix followed by the database's own message, which
// databaseText() holds alone, for a caller that turns a refusal it knows
// (a taken key, a missing right) into words of its own.
class SqlError : public AppError {
public:
    SqlError(const QString& failurePrefix, const QString& databaseText)
        : AppError(failurePrefix + databaseText), databaseText_(databaseText)
    {
    }
    const QString& databaseText() const noexcept { return databaseText_; }

private:
    QString databaseText_;
};

// Throws SqlError(failurePrefix, SqlErrorText(query.lastError())).
[[noreturn]] void ThrowSqlError(const QSqlQuery& query, const QString& failurePrefix = {});

// Prepares `sql` forward-only, binds each entry of `binds` to the placeholder
// ":" + key, and executes it. Returns the query positioned before its first
// row. Throws SqlError when preparing or executing fails. A statement
// without binds but with a prefix passes QVariantMap() as its binds.
QSqlQuery Exec(QSqlDatabase db, const QString& sql, const QVariantMap& binds = {}, const QString& failurePrefix = {});

// The same with positional binds: the i-th value goes to the i-th "?". (Its
// own name: an overload of Exec would make Exec(db, sql, {{"name", value}})
// ambiguous.)
QSqlQuery ExecPositional(QSqlDatabase db, const QString& sql, const QVariantList& binds,
                         const QString& failurePrefix = {});

// Throws SqlError when fetching the rows of `query` stopped on an error
// (call after next() returned false).
void CheckFetched(const QSqlQuery& query, const QString& failurePrefix = {});

// The open connection named `connectionName` (by default the target
// database). A closed or missing connection has no message of its own
// ("Driver not loaded" at best), so this throws AppError(kNotConnectedText),
// which says what to do.
QSqlDatabase OpenTarget(const QString& connectionName = TargetConnectionName);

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

    // Begins the transaction; throws SqlError when the database refuses.
    explicit SqlTransaction(QSqlDatabase db, Lock lock = Deferred);
    // Rolls back when still open.
    ~SqlTransaction();

    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    // Commits. A refused commit is rolled back and throws SqlError with the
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
