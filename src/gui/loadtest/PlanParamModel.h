#pragma once
// The rows of the open plan's parameters for the parameter grid: columns
// 参数名称, 参数值 and the check box column 随后自动增长. Like a data-aware
// grid, every change is stored at once through the plan store (a new row
// with an empty PID until its plan is saved); a store that refuses keeps the
// row as it was and the error goes to the error box.

#include "core/loadtest/TestPlanStore.h"

#include <QAbstractTableModel>

class PlanParamModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColName = 0, ColValue = 1, ColAuto = 2 };

    PlanParamModel(TTestPlanStore* store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const QList<TTestPlanParamRow>& Rows() const { return rows_; }
    // Replaces every row (a plan opened, or a save that gave the rows their PID).
    void Reset(const QList<TTestPlanParamRow>& rows);

    // Stores a new row and appends it; returns its row number. Throws AppError.
    int Append(const QString& name, const QString& value, bool autoIncrement);
    // Deletes the row from the store and the grid. Throws AppError.
    void Remove(int row);

private:
    TTestPlanStore* store_;
    QList<TTestPlanParamRow> rows_;
};
