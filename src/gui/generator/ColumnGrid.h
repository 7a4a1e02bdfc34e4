#pragma once
// The configuration grid: a table view over ColumnGridModel with
// - a two-row header, the band captions above the column captions;
// - the band 字段 fixed at the left edge while the grid scrolls sideways (an
//   overlaid view that shares the model and the selection);
// - check boxes that toggle with one click anywhere in the cell or with Space;
// - Enter and Tab moving to the next cell;
// - 1-based row numbers in the row indicator;
// - the pending edit stored when the current row changes.

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

class ColumnGridModel;

// The two-row header: each section paints its part of its band's caption
// cell above its own caption, so a band reads as one cell over its columns.
class BandedHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit BandedHeader(QWidget* parent = nullptr);
    // The band captions shown, left to right (hidden bands left out).
    QStringList ShownBands() const;
    // The rectangle of band `band` in viewport coordinates (empty if hidden).
    QRect BandRect(int band) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

// Check boxes centred in their cells; one click anywhere in the cell or Space
// toggles them. Text cells edit in a line edit (titles up to 255 characters,
// lengths as whole numbers or empty).
class ColumnGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool eventFilter(QObject* editor, QEvent* event) override;

    static bool Toggle(QAbstractItemModel* model, const QModelIndex& index);
};

class ColumnGrid : public QTableView {
    Q_OBJECT
public:
    explicit ColumnGrid(ColumnGridModel* model, QWidget* parent = nullptr);

    ColumnGridModel* gridModel() const { return model_; }
    // The view that holds the band 字段 over the left edge.
    QTableView* FixedView() const { return fixed_; }
    BandedHeader* Header() const { return header_; }

    // Shows or hides the four right-hand bands (hidden in detail mode).
    void SetDetailMode(bool detail);
    bool IsDetailMode() const { return detail_; }

    // Closes an open editor, keeping what was typed as the pending edit.
    void CommitOpenEditor();
    // Moves to the first row, keeping the column.
    void GoToFirstRow();

    // Keeps the cell clear of the fixed band.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void placeFixedView();
    void syncFixedColumns();
    int fixedWidth() const;

    ColumnGridModel* model_;
    QTableView* fixed_;
    BandedHeader* header_;
    bool detail_ = false;
};
