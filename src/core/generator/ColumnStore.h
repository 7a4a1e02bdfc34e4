#pragma once
// The column configuration store: the ColumnConfig rows of sys_column in the
// local store, one set of rows per table name.
//
// A table's rows are the rows whose TableName equals the table's name as
// Oracle knows it (CanonicalTableName: "t_user" and "T_USER" are one table,
// stored as T_USER), always returned in the order they were stored
// (ascending ID), which is the Oracle column order. Every
// value is bound into its statement; a name with quotes is just a name.
//
// Failures throw AppError with the database's own message. Nothing is cached:
// each call runs its statement on the connection.

#include "ColumnConfig.h"
#include "core/db/Sql.h"

#include <QSqlDatabase>
#include <QString>

// A table name as Oracle knows it: an unquoted name upper-cased (ASCII
// letters only, as Oracle folds unquoted identifiers); a name in double
// quotes exactly as entered.
QString CanonicalTableName(const QString& entered);

class ColumnStore : public ColumnRowWriter {
public:
    // `connectionName` names the Qt SQL connection of the local store (the
    // data module's "SQLite"); it is looked up for every statement.
    explicit ColumnStore(QString connectionName = SQLiteConnectionName);

    // The stored rows of one table, in stored order (empty when none).
    // Rows stored under another spelling of the same unquoted name by an
    // earlier version are taken over under the canonical name.
    ColumnRows Rows(const QString& tableName) const;

    // Stores a new row (its TableName made canonical) and sets row.ID to the
    // ID the store assigned.
    void Append(ColumnConfig& row) const;

    // Writes every field of a stored row (matched by ID) back to the store.
    // A row without an ID, or whose ID is no longer stored, is an error.
    void Update(const ColumnConfig& row) const;

    // Deletes all rows of one table; other tables' rows stay.
    void DeleteTable(const QString& tableName) const;

    // ColumnRowWriter: the page generators' write-backs go to the store.
    void StoreRow(const ColumnConfig& row) override;
    // A run's write-back, in a transaction of its own that takes the write
    // lock at once (see WriteChanges).
    bool StoreChange(const ColumnConfig& asRead, const ColumnConfig& changed) override;

    // Writes the fields in which `changed` differs from `asRead`, and only
    // while the stored row still holds every value of `asRead`: an edit made
    // meanwhile by the grid or another program is never undone. Returns false,
    // writing nothing, when the row was changed meanwhile; a row deleted
    // meanwhile (the table's history cleared) is an error, as for Update. Run it
    // inside an immediate transaction, so that nothing can change the row
    // between the check and the write.
    bool WriteChanges(const ColumnConfig& asRead, const ColumnConfig& changed) const;

    // Grid rules, applied to the grid's rows as the user checks or unchecks a
    // box in row `index`. Each sets the edited flag, applies its rule, stores
    // every row whose values changed in one transaction, and only then
    // updates `rows` -- a failed write leaves both the store and `rows` as
    // they were. Returns the indexes of the rows that changed.
    //
    // List_FixOut and List_Out exclude each other: checking one clears the
    // other in the same row; unchecking changes nothing else.
    QList<int> SetListFixOut(ColumnRows& rows, int index, bool checked) const;
    QList<int> SetListOut(ColumnRows& rows, int index, bool checked) const;
    // Validate_NotRepeat is held by at most one row of a table: checking it
    // sets it on the row with that row's ID and clears it on every other row.
    QList<int> SetValidateNotRepeat(ColumnRows& rows, int index, bool checked) const;

    QSqlDatabase database() const;

private:
    ColumnRows rowsStoredAs(const QString& storedName) const;
    QList<int> storeChanged(ColumnRows& rows, const ColumnRows& edited) const;

    QString connectionName_;
};
