/*
 * Gives the grid the open plan's parameter rows, holding a local copy in rows_ that stays in step
 * with the plan store. setData, Append and Remove each call the store before they touch rows_, so
 * a store call that fails leaves the copy and the view unchanged. Reset replaces the copy without
 * any store call.
 */
#include "PlanParamModel.h"

#include "gui/frame/MessageBoxes.h"

PlanParamModel::PlanParamModel(TTestPlanStore* store, QObject* parent) : QAbstractTableModel(parent), store_(store) { }

int PlanParamModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so an item's children have no rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

int PlanParamModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant PlanParamModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const TTestPlanParamRow& r = rows_[index.row()];
    // The two text columns answer the display and edit roles the same way, so an editor opens with
    // the stored text. The check column answers only CheckStateRole.
    const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
    switch (index.column()) {
    case ColName:
        return text ? QVariant(r.PARAMNAME) : QVariant();
    case ColValue:
        return text ? QVariant(r.PARAMVALUE) : QVariant();
    case ColAuto:
        return role == Qt::CheckStateRole ? QVariant(r.AUTO ? Qt::Checked : Qt::Unchecked) : QVariant();
    }
    return {};
}

QVariant PlanParamModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColName:
        return QStringLiteral("参数名称");
    case ColValue:
        return QStringLiteral("参数值");
    case ColAuto:
        return QStringLiteral("随后自动增长");
    }
    return {};
}

Qt::ItemFlags PlanParamModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The check column is checkable but not editable, so views toggle it through CheckStateRole,
    // the one role setData accepts for it.
    return index.column() == ColAuto ? base | Qt::ItemIsUserCheckable : base | Qt::ItemIsEditable;
}

bool PlanParamModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rows_.size())
        return false;
    // setData edits a copy, so rows_ keeps its old value unless the store accepts the change.
    TTestPlanParamRow changed = rows_[index.row()];
    if (index.column() == ColAuto && role == Qt::CheckStateRole)
        changed.AUTO = value.toInt() == Qt::Checked;
    else if (index.column() == ColName && role == Qt::EditRole)
        changed.PARAMNAME = value.toString().left(255);
    else if (index.column() == ColValue && role == Qt::EditRole)
        changed.PARAMVALUE = value.toString().left(4000);
    else
        return false;
    // When Guard reports a failure, setData returns false and emits nothing, so the cell shows its
    // previous value again.
    if (!MessageBoxes::Guard([&] { store_->UpdateParam(changed); }))
        return false;
    rows_[index.row()] = changed;
    emit dataChanged(index, index);
    return true;
}

void PlanParamModel::Reset(const QList<TTestPlanParamRow>& rows)
{
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int PlanParamModel::Append(const QString& name, const QString& value, bool autoIncrement)
{
    // The row is stored before the view learns of it, so if AddParam throws, nothing is inserted.
    // The new row goes at the end: with 3 rows, it becomes row 3.
    const TTestPlanParamRow row = store_->AddParam(name.left(255), value.left(4000), autoIncrement);
    const int at = int(rows_.size());
    beginInsertRows({}, at, at);
    rows_ << row;
    endInsertRows();
    return at;
}

void PlanParamModel::Remove(int row)
{
    if (row < 0 || row >= rows_.size())
        return;
    // A row whose ID is 0 makes no store call and is only dropped from the grid. A delete that
    // throws stops before the removal.
    if (rows_[row].ID != 0)
        store_->DeleteParam(rows_[row].ID);
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
}
