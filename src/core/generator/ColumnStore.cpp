/*
 * Builds the insert and update statements of sys_column from one field list, converts ColumnConfig
 * rows to bound values and back, and runs every statement on the named connection. Rows reads one
 * table by its canonical name, taking over rows found under another spelling of an unquoted name.
 * Append and Update write whole rows. WriteChanges writes only the differing fields, and only
 * while the stored row still matches what the run read. The grid rules change copies of the rows,
 * store the changed ones in one transaction and copy them into the caller's list only after the
 * commit.
 */
#include "ColumnStore.h"

#include "core/base/AppError.h"
#include "core/generator/Naming.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace {

// Bound parameter names are the field names, so the insert and update
// statements and rowBinds() stay in step.
const char* const kFields[] = {
    "FieldName",        "FieldType",       "Field",          "Title",
    "Import",           "Export",          "Search",         "Validate_NotRepeat",
    "Validate_NotNull", "Validate_Length", "Validate_Email", "List_Out",
    "List_FixOut",      "Edit_Out",        "TableName",
};

// Column list and ":name" parameters come from kFields in the same order, for example "insert into
// sys_column (FieldName, …, TableName) values (:FieldName, …, :TableName)". ID is left out so that
// the store assigns it.
QString insertStatement()
{
    QStringList names, params;
    for (const char* f : kFields) {
        names << QString::fromLatin1(f);
        params << QLatin1Char(':') + QString::fromLatin1(f);
    }
    return QStringLiteral("insert into sys_column (%1) values (%2)")
        .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// Sets every field as "F = :F" and matches the row by :ID. rowBinds does not supply :ID, so
// callers add it themselves, as Update does.
QString updateStatement()
{
    QStringList sets;
    for (const char* f : kFields)
        sets << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(f));
    return QStringLiteral("update sys_column set %1 where ID = :ID").arg(sets.join(QStringLiteral(", ")));
}

// Booleans are stored as INTEGER 0/1.
QVariant flag(bool b)
{
    return QVariant(b ? 1 : 0);
}

// Supplies one value for each kFields name. An unset Validate_Length is bound as a null Int
// variant, so the column receives NULL rather than 0.
QVariantMap rowBinds(const ColumnConfig& r)
{
    return {
        {QStringLiteral("FieldName"), r.FieldName},
        {QStringLiteral("FieldType"), r.FieldType},
        {QStringLiteral("Field"), flag(r.Field)},
        {QStringLiteral("Title"), r.Title},
        {QStringLiteral("Import"), flag(r.Import)},
        {QStringLiteral("Export"), flag(r.Export)},
        {QStringLiteral("Search"), flag(r.Search)},
        {QStringLiteral("Validate_NotRepeat"), flag(r.Validate_NotRepeat)},
        {QStringLiteral("Validate_NotNull"), flag(r.Validate_NotNull)},
        {QStringLiteral("Validate_Length"),
         r.Validate_Length ? QVariant(*r.Validate_Length) : QVariant(QMetaType(QMetaType::Int))},
        {QStringLiteral("Validate_Email"), flag(r.Validate_Email)},
        {QStringLiteral("List_Out"), flag(r.List_Out)},
        {QStringLiteral("List_FixOut"), flag(r.List_FixOut)},
        {QStringLiteral("Edit_Out"), flag(r.Edit_Out)},
        {QStringLiteral("TableName"), r.TableName},
    };
}

// Reads one row; field lookup by name is case-insensitive, so a delivered
// store whose columns are spelled differently still reads. Flags stored as
// text ("True"/"False") read as well as 0/1.
ColumnConfig readRow(const QSqlQuery& q)
{
    const QSqlRecord rec = q.record();
    auto v = [&](const char* name) { return rec.value(QString::fromLatin1(name)); };
    ColumnConfig r;
    r.ID = v("ID").toLongLong();
    r.TableName = v("TableName").toString();
    r.FieldName = v("FieldName").toString();
    r.FieldType = v("FieldType").toString();
    r.Field = v("Field").toBool();
    r.Title = v("Title").toString();
    r.Import = v("Import").toBool();
    r.Export = v("Export").toBool();
    r.Search = v("Search").toBool();
    r.Validate_NotRepeat = v("Validate_NotRepeat").toBool();
    r.Validate_NotNull = v("Validate_NotNull").toBool();
    // A NULL length leaves ok false. So does text that toInt cannot parse. In both cases
    // Validate_Length stays unset; a stored 0 reads as 0.
    const QVariant length = v("Validate_Length");
    bool ok = false;
    const int n = length.isNull() ? 0 : length.toInt(&ok);
    if (ok)
        r.Validate_Length = n;
    r.Validate_Email = v("Validate_Email").toBool();
    r.List_Out = v("List_Out").toBool();
    r.List_FixOut = v("List_FixOut").toBool();
    r.Edit_Out = v("Edit_Out").toBool();
    return r;
}

