/*
 * Builds the column configuration grid from three parts. BandedHeader paints each section as a
 * slice of its band's caption above its column caption. ColumnGridDelegate draws centred check
 * boxes and line-edit editors. ColumnGrid is a QTableView that lays a second table view over its
 * left edge for the first FixedColumns columns. The two views share the model and the selection
 * model, keep their vertical scroll bars and the fixed columns' widths in step, and placeFixedView
 * re-places the overlay after each geometry change. The grid also stores the model's pending edit
 * when the current row changes, and hooks the model's BeginRule and EndRule to suspend painting.
 */
#include "ColumnGrid.h"

#include "ColumnGridModel.h"
#include "gui/frame/GridTabKeys.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/frame/RowIndicator.h"
#include "gui/frame/ScreenCursor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>

namespace {

// Both views use this fixed row height, so their rows line up as they scroll together.
constexpr int RowHeight = 24;

// True only for a key press of Return or keypad Enter; other event types are never cast to
// QKeyEvent.
bool isEnterKey(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// ---------------------------------------------------------------- header

BandedHeader::BandedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    // A band's caption is centred over all its columns: repaint every section
    // when one of them changes size.
    connect(this, &QHeaderView::sectionResized, this, [this] { viewport()->update(); });
}

QRect BandedHeader::BandRect(int band) const
{
    const ColumnGridModel::Band& b = ColumnGridModel::Bands().value(band);
    // left and right start at the extremes so the first shown section sets both. Sections at x 100
    // (width 60) and x 160 (width 80) give left 100 and right 240, a rectangle 140 wide and half
    // the header tall. If every column of the band is hidden or beyond count(), left stays INT_MAX
    // and the result is empty.
    int left = INT_MAX;
    int right = INT_MIN;
    for (int c = b.first; c <= b.last && c < count(); ++c) {
        // Hidden sections are skipped, so hiding columns in detail mode narrows a band or removes
        // it.
        if (isSectionHidden(c))
            continue;
        const int x = sectionViewportPosition(c);
        left = qMin(left, x);
        right = qMax(right, x + sectionSize(c));
    }
    if (left == INT_MAX)
        return QRect();
    return QRect(left, 0, right - left, height() / 2);
}

QStringList BandedHeader::ShownBands() const
{
    QStringList shown;
    const auto& bands = ColumnGridModel::Bands();
    for (int i = 0; i < bands.size(); ++i) {
        // A band counts as shown when at least one of its sections is visible, so the list follows
        // SetDetailMode.
        if (!BandRect(i).isEmpty())
            shown << bands[i].caption;
    }
    return shown;
}

void BandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    // Each section is split at half its height, the band part above and the column caption below;
    // sectionSizeFromContents doubles the height to make room for both.
    const int half = rect.height() / 2;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.orientation = Qt::Horizontal;

    // Upper half: this section's slice of its band's cell.
    const int band = ColumnGridModel::BandOf(logicalIndex);
    painter->save();
    // The band cell is drawn at the band's full width but clipped to this section's upper half.
    // Each section of the band draws its own slice, and together the slices form one cell with the
    // caption centred over the whole band.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
    QStyleOptionHeader bandOpt = opt;
    const QRect bandRect = BandRect(band);
    // With an empty band rectangle the cell is only this section's own upper half.
    bandOpt.rect = bandRect.isEmpty() ? QRect(rect.left(), rect.top(), rect.width(), half)
                                      : QRect(bandRect.left(), rect.top(), bandRect.width(), half);
    bandOpt.text = ColumnGridModel::Bands().value(band).caption;
    style()->drawControl(QStyle::CE_Header, &bandOpt, painter, this);
    painter->restore();

    // Lower half: the column caption.
    QStyleOptionHeader colOpt = opt;
    colOpt.rect = QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
    colOpt.section = logicalIndex;
    // Without a model the column caption is empty.
    colOpt.text = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    painter->save();
    painter->setClipRect(colOpt.rect);
    style()->drawControl(QStyle::CE_Header, &colOpt, painter, this);
    painter->restore();
}

