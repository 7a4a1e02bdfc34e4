#include "generator/TableReader.h"

#include "frame/AppError.h"
#include "generator/Naming.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

const QString kColumnsStatement = QStringLiteral(
    "select COLUMN_NAME, DATA_TYPE,DATA_LENGTH, DATA_PRECISION, DATA_SCALE, upper(NULLABLE) as NULLABLE, "
    "CHAR_COL_DECL_LENGTH from ALL_TAB_COLUMNS where upper(OWNER) = upper(:owner) and "
    "upper(TABLE_NAME) = upper(:tname) order by COLUMN_ID");

const QString kCommentStatement = QStringLiteral(
    "select comments from user_col_comments b where b.table_name = :tname and b.column_name = :cname");

const QString kID = QStringLiteral("ID");

template <typename F>
void call(const std::function<F>& f, auto&&... args)
{
    if (f)
        f(std::forward<decltype(args)>(args)...);
}

[[noreturn]] void fail(const QSqlQuery& q)
{
    throw AppError(SqlErrorText(q.lastError()));
}

QString javaKeyType(const QString& dataType)
{
    return dataType == QLatin1String("NUMBER") ? QStringLiteral("BigDecimal") : QStringLiteral("String");
}

} // namespace

int LengthRule(int charColDeclLength, const QString& dataType)
{
    if (charColDeclLength != 0)
        return charColDeclLength;
    if (dataType == QLatin1String("NUMBER"))
        return 8;
    if (dataType == QLatin1String("DATE"))
        return 20;
    return 10;
}

bool IsSystemColumn(const QString& columnName)
{
    const QString upper = AsciiUpper(columnName);
    return upper == QLatin1String("ID") || upper == QLatin1String("DELFLAG")
        || upper == QLatin1String("ROWTIME") || upper == QLatin1String("ROWVER");
}

TableReader::TableReader(GenerationSettings& settings, KeyState& key, RunState& run, ColumnRows& rows,
                         SettingsFile settingsFile, ColumnStore store, QString targetConnection)
    : settings_(settings), key_(key), run_(run), rows_(rows), settingsFile_(std::move(settingsFile)),
      store_(std::move(store)), targetConnection_(std::move(targetConnection))
{
}

QSqlDatabase TableReader::target() const
{
    // A closed connection has no message of its own ("Driver not loaded" at
    // best), so say what is wrong and what to do.
    QSqlDatabase db = QSqlDatabase::contains(targetConnection_) ? QSqlDatabase::database(targetConnection_, false)
                                                                 : QSqlDatabase();
    if (!db.isOpen())
        throw AppError(QStringLiteral("未连接到 Oracle 数据库, 请先在数据源设置中连接."));
    return db;
}

void TableReader::ReadFieldsEvent(const QString& OracleUser)
{
    call(callbacks.ShowWait, kReadWaitText);
    ResetForTableRead(key_, run_);
    call(callbacks.SetStatus, kReadingStatus);
    call(callbacks.SetProgressVisible, true);
    call(callbacks.ShowGrid);

    // Reopen the grid's rows on the stored rows of the table.
    call(callbacks.StorePendingEdit);
    rows_.clear();
    call(callbacks.RowsChanged);
    rows_ = store_.Rows(settings_.FEditTable);
    call(callbacks.RowsChanged);

    if (rows_.isEmpty()) {
        ReadTableColumns(OracleUser, settings_.FEditTable);
    } else {
        // Stored rows are shown as stored: nothing is read from the catalogue.
        call(callbacks.SetProgressMax, int(rows_.size()));
        DeriveKeyState(rows_, key_);
        for (int i = 0; i < rows_.size(); ++i)
            call(callbacks.SetProgressPosition, i + 1);
    }

    key_.PanelIDVisible = !key_.isKey;
    call(callbacks.SetProgressVisible, false);
    call(callbacks.SetStatus, kReadDoneStatus);
    SaveCodeSettings(settingsFile_, settings_);
}

