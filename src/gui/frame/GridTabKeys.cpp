#include "GridTabKeys.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPersistentModelIndex>

namespace {

class GridTabKeys : public QObject {
public:
    explicit GridTabKeys(QAbstractItemView* grid) : QObject(grid), grid_(grid) { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != grid_ || busy_ || event->type() != QEvent::KeyPress || !grid_->tabKeyNavigation())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        const QPersistentModelIndex before = grid_->currentIndex();
        busy_ = true;
        QCoreApplication::sendEvent(grid_, event); // the grid's own move to the next cell
        const QModelIndex after = grid_->currentIndex();
        if (before.isValid() && (after == before || wrapped(before, after, forward))) {
            // It was at the end: back to that cell, and on out of the grid.
            if (after != before)
                grid_->setCurrentIndex(before);
            grid_->setTabKeyNavigation(false);
            QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(grid_, &again);
            grid_->setTabKeyNavigation(true);
        }
        busy_ = false;
        return true;
    }

private:
    // Whether `after` lies before `before` in reading order (after a forward
    // move) or behind it (after a backward one): the grid started over.
    bool wrapped(const QModelIndex& before, const QModelIndex& after, bool forward) const
    {
        const QRect b = grid_->visualRect(before);
        const QRect a = grid_->visualRect(after);
        const bool earlier = a.top() < b.top() || (a.top() == b.top() && a.left() < b.left());
        return forward ? earlier : !earlier;
    }

    QAbstractItemView* grid_;
    bool busy_ = false;
};

} // namespace

void LetTabLeaveGridAtItsEnds(QAbstractItemView* grid)
{
    grid->installEventFilter(new GridTabKeys(grid));
}