QSize BandedHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize s = QHeaderView::sectionSizeFromContents(logicalIndex);
    // Each half is at least one text line plus 8 pixels. With a 16-pixel line and a default height
    // of 20, the half is 24 and the section 48 tall.
    const int line = fontMetrics().height() + 8;
    s.setHeight(qMax(s.height(), line) * 2);
    return s;
}

// ---------------------------------------------------------------- delegate

bool ColumnGridDelegate::Toggle(QAbstractItemModel* model, const QModelIndex& index)
{
    // Every state other than Checked, including partly checked or no data, toggles to Checked.
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void ColumnGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!ColumnGridModel::IsBoolean(index.column())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell's background and selection are drawn first, with the style's own check indicator
    // and text removed. The indicator is then drawn alone, centred in the whole cell.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const Qt::CheckState state = opt.checkState;
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QStyleOptionViewItem check(option);
    check.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect indicator = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, widget);
    // The indicator's size comes from the style; alignedRect centres that size in the cell,
    // following the layout direction.
    check.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator.size(), option.rect);
    // The old on, off and focus bits are cleared and the model's state is set; State_Enabled is
    // always added.
    check.state = (option.state & ~(QStyle::State_On | QStyle::State_Off | QStyle::State_HasFocus))
        | (state == Qt::Checked ? QStyle::State_On : QStyle::State_Off) | QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
}

bool ColumnGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    if (!ColumnGridModel::IsBoolean(index.column()))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // A boolean cell that is not checkable handles no event and never toggles.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* me = static_cast<QMouseEvent*>(event);
        // Only a left-button release inside the cell toggles, anywhere in the cell and not only on
        // the indicator.
        if (me->button() != Qt::LeftButton || !option.rect.contains(me->position().toPoint()))
            return false;
        Toggle(model, index);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // The second click of a double click toggles again on its release.
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space or Select toggles; any other key returns false and is left to the view.
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        Toggle(model, index);
        return true;
    }
    default:
        return false;
    }
}

QWidget* ColumnGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setAccessibleName(ColumnGridModel::Caption(index.column()));
    // The length editor takes at most nine digits and nothing else, so an empty text is allowed
    // and the largest value, 999999999, fits in an int.
    if (index.column() == ColumnGridModel::ColLength) {
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        // Every other text cell is capped at MaxTitleLength characters.
        edit->setMaxLength(ColumnGridModel::MaxTitleLength);
    }
    (void)option;
    return edit;
}

