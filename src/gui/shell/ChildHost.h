#pragma once
// What a child window may ask of the main window that holds it: a status
// text, the main progress bar and closing itself. The main window hands itself to every window factory as this
// interface (ChildWindows.cpp), so a window never names the main window.
//
//   TFm_Menu::TFm_Menu(ChildHost* host) : host_(host) {}
//   ...
//   if (host_)
//       host_->SetStatusText(ChildHost::StatusPanel::Text, QStringLiteral("已导出 ..."));
//
// A window made without a host (a test of the window alone) gets null and
// shows nothing outside itself.

#include <QMetaObject>

#include <functional>
#include <memory>

class QObject;
class QProgressBar;
class QString;
class QWidget;

class ChildHost {
public:
    // Status bar panels, left to right.
    enum class StatusPanel { Text = 0, Package = 1, Progress = 2, Keyboard = 3 };

    // The status bar texts; the progress panel has none, the keyboard panel's
    // is read-only.
    virtual void SetStatusText(StatusPanel panel, const QString& text) = 0;
    // A window's own status text (panels Text and Package): kept with the
    // window and shown while it is the active child, so that one window's
    // messages never stand under another.
    virtual void SetWindowStatusText(QWidget* window, StatusPanel panel, const QString& text) = 0;
    // The progress bar of the status bar, for long work in a window.
    virtual QProgressBar* MainProgressBar() const = 0;
    // Closes `child` (one of the host's windows) as its close box would.
    virtual void CloseChild(QWidget* child) = 0;

protected:
    ~ChildHost() = default;
};