// The message reports the 1-based row number and the row count: index 3 of 3 rows shows 4 and 3.
void checkIndex(const ColumnRows& rows, int index)
{
    if (index < 0 || index >= rows.size())
        throw AppError(QStringLiteral("行号 %1 不存在 (共 %2 行).").arg(index + 1).arg(rows.size()));
}

} // namespace

ColumnStore::ColumnStore(QString connectionName) : connectionName_(std::move(connectionName)) { }

// Throws when no connection of that name is registered. It passes open=false, so the lookup itself
// never opens the connection.
QSqlDatabase ColumnStore::database() const
{
    if (!QSqlDatabase::contains(connectionName_))
        throw AppError(QStringLiteral("本地数据库连接 %1 不存在.").arg(connectionName_));
    return QSqlDatabase::database(connectionName_, false);
}

// Only a name that both starts and ends with a double quote is kept verbatim: "t_user" in quotes
// stays as entered, while t_user becomes T_USER. A lone quote character is shorter than 2, so it
// is upper-cased like any other name.
QString CanonicalTableName(const QString& entered)
{
    if (entered.size() >= 2 && entered.startsWith(QLatin1Char('"')) && entered.endsWith(QLatin1Char('"')))
        return entered;
    return AsciiUpper(entered);
}

ColumnRows ColumnStore::rowsStoredAs(const QString& storedName) const
{
    QSqlQuery q = Exec(database(), QStringLiteral("select * from sys_column where tablename = :tname order by ID"),
                       {{QStringLiteral("tname"), storedName}});
    ColumnRows rows;
    while (q.next())
        rows.append(readRow(q));
    CheckFetched(q);
    return rows;
}

ColumnRows ColumnStore::Rows(const QString& tableName) const
{
    const QString key = CanonicalTableName(tableName);
    ColumnRows rows = rowsStoredAs(key);
    // A quoted name has only one spelling, so no takeover is tried for it.
    if (!rows.isEmpty() || key.startsWith(QLatin1Char('"')))
        return rows;
    // Rows an earlier version stored under another spelling of the same
    // unquoted name ("t_user"): the most recently stored set is taken over
    // under the upper-cased name, so the options set there are not lost.
    QSqlQuery q = Exec(database(),
                       QStringLiteral("select TableName from sys_column where upper(TableName) = :key and "
                                      "TableName <> :key and substr(TableName, 1, 1) <> '\"' order by ID desc limit 1"),
                       {{QStringLiteral("key"), key}});
    // No other spelling exists, so the empty result stands.
    if (!q.next()) {
        CheckFetched(q);
        return rows;
    }
    const QString spelling = q.value(0).toString();
    // Ends the select before the update runs on the same connection.
    q.finish();
    // Renames every row of that spelling, not just the newest ones. Afterwards the rows are read
    // back under the canonical name.
    try {
        Exec(database(), QStringLiteral("update sys_column set TableName = :key where TableName = :spelling"),
             {{QStringLiteral("key"), key}, {QStringLiteral("spelling"), spelling}});
    } catch (const AppError&) {
        return rowsStoredAs(spelling); // a read-only store: read them where they are
    }
    return rowsStoredAs(key);
}

void ColumnStore::Append(ColumnConfig& row) const
{
    // The name is made canonical before the insert, so Rows finds the row under the name it looks
    // up. The caller's row receives the ID the store assigned.
    row.TableName = CanonicalTableName(row.TableName);
    const QSqlQuery q = Exec(database(), insertStatement(), rowBinds(row));
    row.ID = q.lastInsertId().toLongLong();
}

void ColumnStore::Update(const ColumnConfig& row) const
{
    // An ID of 0 or less marks a row that Append never stored.
    if (row.ID <= 0)
        throw AppError(QStringLiteral("字段 \"%1\" 的配置尚未保存, 无法更新.").arg(row.FieldName));
    QVariantMap binds = rowBinds(row);
    binds.insert(QStringLiteral("ID"), row.ID);
    const QSqlQuery q = Exec(database(), updateStatement(), binds);
    // No affected row means no stored row has this ID any more.
    if (q.numRowsAffected() == 0)
        throw AppError(QStringLiteral("字段 \"%1\" 的配置已不在本地数据库中 (可能已清空表历史), 请重新读取表信息.")
                           .arg(row.FieldName));
}

void ColumnStore::DeleteTable(const QString& tableName) const
{
    const QString key = CanonicalTableName(tableName);
    // A quoted name matches only rows stored with exactly that name.
    if (key.startsWith(QLatin1Char('"'))) {
        Exec(database(), QStringLiteral("delete from sys_column where tablename = :tname"),
             {{QStringLiteral("tname"), key}});
        return;
    }
    // Every spelling of an unquoted name is the same table.
    Exec(database(),
         QStringLiteral("delete from sys_column where upper(tablename) = :tname and substr(tablename, 1, 1) <> '\"'"),
         {{QStringLiteral("tname"), key}});
}

