#include "core/generator/TableSync.h"

#include "core/db/Sql.h"
#include "core/generator/Naming.h"
#include "core/generator/TableReader.h"

#include <QHash>

namespace {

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

QStringList TableSyncChanges::Lines() const
{
    QStringList lines;
    for (const auto& [name, type] : Added)
        lines << QStringLiteral("+ %1 %2").arg(name, type);
    for (const QString& name : Removed)
        lines << QStringLiteral("- %1").arg(name);
    for (const ColumnTypeChange& c : TypeChanged)
        lines << QStringLiteral("~ %1 %2 -> %3").arg(c.Name, c.OldType, c.NewType);
    return lines;
}

QString SyncQuestionText(const QString& table, const TableSyncChanges& changes)
{
    auto line = [](const QString& label, const QStringList& items) {
        if (items.isEmpty())
            return QString();
        QString text = label + QStringLiteral(": ") + items.mid(0, kSyncListLimit).join(QStringLiteral(", "));
        if (items.size() > kSyncListLimit)
            text += QStringLiteral(", … (共 %1 列)").arg(items.size());
        return text + QLatin1Char('\n');
    };
    QStringList added, changed;
    for (const auto& [name, type] : changes.Added)
        added << QStringLiteral("%1 (%2)").arg(name, type);
    for (const ColumnTypeChange& c : changes.TypeChanged)
        changed << QStringLiteral("%1 (%2 -> %3)").arg(c.Name, c.OldType, c.NewType);
    return QStringLiteral("表 %1 的结构有以下变化:\n").arg(table) + line(QStringLiteral("新增"), added)
        + line(QStringLiteral("删除"), changes.Removed) + line(QStringLiteral("类型变化"), changed)
        + QStringLiteral("\n是否同步表结构? 保留的列的配置不变.");
}

TableSyncPlan MergeTableColumns(const QString& table, const ColumnRows& stored, const ColumnRows& fresh)
{
    TableSyncPlan plan;
    plan.Table = table;
    plan.Stored = stored;

    // The first stored row of a name is the one kept; a second row of the
    // same name (only a hand-edited store has one) goes as removed.
    QHash<QString, qsizetype> byName;
    for (qsizetype i = stored.size() - 1; i >= 0; --i)
        byName.insert(AsciiUpper(stored[i].FieldName), i);
    QList<bool> kept(stored.size(), false);

    for (const ColumnConfig& column : fresh) {
        const QString name = AsciiUpper(column.FieldName);
        const auto it = byName.constFind(name);
        if (it == byName.constEnd() || kept[*it]) {
            plan.Merged << column;
            plan.Changes.Added << qMakePair(name, column.FieldType);
            continue;
        }
        kept[*it] = true;
        ColumnConfig row = stored[*it];
        if (row.FieldType != column.FieldType)
            plan.Changes.TypeChanged << ColumnTypeChange{name, row.FieldType, column.FieldType};
        row.FieldType = column.FieldType;
        if (row.Title.isEmpty())
            row.Title = column.Title;
        plan.Merged << row;
    }
    for (qsizetype i = 0; i < stored.size(); ++i)
        if (!kept[i])
            plan.Changes.Removed << AsciiUpper(stored[i].FieldName);
    for (ColumnConfig& row : plan.Merged)
        row.TableName = table;
    return plan;
}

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
