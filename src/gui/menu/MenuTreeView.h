#pragma once
// The look of the menu tree: whole-row selection in light blue, cream and
// white rows, grid lines in both directions, 宋体 12 px (with CJK fallbacks),
// the flag columns as centred check boxes, marked entries in grey italics.

#include <QTreeView>

class MenuTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit MenuTreeView(QWidget* parent = nullptr);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