bool ColumnGridDelegate::eventFilter(QObject* editor, QEvent* event)
{
    // Enter moves on to the next cell, as Tab does.
    if (isEnterKey(event)) {
        // The text is committed before the editor closes so it reaches the model; EditNextItem
        // then lets the view move to the next cell, as Tab does in the base delegate.
        if (auto* w = qobject_cast<QWidget*>(editor)) {
            emit commitData(w);
            emit closeEditor(w, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

// ---------------------------------------------------------------- grid

ColumnGrid::ColumnGrid(ColumnGridModel* model, QWidget* parent)
    : QTableView(parent), model_(model), fixed_(new QTableView(this)), header_(new BandedHeader(this))
{
    setHorizontalHeader(header_);
    setModel(model);
    setItemDelegate(new ColumnGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    LetTabLeaveGridAtItsEnds(this);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    InstallRowIndicator(this);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);

    // Column widths from the captions, wider for the texts.
    const QFontMetrics fm(font());
    for (int c = 0; c < ColumnGridModel::ColumnCount; ++c) {
        // Each column starts at its caption width plus 24, then gets a minimum: 150 for the field
        // name, 110 for the type, 180 for the title and 56 for the rest. A 40-pixel caption on a
        // check column gives 64.
        int w = fm.horizontalAdvance(ColumnGridModel::Caption(c)) + 24;
        if (c == ColumnGridModel::ColFieldName)
            w = qMax(w, 150);
        else if (c == ColumnGridModel::ColFieldType)
            w = qMax(w, 110);
        else if (c == ColumnGridModel::ColTitle)
            w = qMax(w, 180);
        else
            w = qMax(w, 56);
        header_->resizeSection(c, w);
    }
    // A band is at least as wide as its caption.
    for (const ColumnGridModel::Band& band : ColumnGridModel::Bands()) {
        // When a band's columns together are narrower than its caption plus 24, the shortfall goes
        // to its last column. Columns of 56 and 64 (120) under a caption that needs 150 widen the
        // last column by 30, to 94.
        int width = 0;
        for (int c = band.first; c <= band.last; ++c)
            width += header_->sectionSize(c);
        const int needed = fm.horizontalAdvance(band.caption) + 24;
        if (width < needed)
            header_->resizeSection(band.last, header_->sectionSize(band.last) + needed - width);
    }

    // The band 字段 in a view of its own over the left edge; it shares the
    // model and the selection and follows the grid's rows.
    auto* fixedHeader = new BandedHeader(fixed_);
    fixed_->setObjectName(QStringLiteral("GridColumnFixed"));
    fixed_->setHorizontalHeader(fixedHeader);
    fixed_->setModel(model);
    // With one shared selection model, a cell selected in either view shows as selected in both.
    fixed_->setSelectionModel(selectionModel());
    fixed_->setItemDelegate(new ColumnGridDelegate(fixed_));
    // The overlay takes no focus and no edits, so the keyboard and editing stay with the grid
    // underneath.
    fixed_->setFocusPolicy(Qt::NoFocus);
    fixed_->verticalHeader()->hide();
    fixed_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fixed_->verticalHeader()->setDefaultSectionSize(RowHeight);
    // The overlay has no scroll bars of its own; its vertical position follows the grid's through
    // the connections below.
    fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fixed_->setAlternatingRowColors(true);
    fixed_->setWordWrap(false);
    fixed_->setFrameShape(QFrame::NoFrame);
    fixed_->setStyleSheet(QStringLiteral("QTableView { border-right: 2px solid #8aa4c8; }"));
    // The grid's viewport is put beneath the overlay, so the overlay paints over the grid's own
    // fixed columns.
    viewport()->stackUnder(fixed_);
    syncFixedColumns();
    fixed_->show();

    connect(header_, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // A fixed column resized in the grid's header is copied to the overlay, and the overlay is
        // re-placed because its width is the sum of the fixed columns.
        if (section < ColumnGridModel::FixedColumns) {
            fixed_->setColumnWidth(section, size);
            placeFixedView();
        }
    });
    connect(fixedHeader, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // The size comparison ends the round trip: the copy made by the handler above arrives here
        // with equal sizes and resizes nothing.
        if (section < ColumnGridModel::FixedColumns && header_->sectionSize(section) != size)
            header_->resizeSection(section, size);
    });
    // Both directions are connected; QScrollBar::setValue emits nothing when the value is
    // unchanged, so the pair settles after one step.
    connect(fixed_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, fixed_->verticalScrollBar(), &QScrollBar::setValue);
    // A click into the fixed band makes the grid the focus, like a click anywhere else in it.
    connect(fixed_, &QTableView::pressed, this, [this] { setFocus(Qt::MouseFocusReason); });
    // After a model reset, the overlay's hidden columns and widths are applied again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] { syncFixedColumns(); });

    // BeginRule and EndRule bracket work on the model: the wait cursor shows and neither view
    // repaints until EndRule, which enables them again in reverse order. Each BeginRule needs a
    // matching EndRule.
    model->BeginRule = [this] {
        ScreenCursor::Set(Qt::WaitCursor);
        setUpdatesEnabled(false);
        fixed_->setUpdatesEnabled(false);
    };
    model->EndRule = [this] {
        fixed_->setUpdatesEnabled(true);
        setUpdatesEnabled(true);
        ScreenCursor::Set(Qt::ArrowCursor);
    };
}

void ColumnGrid::syncFixedColumns()
{
    for (int c = 0; c < ColumnGridModel::ColumnCount; ++c) {
        // Every column past the fixed ones is hidden in the overlay, so only the band 字段 shows
        // there.
        fixed_->setColumnHidden(c, c >= ColumnGridModel::FixedColumns);
        if (c < ColumnGridModel::FixedColumns)
            fixed_->setColumnWidth(c, header_->sectionSize(c));
    }
    placeFixedView();
}

int ColumnGrid::fixedWidth() const
{
    // The summed widths of the grid's fixed columns; the overlay's width and the scroll
    // corrections below are based on this.
    int w = 0;
    for (int c = 0; c < ColumnGridModel::FixedColumns; ++c)
        w += columnWidth(c);
    return w;
}

void ColumnGrid::placeFixedView()
{
    fixed_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay starts right of the row indicator and inside the frame. It is 2 pixels wider
    // than the fixed columns, for its right border, and as tall as the header plus the viewport.
    fixed_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), fixedWidth() + 2,
                        viewport()->height() + horizontalHeader()->height());
}