void ColumnStore::StoreRow(const ColumnConfig& row)
{
    Update(row);
}

bool ColumnStore::StoreChange(const ColumnConfig& asRead, const ColumnConfig& changed)
{
    // The commit is reached whether WriteChanges stores the row or returns false.
    SqlTransaction transaction(database(), SqlTransaction::Immediate);
    const bool stored = WriteChanges(asRead, changed);
    transaction.commit();
    return stored;
}

bool ColumnStore::WriteChanges(const ColumnConfig& asRead, const ColumnConfig& changed) const
{
    // Both rows must carry the same positive ID; otherwise nothing is compared.
    if (asRead.ID <= 0 || changed.ID != asRead.ID)
        throw AppError(QStringLiteral("字段 \"%1\" 的配置尚未保存, 无法更新.").arg(changed.FieldName));
    const QVariantMap now = rowBinds(changed);
    const QVariantMap before = rowBinds(asRead);
    QStringList sets;
    QVariantMap binds;
    for (const char* f : kFields) {
        const QString name = QString::fromLatin1(f);
        const QVariant a = now.value(name), b = before.value(name);
        // The null check makes an unset length and a length of 0 count as a difference. Only
        // differing fields are set, each bound with its new value.
        if (a.isNull() != b.isNull() || a != b) {
            sets << QStringLiteral("%1 = :%1").arg(name);
            binds.insert(name, now.value(name));
        }
    }
    // The stored row is read back (not compared in SQL), so a delivered
    // store's flags spelled as text compare as the run read them.
    QSqlQuery q = Exec(database(), QStringLiteral("select * from sys_column where ID = :ID"),
                       {{QStringLiteral("ID"), asRead.ID}});
    // The row was deleted since the run read it. This is an error whether or not any field
    // differs.
    if (!q.next()) {
        CheckFetched(q);
        // Deleted meanwhile (the table's history was cleared): the run's rows are gone.
        throw AppError(QStringLiteral("字段 \"%1\" 的配置已不在本地数据库中 (可能已清空表历史), 请重新读取表信息.")
                           .arg(changed.FieldName));
    }
    // With no differences the stored values are not compared, and true is returned even if the row
    // changed meanwhile.
    if (sets.isEmpty())
        return true; // nothing to write, nothing to overwrite
    // Every field must match, ID and TableName included, before anything is written.
    if (!SameColumnValues(readRow(q), asRead))
        return false;
    q.finish();
    binds.insert(QStringLiteral("ID"), asRead.ID);
    Exec(database(), QStringLiteral("update sys_column set %1 where ID = :ID").arg(sets.join(QStringLiteral(", "))),
         binds);
    return true;
}

// Compares rows and edited index by index, over the size of rows. If any Update throws, the commit
// and the copy into rows are skipped, so rows keeps its old values.
QList<int> ColumnStore::storeChanged(ColumnRows& rows, const ColumnRows& edited) const
{
    QList<int> changed;
    for (int i = 0; i < rows.size(); ++i) {
        if (!SameColumnValues(rows[i], edited[i]))
            changed << i;
    }
    if (changed.isEmpty())
        return changed;
    // One transaction: either every changed row is stored or none is.
    SqlTransaction transaction(database());
    for (int i : changed)
        Update(edited[i]);
    transaction.commit();
    rows = edited;
    return changed;
}

// Checking row 2 sets List_FixOut and clears List_Out there. The returned list is [2] only if
// either value actually changed.
QList<int> ColumnStore::SetListFixOut(ColumnRows& rows, int index, bool checked) const
{
    checkIndex(rows, index);
    ColumnRows edited = rows;
    edited[index].List_FixOut = checked;
    if (checked)
        edited[index].List_Out = false;
    return storeChanged(rows, edited);
}

QList<int> ColumnStore::SetListOut(ColumnRows& rows, int index, bool checked) const
{
    checkIndex(rows, index);
    ColumnRows edited = rows;
    edited[index].List_Out = checked;
    if (checked)
        edited[index].List_FixOut = false;
    return storeChanged(rows, edited);
}

// Checking clears the flag on every row except `index` and rows sharing its positive ID; an
// unstored row (ID 0) keeps it alone. Unchecking touches only that row.
QList<int> ColumnStore::SetValidateNotRepeat(ColumnRows& rows, int index, bool checked) const
{
    checkIndex(rows, index);
    ColumnRows edited = rows;
    edited[index].Validate_NotRepeat = checked;
    if (checked) {
        const qint64 id = edited[index].ID;
        for (int i = 0; i < edited.size(); ++i)
            edited[i].Validate_NotRepeat = (i == index) || (id > 0 && edited[i].ID == id);
    }
    return storeChanged(rows, edited);
}
