/*
 * Covers how window placement and the colour scheme are kept. FitOnScreens moves or shrinks a
 * stored rectangle so it lies on one of the given screen areas. The Load and Save functions keep
 * per-window geometry and the style in the Window section of a SettingsFile, keyed by window name
 * with .Geometry and .Maximized suffixes. Values that cannot be parsed load as if nothing were
 * stored.
 */
#include "core/base/SettingsFile.h"
#include "core/frame/WindowSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Prints as x,y WxH so that failed comparisons show readable rectangles.
QString show(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

TEST(WindowSettings, FitOnScreensKeepsWhatFitsAndBringsTheRestBack)
{
    // A 1366x768 laptop on the left (primary, task bar 40 px at the bottom)
    // and a 1920x1080 monitor on its right.
    const QRect laptop(0, 0, 1366, 728);
    const QRect monitor(1366, 0, 1920, 1080);
    const QRect small(0, 0, 1024, 738); // 1024x768 with its task bar
    // Worked numbers: the monitor ends at x 3286 and y 1080, so {3000,500,800,700} gets x
    // 3286-800=2486 and y 1080-700=380. A rect taller than its screen is cut to it, so 1200x900 on
    // the laptop becomes 1200x728 at x 1366-1200=166. Below every screen, y becomes 728-480=248 on
    // the primary.
    struct Case {
        const char* what;
        QList<QRect> screens;
        QRect stored;
        QRect expected;
    } cases[] = {
        {"fits on the laptop: kept", {laptop, monitor}, {100, 50, 800, 600}, {100, 50, 800, 600}},
        {"fits on the monitor: kept", {laptop, monitor}, {1500, 100, 1200, 900}, {1500, 100, 1200, 900}},
        {"mostly on the monitor: pulled onto it", {laptop, monitor}, {3000, 500, 800, 700}, {2486, 380, 800, 700}},
        {"the monitor is gone: onto the laptop", {laptop}, {1500, 100, 1200, 900}, {166, 0, 1200, 728}},
        {"left of every screen: onto the primary", {laptop, monitor}, {-3000, -2000, 640, 480}, {0, 0, 640, 480}},
        {"below every screen", {laptop, monitor}, {200, 5000, 640, 480}, {200, 248, 640, 480}},
        {"the whole big screen on 1024x768: made to fit", {small}, {0, 0, 1920, 1070}, {0, 0, 1024, 738}},
        {"1366x768 on 1024x768", {small}, {0, 0, 1366, 758}, {0, 0, 1024, 738}},
        {"no screen known: as stored", {}, {5000, 5000, 300, 200}, {5000, 5000, 300, 200}},
    };
    // Each failure prints the case's description.
    for (const Case& c : cases)
        EXPECT_EQ(show(FitOnScreens(c.stored, c.screens)), show(c.expected)) << c.what;
}

TEST(WindowSettings, PlacesAndStyleGoThroughTheSettingsFile)
{
    QTemporaryDir dir;
    const SettingsFile file(dir.filePath(QStringLiteral("quorvane.ini")));
    // Nothing stored: the first start's look.
    EXPECT_EQ(LoadColorScheme(file), ColorScheme::Blue);
    EXPECT_FALSE(LoadWindowPlace(file, QStringLiteral("Fm_Main")).isStored());

    SaveColorScheme(file, ColorScheme::Gold);
    // Negative coordinates round-trip unchanged; loading does no fitting to screens.
    SaveWindowPlace(file, QStringLiteral("Fm_Main"), {QRect(-8, 10, 1200, 700), true});
    SaveWindowPlace(file, QStringLiteral("TFm_Code"), {QRect(28, 28, 900, 600), false});
    EXPECT_EQ(LoadColorScheme(file), ColorScheme::Gold);
    const WindowPlace main = LoadWindowPlace(file, QStringLiteral("Fm_Main"));
    EXPECT_EQ(show(main.geometry), show(QRect(-8, 10, 1200, 700)));
    EXPECT_TRUE(main.maximized);
    const WindowPlace code = LoadWindowPlace(file, QStringLiteral("TFm_Code"));
    EXPECT_EQ(show(code.geometry), show(QRect(28, 28, 900, 600)));
    EXPECT_FALSE(code.maximized);
    EXPECT_FALSE(LoadWindowPlace(file, QStringLiteral("TFm_Menu")).isStored());

    QFile f(file.path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The new file uses LF line endings. It lists the style first, then each window's two keys in
    // the order saved, with Maximized written as 1 or 0.
    EXPECT_EQ(f.readAll(),
              QByteArray("[Window]\nStyle=Gold\nFm_Main.Geometry=-8,10,1200,700\nFm_Main.Maximized=1\n"
                         "TFm_Code.Geometry=28,28,900,600\nTFm_Code.Maximized=0\n"));
}

TEST(WindowSettings, ValuesThatCannotBeReadCountAsAbsent)
{
    QTemporaryDir dir;
    const SettingsFile file(dir.filePath(QStringLiteral("quorvane.ini")));
    // Each value fails to parse: empty, too few or too many parts, non-numbers, zero width or
    // negative height. The Maximized=1 written next to it must then be ignored as well.
    for (const char* geometry : {"", "1,2,3", "a,b,c,d", "10,10,0,300", "10,10,300,-5", "1,2,3,4,5"}) {
        file.WriteString(QStringLiteral("Window"), QStringLiteral("Fm_Main.Geometry"), QString::fromLatin1(geometry));
        file.WriteString(QStringLiteral("Window"), QStringLiteral("Fm_Main.Maximized"), QStringLiteral("1"));
        const WindowPlace place = LoadWindowPlace(file, QStringLiteral("Fm_Main"));
        EXPECT_FALSE(place.isStored()) << geometry;
        EXPECT_FALSE(place.maximized) << geometry;
    }
    // An unknown style name falls back to Blue.
    file.WriteString(QStringLiteral("Window"), QStringLiteral("Style"), QStringLiteral("Purple"));
    EXPECT_EQ(LoadColorScheme(file), ColorScheme::Blue);
}