void ColumnGrid::SetDetailMode(bool detail)
{
    detail_ = detail;
    // Every column from FirstDetailHiddenColumn on is hidden in detail mode and shown again
    // outside it; the header is repainted because band cells span several sections.
    for (int c = ColumnGridModel::FirstDetailHiddenColumn; c < ColumnGridModel::ColumnCount; ++c)
        setColumnHidden(c, detail);
    header_->viewport()->update();
}

void ColumnGrid::CommitOpenEditor()
{
    // An open editor's text goes to the model as the row's pending edit.
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        // NoHint closes the editor without moving to another cell, unlike Enter or Tab.
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void ColumnGrid::GoToFirstRow()
{
    // An empty grid has no first row, so nothing happens.
    if (model_->rowCount() == 0)
        return;
    // Without a current cell the title column is used.
    const int column = currentIndex().isValid() ? currentIndex().column() : ColumnGridModel::ColTitle;
    setCurrentIndex(model_->index(0, column));
    scrollTo(currentIndex());
}

void ColumnGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // The overlay's size depends on the viewport and the header, so it is placed again after every
    // resize.
    placeFixedView();
}

void ColumnGrid::updateGeometries()
{
    QTableView::updateGeometries();
    placeFixedView();
}

void ColumnGrid::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on to the next cell, as Tab does.
    if (isEnterKey(event) && state() != QAbstractItemView::EditingState) {
        // Outside editing, Enter moves as Tab does, through the overridden moveCursor and its
        // scroll correction. If no valid cell comes back the current cell stays, and the key is
        // consumed either way.
        const QModelIndex next = moveCursor(MoveNext, Qt::NoModifier);
        if (next.isValid())
            setCurrentIndex(next);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex ColumnGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // When the new cell is in a scrolling column whose left edge lies under the overlay, the grid
    // scrolls back by the overlap. With a fixed width of 300 and the cell at x 220, the scroll
    // value drops by 80.
    if (current.isValid() && current.column() >= ColumnGridModel::FixedColumns) {
        const int left = visualRect(current).left();
        if (left < fixedWidth())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - fixedWidth());
    }
    return current;
}

void ColumnGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    // The fixed band is always in view: only scroll vertically for it, and
    // keep other columns clear of it.
    const int h = horizontalScrollBar()->value();
    // The horizontal value is saved first because the base scroll may move sideways. For a fixed
    // column it is put back, since that column is always in view in the overlay.
    QTableView::scrollTo(index, hint);
    if (index.column() < ColumnGridModel::FixedColumns) {
        horizontalScrollBar()->setValue(h);
        return;
    }
    // Same correction as in moveCursor: a cell hidden under the overlay is scrolled clear of it.
    const int left = visualRect(index).left();
    if (left < fixedWidth())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + left - fixedWidth());
}

void ColumnGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // After the base handling, the pending edit is stored only when the row really changes and the
    // pending row is the one being left; the store runs inside MessageBoxes::Guard.
    QTableView::currentChanged(current, previous);
    // Leaving a row stores its pending edit.
    if (previous.isValid() && current.row() != previous.row() && model_->HasPendingEdit()
        && model_->PendingRow() == previous.row())
        MessageBoxes::Guard([this] { model_->StorePendingEdit(); });
}
