#pragma once
// One row of sys_column: the generation options of one table column.
// Rows of one table are always handled in stored order (the Oracle column order).

#include <QList>
#include <QString>

#include <optional>

struct ColumnConfig {
    qint64 ID = 0;     // assigned by the store; 0 for rows not stored
    QString TableName; // the table name exactly as entered
    QString FieldName; // column name, lower-cased
    QString FieldType; // Oracle data type as the catalogue gives it
    bool Field = false;
    QString Title; // column comment or empty
    bool Import = false;
    bool Export = false;
    bool Search = false;
    bool Validate_NotRepeat = false;
    bool Validate_NotNull = false;
    std::optional<int> Validate_Length; // may be unset (NULL in the store)
    bool Validate_Email = false;
    bool List_Out = false;
    bool List_FixOut = false;
    bool Edit_Out = false;
};

using ColumnRows = QList<ColumnConfig>;

// Where generators store the option they write back to a row (the list and
// form pages clear List_Out of fixed columns). The column store implements it
// over sys_column; in-memory runs apply it to their own rows.
class ColumnRowWriter {
public:
    virtual ~ColumnRowWriter() = default;
    // Stores `row` (matched by its ID, or by its position for unstored rows).
    virtual void StoreRow(const ColumnConfig& row) = 0;
    // A run's write-back of a stored row: `asRead` is the row as the run
    // found it (or as its last write-back left it), `changed` the row now.
    // A writer over a shared store writes only the fields that differ, and
    // only while the stored row still holds `asRead`; it returns false and
    // leaves the row alone when the row was changed meanwhile. Writers of
    // rows no one else changes simply store `changed`.
    virtual bool StoreChange(const ColumnConfig& asRead, const ColumnConfig& changed)
    {
        (void)asRead;
        StoreRow(changed);
        return true;
    }
};

// Whether two rows hold the same values in every field, ID and TableName included.
bool SameColumnValues(const ColumnConfig& a, const ColumnConfig& b);

// The role a column plays by its name. Names compare upper-cased, touching
// only the ASCII letters ("id" and "Id" are the key, "ＩＤ" is not): ID is the
// entity key, DELFLAG the delete flag, ROWTIME and ROWVER the row's time
// stamp and version. These four are the system columns.
enum class ColumnRole { Other, Id, Delflag, RowTime, RowVer };
ColumnRole ColumnRoleOf(const QString& columnName);
inline bool IsIdColumn(const QString& columnName)
{
    return ColumnRoleOf(columnName) == ColumnRole::Id;
}
// System columns get no import, export, search, grid or edit option on the
// first read.
inline bool IsSystemColumn(const QString& columnName)
{
    return ColumnRoleOf(columnName) != ColumnRole::Other;
}

// Java type of the key of a table with an ID column, from that column's
// Oracle type: "BigDecimal" for NUMBER, "String" for any other (exact case).
QString KeyJavaTypeOf(const QString& fieldType);

// Oracle data type -> Java type, exact-case comparison.
QString JavaTypeOf(const QString& fieldType);       // master mode
QString DetailJavaTypeOf(const QString& fieldType); // detail mode
