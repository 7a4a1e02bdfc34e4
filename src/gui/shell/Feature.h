#pragma once
// One kind of feature window, described once. The main window builds all it
// offers of a feature from this entry: the opener on tab 配置管理, the ribbon
// context with its tab, the window factory and how many may be open. It
// knows nothing else of the feature. A feature gives its entry from its own
// folder and is listed on one line in gui/app/Features.cpp:
//
//   Feature MenuFeature()
//   {
//       Feature f;
//       f.classId = QStringLiteral("TFm_Menu");
//       f.opener = MenuCommands::Open;                      // 菜单配置
//       f.context = FeatureContext{QStringLiteral("Base Selection"), QColor(0x7c, 0xc0, 0x5a),
//                                  [](Ribbon* ribbon, int context) { return new MenuEditorBar(ribbon, context); }};
//       f.makeWindow = [](ChildHost* host) { return new TFm_Menu(host); };
//       f.count = ChildCount::AtMostOne;
//       return f;
//   }
//
// How the window plugs into its bar: ChildWindow.h; what it may ask of the
// main window: ChildHost.h.

#include "BarCommand.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class ChildHost;
class ContextBar;
class QIcon;
class QObject;
class QToolButton;
class QWidget;
class Ribbon;

// How many windows of a kind may be open: a new one on every command, or at
// most one (the command then brings the open one to the front).
enum class ChildCount { Many, AtMostOne };

// The ribbon context a feature's windows own: shown, captioned with the
// window's title and selected while one of them is active.
struct FeatureContext {
    QString name;  // the context's design name ("Selection Tools")
    QColor colour; // the band over its tab
    // Builds the context's tab on `ribbon` for context number `context`.
    std::function<ContextBar*(Ribbon* ribbon, int context)> makeBar;
};

// What a feature may add to the main window once, when it is built.
class FeatureHost {
public:
    // A command on the application menu, above 退出; a click closes the
    // menu, then runs what the caller connects to the button.
    virtual QToolButton* AddApplicationMenuCommand(const QString& name, const QString& caption, const QIcon& icon) = 0;
    // The main window, as the parent of what the feature keeps for its life.
    virtual QObject* FeatureParent() = 0;

protected:
    ~FeatureHost() = default;
};

struct Feature {
    QString classId; // the kind ("TFm_Code"); the window's objectName is it without the T
    BarCommand opener{nullptr, nullptr, nullptr, QColor()}; // the large button on 配置管理 → 功能
    std::optional<FeatureContext> context;
    // Makes a window; `host` is the main window.
    std::function<QWidget*(ChildHost* host)> makeWindow;
    ChildCount count = ChildCount::Many;
    // Called once when the main window is built, with the context's bar
    // (null without a context).
    std::function<void(FeatureHost& host, ContextBar* bar)> install;
};
