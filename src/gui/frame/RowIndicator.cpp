/*
 * A QHeaderView subclass replaces the table view's vertical header and paints each section through
 * PaintRowIndicator with its number among the shown rows, while an event filter on the view's
 * corner button paints that button with the same routine and no text. The number comes from the
 * section's visual position, so moving or hiding sections renumbers the rows without touching the
 * model.
 */
#include "RowIndicator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QTableView>

void PaintRowIndicator(QPainter* painter, const QWidget* widget, const QRect& bounds, const QString& text, bool rowCell)
{
    painter->save();
    const QPalette pal = widget ? widget->palette() : QApplication::palette();
    painter->fillRect(bounds, pal.color(QPalette::Button));
    // Borders: left, right and bottom always; top only for the header cell.
    painter->setPen(pal.color(QPalette::Mid));
    painter->drawLine(bounds.topLeft(), bounds.bottomLeft());
    painter->drawLine(bounds.topRight(), bounds.bottomRight());
    painter->drawLine(bounds.bottomLeft(), bounds.bottomRight());
    if (!rowCell)
        painter->drawLine(bounds.topLeft(), bounds.topRight());
    painter->setPen(pal.color(QPalette::Light));
    // The light inner left line starts one pixel lower in the header cell, below its top border.
    painter->drawLine(bounds.topLeft() + QPoint(1, rowCell ? 0 : 1), bounds.bottomLeft() + QPoint(1, -1));
    if (!text.isEmpty()) {
        painter->setPen(pal.color(QPalette::WindowText));
        painter->drawText(bounds.adjusted(1, 1, -1, -1), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    painter->restore();
}

RowIndicatorHeader::RowIndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
}

int RowIndicatorHeader::DisplayNumber(int logicalIndex) const
{
    const int visual = visualIndex(logicalIndex);
    if (visual < 0 || isSectionHidden(logicalIndex))
        return 0;
    // Without hidden sections the visual position gives the number; otherwise the shown sections
    // before it are counted: at visual 3 with one of visuals 0 to 2 hidden, the row shows 3.
    if (hiddenSectionCount() == 0)
        return visual + 1;
    int shown = 0;
    for (int v = 0; v < visual; ++v) {
        if (!isSectionHidden(QHeaderView::logicalIndex(v)))
            ++shown;
    }
    return shown + 1;
}

void RowIndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    PaintRowIndicator(painter, this, rect, QString::number(DisplayNumber(logicalIndex)), true);
}

QSize RowIndicatorHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Room for the digits of the row count plus 12, at least 24: 150 rows measure "000", no rows
    // measure one digit.
    const int digits = QString::number(qMax(1, count())).size();
    s.setWidth(qMax(24, fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0'))) + 12));
    return s;
}

namespace {
// The corner cell: an empty header-like button.
class IndicatorCorner : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            auto* w = static_cast<QWidget*>(watched);
            QPainter p(w);
            PaintRowIndicator(&p, w, w->rect(), QString(), false);
            // Swallowing the paint event keeps the button's own drawing from covering this one.
            return true;
        }
        return false;
    }
};
} // namespace

void InstallRowIndicator(QTableView* view)
{
    view->setVerticalHeader(new RowIndicatorHeader(view));
    view->verticalHeader()->setVisible(true);
    // The first button found among the view's children is taken as the corner; the filter is its
    // child and is deleted with it.
    if (auto* corner = view->findChild<QAbstractButton*>())
        corner->installEventFilter(new IndicatorCorner(corner));
}
