/*
 * Stores the colour scheme and each window's place in section Window of the settings file, one
 * Name.Field key per window and field. It also fits a restored window onto the screens present
 * now. Loading never fails on bad text: an unreadable geometry becomes a null rectangle, which
 * counts as nothing stored.
 */
#include "WindowSettings.h"

#include "core/base/SettingsFile.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kWindow = QStringLiteral("Window");
const QString kStyle = QStringLiteral("Style");

// For example, "Fm_Main" and "Geometry" give the key "Fm_Main.Geometry".
QString key(const QString& window, const char* field)
{
    return window + QLatin1Char('.') + QLatin1String(field);
}

// "left,top,width,height" with a positive width and height; a null rectangle
// for anything else.
QRect parseGeometry(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return QRect();
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return QRect();
    }
    if (v[2] <= 0 || v[3] <= 0)
        return QRect();
    return QRect(v[0], v[1], v[2], v[3]);
}

qint64 area(const QRect& r)
{
    // An empty intersection counts as zero, and the product is taken in 64 bits.
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

} // namespace

ColorScheme LoadColorScheme(const SettingsFile& file)
{
    const QString style = file.ReadString(kWindow, kStyle, QString()).trimmed();
    return style.compare(QStringLiteral("Gold"), Qt::CaseInsensitive) == 0 ? ColorScheme::Gold : ColorScheme::Blue;
}

void SaveColorScheme(const SettingsFile& file, ColorScheme scheme)
{
    file.WriteString(kWindow, kStyle, scheme == ColorScheme::Gold ? QStringLiteral("Gold") : QStringLiteral("Blue"));
}

WindowPlace LoadWindowPlace(const SettingsFile& file, const QString& window)
{
    WindowPlace place;
    place.geometry = parseGeometry(file.ReadString(kWindow, key(window, "Geometry"), QString()));
    // Maximized is read only when a geometry was stored, so it never holds without one.
    place.maximized = place.isStored()
        && file.ReadString(kWindow, key(window, "Maximized"), QString()).trimmed() == QStringLiteral("1");
    return place;
}

void SaveWindowPlace(const SettingsFile& file, const QString& window, const WindowPlace& place)
{
    const QRect& g = place.geometry;
    file.WriteString(kWindow, key(window, "Geometry"),
                     QStringLiteral("%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
    file.WriteString(kWindow, key(window, "Maximized"), place.maximized ? QStringLiteral("1") : QStringLiteral("0"));
}

QRect FitOnScreens(const QRect& wanted, const QList<QRect>& screens)
{
    if (screens.isEmpty() || wanted.isEmpty())
        return wanted;
    QRect screen = screens.first();
    // Starting at zero keeps the first screen when the window overlaps none.
    qint64 best = 0;
    for (const QRect& s : screens) {
        const qint64 overlap = area(s.intersected(wanted));
        if (overlap > best) {
            best = overlap;
            screen = s;
        }
    }
    const int w = std::min(wanted.width(), screen.width());
    const int h = std::min(wanted.height(), screen.height());
    // The clamp bounds never cross because w is at most the screen width. Example: screen
    // 0,0,1366,768 and wanted 2000,100,900,600 overlap nothing, so x = clamp(2000, 0, 466) = 466
    // and y stays 100.
    const int x = std::clamp(wanted.x(), screen.left(), screen.left() + screen.width() - w);
    const int y = std::clamp(wanted.y(), screen.top(), screen.top() + screen.height() - h);
    return QRect(x, y, w, h);
}
