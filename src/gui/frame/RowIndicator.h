#pragma once
// Row numbers in a grid's indicator column (the vertical header of a table
// view): each row shows its position among the displayed rows, counting from
// 1, whatever the order of the underlying data (also after sorting); hidden
// rows are not counted. The indicator header (the corner cell) is an empty
// button-like cell.

#include <QHeaderView>
#include <QStyleOptionHeader>

class QPainter;
class QTableView;

// Draws one indicator cell like a column header in its normal state, with
// `text` centred on one line in the window-text colour, one pixel inside the
// cell. A row cell (`rowCell`) has no top border; the header cell has all four.
void PaintRowIndicator(QPainter* painter, const QWidget* widget, const QRect& bounds, const QString& text,
                       bool rowCell);

class RowIndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit RowIndicatorHeader(QWidget* parent = nullptr);
    // The number shown for the row at `logicalIndex`.
    int DisplayNumber(int logicalIndex) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

// Gives `view` numbered row indicators and an empty corner cell.
void InstallRowIndicator(QTableView* view);
