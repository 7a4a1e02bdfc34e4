/*
 * Matches the catalogue's current columns against the stored rows by upper-cased name to build a
 * sync plan, then renders the plan's changes as short lines or as the question asked before
 * writing. MergeTableColumns fills both the plan's Merged rows and its Changes. Lines and
 * SyncQuestionText only read Changes.
 */
#include "core/generator/TableSync.h"

#include "core/generator/Naming.h"

#include <QHash>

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
    // Returns empty text for an empty list, so a kind without changes adds no line. With 12 items,
    // only the first 10 (kSyncListLimit) are joined, followed by ", … (共 12 列)".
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
    // Walking backwards lets the earlier index overwrite the later one in the hash. For stored
    // rows A, B, A, the name A maps to 0, so row 2 is never kept and is reported as removed.
    for (qsizetype i = stored.size() - 1; i >= 0; --i)
        byName.insert(AsciiUpper(stored[i].FieldName), i);
    QList<bool> kept(stored.size(), false);

    for (const ColumnConfig& column : fresh) {
        const QString name = AsciiUpper(column.FieldName);
        const auto it = byName.constFind(name);
        // A name the store lacks, or a second catalogue column whose stored row was already taken,
        // becomes a new row.
        if (it == byName.constEnd() || kept[*it]) {
            plan.Merged << column;
            plan.Changes.Added << qMakePair(name, column.FieldType);
            continue;
        }
        kept[*it] = true;
        ColumnConfig row = stored[*it];
        if (row.FieldType != column.FieldType)
            plan.Changes.TypeChanged << ColumnTypeChange{name, row.FieldType, column.FieldType};
        // The type is always taken from the catalogue. Title falls back to the comment only when
        // the stored Title is empty.
        row.FieldType = column.FieldType;
        if (row.Title.isEmpty())
            row.Title = column.Title;
        plan.Merged << row;
    }
    for (qsizetype i = 0; i < stored.size(); ++i)
        if (!kept[i])
            plan.Changes.Removed << AsciiUpper(stored[i].FieldName);
    // A kept row may carry a stored TableName spelled differently, so every merged row is given
    // the name as entered.
    for (ColumnConfig& row : plan.Merged)
        row.TableName = table;
    return plan;
}
