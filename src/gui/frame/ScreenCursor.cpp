/*
 * Get reads the top override cursor, or the arrow when there is none; Set pushes only when nothing
 * is overridden, otherwise replaces the top entry, and for the arrow pops every entry.
 */
#include "ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace ScreenCursor {

Qt::CursorShape Get()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

void Set(Qt::CursorShape shape)
{
    if (shape == Qt::ArrowCursor) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(shape));
    }
}

} // namespace ScreenCursor