void TableReader::ReadTableColumns(const QString& owner, const QString& table)
{
    key_.KeyList.clear();

    // All catalogue rows are fetched first: the progress maximum needs their
    // number, and the comment lookups then run on a connection that has no
    // open result.
    QList<TableReader::CatalogueRow> columns;
    {
        QSqlQuery q(target());
        q.setForwardOnly(true);
        if (!q.prepare(kColumnsStatement))
            fail(q);
        q.bindValue(QStringLiteral(":owner"), owner);
        q.bindValue(QStringLiteral(":tname"), table);
        if (!q.exec())
            fail(q);
        while (q.next()) {
            const QSqlRecord rec = q.record();
            TableReader::CatalogueRow c;
            c.name = rec.value(QStringLiteral("COLUMN_NAME")).toString();
            c.dataType = rec.value(QStringLiteral("DATA_TYPE")).toString();
            c.charLength = rec.value(QStringLiteral("CHAR_COL_DECL_LENGTH")).toInt(); // null/missing -> 0
            c.nullable = rec.value(QStringLiteral("NULLABLE")).toString();
            columns << c;
        }
        if (q.lastError().isValid())
            fail(q);
    }
    call(callbacks.SetProgressMax, int(columns.size()));

    // The rows go to the store in one transaction, which is committed also
    // when a later column fails: rows already stored stay stored, but the
    // store is not synced to disk once per column.
    const int first = int(rows_.size());
    QSqlDatabase local = store_.database();
    const bool inTransaction = local.transaction();
    try {
        for (int i = 0; i < columns.size(); ++i)
            appendCatalogueColumn(columns[i], i, table);
    } catch (...) {
        if (inTransaction && !local.commit())
            storeAgainOneByOne(first);
        throw;
    }
    if (inTransaction && !local.commit()) {
        const QString text = SqlErrorText(local.lastError());
        storeAgainOneByOne(first);
        throw AppError(text);
    }
}

void TableReader::storeAgainOneByOne(int first)
{
    // SQLite undoes the whole transaction on some errors (a full disk, an
    // I/O error), so the rows appended since `first` may be gone from the
    // store while the window still shows them. Store them again one at a
    // time; the window keeps exactly the rows that are stored. The caller
    // reports the error that ended the read.
    QSqlDatabase local = store_.database();
    local.rollback();
    int kept = first;
    try {
        for (; kept < rows_.size(); ++kept) {
            ColumnConfig row = rows_[kept];
            row.ID = 0;
            store_.Append(row);
            rows_[kept] = row;
        }
    } catch (const AppError&) {
        // Still refused: the rows from here on are not stored.
    }
    rows_.resize(kept);
    call(callbacks.RowsChanged);
}

void TableReader::appendCatalogueColumn(const CatalogueRow& c, int index, const QString& table)
{
    const QString upper = AsciiUpper(c.name);
    const bool isIdColumn = upper == kID;
    if (isIdColumn) {
        key_.isKey = true;
        key_.EntityIDType = javaKeyType(c.dataType);
    }
    const bool system = IsSystemColumn(c.name);

    ColumnConfig row;
    row.TableName = table;
    row.FieldName = AsciiLower(c.name);
    row.FieldType = c.dataType;
    row.Field = true;
    row.Title = ReadColumnComment(c.name);
    row.Import = !system;
    row.Export = !system;
    row.Search = !system;
    row.List_Out = !system;
    row.Edit_Out = !system;
    row.Validate_NotRepeat = false;
    row.Validate_Email = false;
    row.List_FixOut = false;
    row.Validate_NotNull = !isIdColumn && AsciiUpper(c.nullable) == QLatin1String("N");
    row.Validate_Length = LengthRule(c.charLength, c.dataType);
    store_.Append(row);
    rows_ << row;
    call(callbacks.RowsChanged);

    call(callbacks.SetProgressPosition, index + 1);
    key_.KeyList << upper;
    call(callbacks.ProcessEvents);
}

QString TableReader::ReadColumnComment(const QString& column) const
{
    QSqlQuery q(target());
    q.setForwardOnly(true);
    if (!q.prepare(kCommentStatement))
        fail(q);
    q.bindValue(QStringLiteral(":tname"), settings_.FEditTable);
    q.bindValue(QStringLiteral(":cname"), column);
    if (!q.exec())
        fail(q);
    QString comment;
    while (q.next())
        comment = q.value(0).toString(); // the last row's value; null reads as empty
    if (q.lastError().isValid())
        fail(q);
    return comment;
}

bool TableReader::ClearDataBaseEvent()
{
    call(callbacks.SetStatus, QString());
    if (!callbacks.ConfirmClear || !callbacks.ConfirmClear())
        return false;
    rows_.clear();
    call(callbacks.RowsChanged);
    store_.DeleteTable(settings_.FEditTable);
    call(callbacks.SetStatus, kClearDoneStatus);
    return true;
}
