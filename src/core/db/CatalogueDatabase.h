#pragma once
// A SQLite database shaped like the Oracle catalogue, so the program's exact
// Oracle statements run without a server: the demo database of
// `quorvane --demo` and the target database of the tests.
//
// It holds the catalogue views the program reads:
//   ALL_TAB_COLUMNS   (OWNER, TABLE_NAME, COLUMN_NAME, DATA_TYPE, DATA_LENGTH,
//                      DATA_PRECISION, DATA_SCALE, NULLABLE, CHAR_COL_DECL_LENGTH, COLUMN_ID)
//   user_col_comments (TABLE_NAME, COLUMN_NAME, COMMENTS)
//   user_tables       (TABLE_NAME)
//   system_menu       (ID, SID, TYPE, COLID, MENU, URL, ICO, POWER, WRITE, MENUGROUPID,
//                      MENUGROUPNAME, DESCRIPTION, DELFLAG, DIRICO; ID is the key, text
//                      lengths are enforced as Oracle would)
//   v$session         (SID, SERIAL#, USERNAME, PROGRAM, MACHINE, STATUS)
//   v$parameter       (NAME, VALUE)
//   dual              (DUMMY)
// and a to_char(x) SQL function.
//
// Statements go through a thin driver over QSQLITE that smooths the few Oracle
// spellings SQLite cannot parse (identifiers ending in '#', such as serial#) and
// reports result column names in upper case, as Oracle does for unquoted names.
// Everything else - named (:name) and positional (?) binds, numRowsAffected,
// forward-only iteration - is SQLite's own behaviour. Values keep SQLite's
// types (a NUMBER column reads as an integer here) while the Oracle driver
// hands every value over as text: read them with toString()/toInt().
//
// Every function throws AppError with SQLite's text when it fails; other
// statements on it go through db/Sql.h like any others.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

inline const QString InMemoryCatalogue = QStringLiteral(":memory:");

// Opens the catalogue database in `file` (InMemoryCatalogue: a fresh one in
// memory) under `connectionName`; an existing connection of that name is
// closed and replaced. Registers to_char on the SQLite handle. The catalogue
// tables are created when the database has none yet (a new or empty file);
// `created`, when given, tells whether that happened.
QSqlDatabase OpenCatalogueDatabase(const QString& connectionName, const QString& file = InMemoryCatalogue,
                                   bool* created = nullptr);

// Closes and removes the connection (call after every QSqlQuery on it is gone).
void CloseCatalogueDatabase(const QString& connectionName);

// Whether `db` runs on the catalogue database (and not, say, on Oracle).
bool IsCatalogueDatabase(const QSqlDatabase& db);

// One column of a catalogue table. A null QVariant stores SQL NULL.
struct CatalogueColumn {
    QString name;         // COLUMN_NAME, as Oracle stores it (normally upper case)
    QString type;         // DATA_TYPE: "VARCHAR2", "NUMBER", "DATE", ...
    QVariant length;      // DATA_LENGTH
    bool nullable = true; // NULLABLE 'Y' / 'N'
    QVariant comment;     // user_col_comments.COMMENTS (a row is always added)
    QVariant precision;   // DATA_PRECISION
    QVariant scale;       // DATA_SCALE
    QVariant charLength;  // CHAR_COL_DECL_LENGTH; for character types defaults to length
};

// Appends a column to ALL_TAB_COLUMNS with the next COLUMN_ID of that owner's
// table, and its comment row to user_col_comments.
void AddCatalogueColumn(QSqlDatabase db, const QString& owner, const QString& table, const CatalogueColumn& column);

// Shorthand for the common case.
void AddCatalogueColumn(QSqlDatabase db, const QString& owner, const QString& table, const QString& column,
                        const QString& type, int length, bool nullable, const QVariant& comment = QVariant());

// Adds a name to user_tables (the connected user's table list).
void AddUserTable(QSqlDatabase db, const QString& table);

// Adds a row to v$session.
void AddSession(QSqlDatabase db, int sid, const QString& status, const QString& username = QStringLiteral("APP"));

// Sets a row of v$parameter (replacing one of the same name).
void SetParameter(QSqlDatabase db, const QString& name, const QVariant& value);

// Makes the dynamic view `view` ("v$session" or "v$parameter") answer every
// read with Oracle's refusal for a user without the right to it:
// "ORA-00942: table or view does not exist". Its rows are kept aside.
void RefuseCatalogueView(QSqlDatabase db, const QString& view);
