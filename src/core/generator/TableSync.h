#pragma once
// Picking up a changed Oracle table without losing the user's column options
// (同步表结构): the catalogue's current columns are matched with the stored
// rows by upper-cased column name.
//   - a column in both keeps every option the user can edit (Title, the check
//     boxes, 长度); its FieldType becomes the catalogue's type, and an empty
//     Title takes the column's comment;
//   - a new column gets the row a first read would give it;
//   - a stored row whose column is gone is removed;
//   - the rows end in the catalogue's column order.
// TableReader::PlanSync reads and matches (nothing is written), ApplySync
// writes a plan in one transaction; see TableReader.h.

#include "core/generator/ColumnConfig.h"

#include <QList>
#include <QString>
#include <QStringList>

// Column names are upper-cased, as the key chooser lists them.
struct ColumnTypeChange {
    QString Name;
    QString OldType;
    QString NewType;
};

struct TableSyncChanges {
    QList<QPair<QString, QString>> Added; // name, catalogue type, in column order
    QStringList Removed;                  // in stored order
    QList<ColumnTypeChange> TypeChanged;  // in column order

    bool IsEmpty() const { return Added.isEmpty() && Removed.isEmpty() && TypeChanged.isEmpty(); }
    // "+ NAME TYPE", "- NAME", "~ NAME OLD -> NEW": added, removed, changed.
    QStringList Lines() const;
};

struct TableSyncPlan {
    QString Table;     // the table name as entered
    ColumnRows Stored; // the stored rows the plan was made from (empty: first read)
    ColumnRows Merged; // the rows after the sync, in column order; new rows have ID 0
    TableSyncChanges Changes;
};

// Matches the stored rows of a table with the rows a first read would make
// from the catalogue now (`fresh`, in column order).
TableSyncPlan MergeTableColumns(const QString& table, const ColumnRows& stored, const ColumnRows& fresh);

// The question asked before a sync of `table` is written: a first line naming
// the table, then one line per kind of change -- "新增: NAME (TYPE), ...",
// "删除: NAME, ...", "类型变化: NAME (OLD -> NEW), ..." (kinds without changes
// left out; a list longer than kSyncListLimit names ends in "… (共 N 列)") --
// and the question itself.
QString SyncQuestionText(const QString& table, const TableSyncChanges& changes);
inline constexpr int kSyncListLimit = 10;
inline const QString kSyncCaption = QStringLiteral("提示");
inline const QString kSyncUnchangedText = QStringLiteral("表结构没有变化.");
inline const QString kSyncDoneStatus = QStringLiteral("同步完成.");

// %1: the reason, %2: the table name.
inline const QString kNotSyncedText = QStringLiteral("%1 (表 %2 的列配置未改变, 请重新同步表结构.)");
// %1: the owner (key User of section System), %2: the table name. A sync
// that finds no column of the table in the catalogue (the table is gone,
// renamed or owned by another user) is refused: removing every stored row
// would throw the user's options away.
inline const QString kTableNotFoundText =
    QStringLiteral("用户 %1 下找不到表 %2 的列 (表不存在或用户不对), 列配置未改变.");
inline const QString kChangedMeanwhileText = QStringLiteral("同步期间本地列配置已被修改");
