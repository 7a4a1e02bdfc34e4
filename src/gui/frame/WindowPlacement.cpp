/*
 * Keeps the main window in a QPointer, so the getter returns null once that window is destroyed.
 * Windows are centred on it, or on the primary screen when it is missing or hidden.
 */
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace {
QPointer<QWidget> g_main;
}

QWidget* MainWindowWidget()
{
    return g_main.data();
}

void SetMainWindowWidget(QWidget* w)
{
    g_main = w;
}

void CenterOnMainWindow(QWidget* w)
{
    QRect area;
    if (g_main && g_main->isVisible())
        area = g_main->frameGeometry();
    else if (const QScreen* s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isEmpty())
        return;
    const QSize size = w->frameGeometry().size().expandedTo(w->size());
    w->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}
