#include "core/generator/TableReader.h"

#include "core/base/AppError.h"
#include "core/db/Sql.h"
#include "core/generator/Naming.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

template <typename F>
void call(const std::function<F>& f, auto&&... args)
{
    if (f)
        f(std::forward<decltype(args)>(args)...);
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

TableReader::TableReader(GenerationSettings& settings, KeyState& key, RunState& run, ColumnRows& rows,
                         SettingsFile settingsFile, ColumnStore store, QString targetConnection)
    : settings_(settings), key_(key), run_(run), rows_(rows), settingsFile_(std::move(settingsFile)),
      store_(std::move(store)), targetConnection_(std::move(targetConnection))
{
}

QSqlDatabase TableReader::target() const
{
    return OpenTarget(targetConnection_);
}

QString NoPidWarning(const QString& mode, const ColumnRows& rows, const QString& table)
{
    if (mode != kDetailMode || rows.isEmpty())
        return {};
    for (const ColumnConfig& row : rows) {
        if (row.FieldName.compare(QLatin1String("PID"), Qt::CaseInsensitive) == 0)
            return {};
    }
    return kNoPidWarning.arg(table);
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
    try {
        rows_ = store_.Rows(settings_.FEditTable);
    } catch (const AppError& e) {
        throw ELocalStoreError(e.message());
    }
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
    const QString noPid = NoPidWarning(settings_.FEditType, rows_, settings_.FEditTable);
    call(callbacks.SetStatus, noPid.isEmpty() ? kReadDoneStatus : kNoPidStatus.arg(noPid));
    SaveCodeSettings(settingsFile_, settings_);
}

void TableReader::ReadTableColumns(const QString& owner, const QString& table)
{
    key_.KeyList.clear();
    ColumnRows fresh = catalogueRows(owner, table);
    storeFirstRead(table, fresh);
    rows_ = fresh;
    DeriveKeyState(rows_, key_);
    call(callbacks.RowsChanged);
}

ColumnRows TableReader::catalogueRows(const QString& owner, const QString& table)
{
    // All catalogue rows are fetched first: the progress maximum needs their
    // number, and the comment lookups then run on a connection that has no
    // open result.
    QList<TableReader::CatalogueRow> columns;
    {
        QSqlQuery q = Exec(target(), kCatalogueColumnsStatement,
                           {{QStringLiteral("owner"), owner}, {QStringLiteral("tname"), table}});
        while (q.next()) {
            const QSqlRecord rec = q.record();
            TableReader::CatalogueRow c;
            c.name = rec.value(QStringLiteral("COLUMN_NAME")).toString();
            c.dataType = rec.value(QStringLiteral("DATA_TYPE")).toString();
            c.charLength = rec.value(QStringLiteral("CHAR_COL_DECL_LENGTH")).toInt(); // null/missing -> 0
            c.nullable = rec.value(QStringLiteral("NULLABLE")).toString();
            columns << c;
        }
        CheckFetched(q);
    }
    call(callbacks.SetProgressMax, int(columns.size()));

    // Every row, comments included, is made before anything is stored: the
    // store is not locked during the Oracle round trips, so a generation
    // run elsewhere can write meanwhile.
    ColumnRows fresh;
    fresh.reserve(columns.size());
    for (int i = 0; i < columns.size(); ++i)
        fresh << catalogueRow(columns[i], i, table);
    return fresh;
}

void TableReader::storeFirstRead(const QString& table, ColumnRows& fresh)
{
    // One short all-or-nothing write. SQLite undoes a whole transaction on
    // some errors (a full disk, an I/O error), so storing row by row and
    // keeping what got in once left a partial set that every later read took
    // for the complete table. Now a failure stores nothing of the table, and
    // the read must simply be repeated. BEGIN IMMEDIATE takes the write lock
    // before the check for rows already stored, so two first reads of the
    // same table (two windows, two processes) cannot both store it: the
    // second finds the first one's rows and shows those.
    QSqlDatabase local = store_.database();
    try {
        SqlTransaction transaction(local, SqlTransaction::Immediate);
        const ColumnRows stored = store_.Rows(table);
        if (!stored.isEmpty()) {
            fresh = stored; // the transaction is rolled back: nothing was written
            return;
        }
        ColumnRows appended = fresh;
        for (ColumnConfig& row : appended)
            store_.Append(row);
        transaction.commit();
        fresh = appended;
    } catch (const AppError& e) {
        throw ELocalStoreError(kNotStoredText.arg(e.message(), table));
    }
}

ColumnConfig TableReader::catalogueRow(const CatalogueRow& c, int index, const QString& table)
{
    // The key state is derived from the finished rows by the caller.
    const bool isIdColumn = IsIdColumn(c.name);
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

    call(callbacks.SetProgressPosition, index + 1);
    call(callbacks.ProcessEvents);
    return row;
}

QString TableReader::ReadColumnComment(const QString& column) const
{
    QSqlQuery q =
        Exec(target(), kColumnCommentStatement,
             {{QStringLiteral("tname"), CanonicalTableName(settings_.FEditTable)}, {QStringLiteral("cname"), column}});
    QString comment;
    while (q.next())
        comment = q.value(0).toString(); // the last row's value; null reads as empty
    CheckFetched(q);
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

// ---------------------------------------------------------------- sync

namespace {

// The stored rows are still those a sync plan was made from.
bool SameRows(const ColumnRows& a, const ColumnRows& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const ColumnConfig& x = a[i];
        const ColumnConfig& y = b[i];
        if (x.ID != y.ID || x.TableName != y.TableName || x.FieldName != y.FieldName || x.FieldType != y.FieldType
            || x.Field != y.Field || x.Title != y.Title || x.Import != y.Import || x.Export != y.Export
            || x.Search != y.Search || x.Validate_NotRepeat != y.Validate_NotRepeat
            || x.Validate_NotNull != y.Validate_NotNull || x.Validate_Length != y.Validate_Length
            || x.Validate_Email != y.Validate_Email || x.List_Out != y.List_Out || x.List_FixOut != y.List_FixOut
            || x.Edit_Out != y.Edit_Out)
            return false;
    }
    return true;
}

} // namespace

TableSyncPlan TableReader::PlanSync(const QString& owner)
{
    const QString table = settings_.FEditTable;
    ColumnRows stored;
    try {
        stored = store_.Rows(table);
    } catch (const AppError& e) {
        throw ELocalStoreError(e.message());
    }
    const ColumnRows fresh = catalogueRows(owner, table);
    if (fresh.isEmpty())
        throw AppError(kTableNotFoundText.arg(owner, table));
    return MergeTableColumns(table, stored, fresh);
}

void TableReader::ApplySync(const TableSyncPlan& plan)
{
    // All or nothing, as a first read: the rows are rewritten in column order
    // (the store keeps a table's rows in ID order), so kept rows get new IDs.
    // BEGIN IMMEDIATE holds the write lock from the check that the stored rows
    // are still those the plan was made from until the commit.
    ColumnRows written = plan.Merged;
    try {
        SqlTransaction transaction(store_.database(), SqlTransaction::Immediate);
        if (!SameRows(store_.Rows(plan.Table), plan.Stored))
            throw AppError(kChangedMeanwhileText);
        store_.DeleteTable(plan.Table);
        for (ColumnConfig& row : written) {
            row.ID = 0;
            store_.Append(row);
        }
        transaction.commit();
    } catch (const AppError& e) {
        throw ELocalStoreError(kNotSyncedText.arg(e.message(), plan.Table));
    }
    if (plan.Table == settings_.FEditTable) {
        rows_ = written;
        ResetForTableRead(key_, run_);
        DeriveKeyState(rows_, key_);
        if (callbacks.RowsChanged)
            callbacks.RowsChanged();
    }
}

TableSyncChanges TableReader::SyncTableColumns(const QString& owner, bool dryRun)
{
    const TableSyncPlan plan = PlanSync(owner);
    if (!dryRun && !plan.Changes.IsEmpty())
        ApplySync(plan);
    return plan.Changes;
}
