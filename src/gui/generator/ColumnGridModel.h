#pragma once
// The configuration grid's model: one grid row per ColumnConfig row of the
// generator window, one grid column per option, grouped in bands.
//
// The rows belong to the window (the same list the table reader fills and the
// generators read); they always hold what is stored. An edit is kept aside as
// the pending edit of its row and stored when the grid leaves that row
// (StorePendingEdit), before a read and before a run. A store error reverts
// the pending edit, so the grid shows what is stored again.
//
// Checking one of the coupled options applies its rule through the column
// store at once (List_FixOut / List_Out exclude each other in a row; at most
// one row holds Validate_NotRepeat); the pending edit is stored first.
//
// Boolean options answer Qt::CheckStateRole and show no text; the band 字段
// (Field, FieldName, FieldType) is read-only.

#include "core/generator/ColumnConfig.h"
#include "core/generator/ColumnStore.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ColumnGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Grid columns, left to right.
    enum Column {
        ColField,
        ColFieldName,
        ColFieldType,
        ColTitle,
        ColSearch,
        ColImport,
        ColExport,
        ColNotRepeat,
        ColNotNull,
        ColLength,
        ColEmail,
        ColListFixOut,
        ColListOut,
        ColEditOut,
        ColumnCount
    };

    struct Band {
        QString caption;
        int first; // first and last grid column of the band
        int last;
    };
    // 字段, 基本信息, 验证 Hibernate Validtor, JSP配置(list.jsp), JSP配置(edit.jsp).
    static const QList<Band>& Bands();
    static int BandOf(int column);
    // The band 字段: fixed at the left edge, read-only.
    static constexpr int FixedColumns = 3;
    // The bands that detail mode hides: the four right of 字段 (from this
    // column to the last).
    static constexpr int FirstDetailHiddenColumn = ColTitle;

    static QString Caption(int column);
    static bool IsBoolean(int column);
    static bool IsReadOnly(int column) { return column < FixedColumns; }
    // Titles are stored as text of up to this many characters.
    static constexpr int MaxTitleLength = 255;

    ColumnGridModel(ColumnRows& rows, ColumnStore store, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The rows were replaced, appended to or cleared by someone else (a read,
    // a clear, a run's write-backs): any pending edit is dropped.
    void RowsReplaced();
    // Values of the rows changed in place (a run's write-backs).
    void RowsUpdated();

    bool HasPendingEdit() const { return pendingRow_.has_value(); }
    int PendingRow() const { return pendingRow_ ? pendingIndex_ : -1; }
    // Stores the pending edit, if any. On a store error the edit is dropped
    // (the grid shows the stored row again) and the AppError propagates.
    void StorePendingEdit();

    // Runs around a grid rule, for the hourglass and a grid that does not
    // repaint meanwhile; both may be left empty.
    std::function<void()> BeginRule;
    std::function<void()> EndRule;

private:
    bool setCheck(int row, int column, bool checked);
    bool editRow(int row, const std::function<void(ColumnConfig&)>& edit);
    void rowChanged(int row);

    ColumnRows& rows_;
    ColumnStore store_;
    int pendingIndex_ = -1;
    std::optional<ColumnConfig> pendingRow_;
};
