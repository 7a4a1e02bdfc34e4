#pragma once
// The menu table system_menu of the target database: the statements the menu
// editor reads with and the writes it makes, one row identified by its ID.
//
// Every value is bound; a name with quotes or Chinese text is just a value.
// Each write is one statement committed at once (the Oracle connection
// commits every statement; SQLite runs it in its own transaction), so a
// refused write changes nothing. Failures throw AppError with the database's
// own message after a short text that says what failed.

#include "core/menu/MenuEntry.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The first item of the type filter: no filter.
inline const QString AllMenuTypes = QStringLiteral("所有类型");

// The entries' statement for a type filter text: all entries for exactly
// "所有类型", else the entries whose TYPE equals the bound :type.
QString MenuQueryStatement(const QString& types);

// A text column's limit in its own terms: VARCHAR2(n) holds n bytes, and a
// Chinese character takes 3 of them. "最多 50 个字节 (一个汉字占 3 个字节, 最多 16 个汉字)"
QString MenuLengthLimit(int bytes);
// The refusal of a text of `bytes` UTF-8 bytes in a column of `limit` bytes.
QString MenuLengthText(const QString& label, int limit, int bytes);
inline const QString MenuTypesStatement = QStringLiteral("select type from system_menu group by type order by 1");

class MenuTable {
public:
    // `connectionName` names the Qt SQL connection of the target database;
    // it is looked up for every statement.
    explicit MenuTable(QString connectionName = QStringLiteral("UniConnection"));

    // The entries for a type filter text, in the statement's order (by ID, COLID).
    // A table without one of the fourteen columns is an error.
    MenuEntries Open(const QString& types) const;

    // The distinct non-empty types, in the statement's order.
    QStringList Types() const;

    // Writes a new entry. Its ID must be given; numeric columns must hold numbers.
    void Insert(const MenuEntry& entry) const;
    // Writes every column of `entry` to the row whose ID is `id` (the ID the
    // entry had before it was edited, so the ID itself can change too).
    void Update(const QString& id, const MenuEntry& entry) const;
    // Deletes the row whose ID is `id`; its sub-entries stay as they are.
    void Delete(const QString& id) const;
    // The IDs of every entry below the entry `id` (children, their children
    // ...), read from the table; each once, also where SIDs form a cycle.
    QStringList Descendants(const QString& id) const;
    // Deletes the entry `id` and every entry below it, all or nothing.
    // Returns the number of rows deleted.
    int DeleteWithDescendants(const QString& id) const;
    // The greatest ID of the table plus one ("1" for an empty table).
    QString NextId() const;

    QSqlDatabase database() const;

private:
    QString connectionName_;
};
