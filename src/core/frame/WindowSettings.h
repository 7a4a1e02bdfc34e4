#pragma once
// How the windows looked when they were last closed: the colour scheme of
// the 样式 menu and, per window (the main window Fm_Main and each kind of
// child window by its class name), its place and size and whether it was
// maximised. Section Window of the settings file:
//
//   [Window]
//   Style=Gold
//   Fm_Main.Geometry=0,0,1366,758
//   Fm_Main.Maximized=0
//   TFm_Code.Geometry=28,28,900,600
//   TFm_Code.Maximized=1
//
// Geometry is "left,top,width,height" in pixels: of the screen for the main
// window, of the workspace for a child window. For a maximised window it is
// the place it goes back to when it is restored. Values that cannot be read
// count as absent: the window opens as it does the first time.

#include <QDebug>
#include <QList>
#include <QRect>
#include <QString>

class SettingsFile;

enum class ColorScheme { Blue, Gold };

// Style: Blue when absent or unknown.
ColorScheme LoadColorScheme(const SettingsFile& file);
void SaveColorScheme(const SettingsFile& file, ColorScheme scheme);

struct WindowPlace {
    QRect geometry; // null: nothing stored
    bool maximized = false;
    bool isStored() const { return !geometry.isNull(); }
};

// `window`: "Fm_Main" or a child window's class name ("TFm_Code").
WindowPlace LoadWindowPlace(const SettingsFile& file, const QString& window);
// Writes both keys; throws ELocalFileError naming the file when it cannot.
void SaveWindowPlace(const SettingsFile& file, const QString& window, const WindowPlace& place);

// Where a window stored at `wanted` goes on the screens there are now
// (their available areas; the first is the primary screen). It stays on the
// screen it overlaps most, else (off every screen: a screen unplugged, a
// smaller resolution) it moves to the primary screen; it is made no larger
// than that screen and moved just far enough to lie wholly on it. With no
// screen known it stays as it was.
QRect FitOnScreens(const QRect& wanted, const QList<QRect>& screens);

// Runs `f`, a read or write of these settings. They are a convenience: one
// that cannot be read or written is said in the program's output (`what`
// and the reason) and the window goes on.
template <class F>
void QuietlyWithSettings(const char* what, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        qWarning().noquote() << what << QString::fromUtf8(e.what());
    }
}
