/*
 * Gives the menu tree its look. The constructor sets row-wise single selection and no in-place
 * editing, and installs the font, palette, header settings and a delegate. The delegate draws flag
 * cells as a lone centred check box and sets marked entries (MenuTreeModel::MarkRole) in italics.
 * drawRow paints the grid lines over the standard row painting.
 */
#include "gui/menu/MenuTreeView.h"

#include "gui/menu/MenuTreeModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

const QColor kCream(0xff, 0xf8, 0xe1);
const QColor kSelected(0xc4, 0xdf, 0xfb);
const QColor kGrid(0xd8, 0xd8, 0xd8);

class MenuTreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // Cells the model gives a check state, the flag columns, take this path; all others paint
        // normally.
        if (opt.features & QStyleOptionViewItem::HasCheckIndicator) {
            // The check box alone, in the middle of the cell.
            const Qt::CheckState state = opt.checkState;
            QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
            // The indicator's size, asked while the option still has one (the
            // style answers an empty rectangle for an item without it).
            const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
            // With the check feature and text cleared, the base control draws only background and
            // selection, so the indicator isn't also drawn at its usual left place.
            opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
            opt.text.clear();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
            QStyleOptionViewItem check = opt;
            // Example: a 13-pixel box in a cell spanning x 0 to 63 has its centre moved to x 31,
            // so it spans 25 to 37.
            check.rect = QRect(QPoint(0, 0), box.size());
            check.rect.moveCenter(option.rect.center());
            // Focus is dropped so no focus frame surrounds the small indicator; On or Off comes
            // from the check state read before the feature was cleared.
            check.state =
                (opt.state & ~QStyle::State_HasFocus) | (state == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
            style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, opt.widget);
        } else {
            QStyledItemDelegate::paint(painter, opt, index);
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Together with the grey foreground from the model, marked entries show in grey italics.
        if (index.data(MenuTreeModel::MarkRole).toBool())
            option->font.setItalic(true);
    }
};

} // namespace

MenuTreeView::MenuTreeView(QWidget* parent) : QTreeView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No edit triggers: the tree never edits in place.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    // All rows have one font and height, so the view can skip measuring each row.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setItemDelegate(new MenuTreeDelegate(this));

    QFont f;
    // Families are tried in this order; the later ones cover systems without 宋体.
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("NSimSun"),
                   QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Serif CJK SC"),
                   QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPixelSize(12);
    setFont(f);

    QPalette p = palette();
    // The same colours in every group keep selection and row colours unchanged when the window
    // loses focus.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Base, Qt::white);
        p.setColor(g, QPalette::AlternateBase, kCream);
        p.setColor(g, QPalette::Highlight, kSelected);
        p.setColor(g, QPalette::HighlightedText, Qt::black);
    }
    // Disabled text stays readable grey; the editor disables the tree while an entry is being
    // edited.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x70, 0x70, 0x70));
    setPalette(p);

    header()->setDefaultAlignment(Qt::AlignCenter);
    // No stretching, so the widths the editor sets at start stay as set.
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(40);
}

// Grid lines: one under the whole row (the branch area included) and one at
// the right edge of every column.
void MenuTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The grid is drawn after the base painting so the lines lie over the cell backgrounds.
    QTreeView::drawRow(painter, option, index);
    painter->save();
    painter->setPen(kGrid);
    const QRect r = option.rect;
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    for (int c = 0; c < header()->count(); ++c) {
        // columnViewportPosition already includes horizontal scrolling; the -1 keeps the line
        // inside the column.
        const int x = columnViewportPosition(c) + columnWidth(c) - 1;
        painter->drawLine(x, r.top(), x, r.bottom());
    }
    painter->restore();
}
