#pragma once
// One row of sys_column: the generation options of one table column.
// Rows of one table are always handled in stored order (the Oracle column order).

#include <QString>
#include <QList>

#include <optional>

struct ColumnConfig {
    qint64 ID = 0;                   // assigned by the store; 0 for rows not stored
    QString TableName;               // the table name exactly as entered
    QString FieldName;               // column name, lower-cased
    QString FieldType;               // Oracle data type as the catalogue gives it
    bool Field = false;
    QString Title;                   // column comment or empty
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
};

// Oracle data type -> Java type, exact-case comparison.
QString JavaTypeOf(const QString& fieldType);        // master mode
QString DetailJavaTypeOf(const QString& fieldType);  // detail mode
