#pragma once
// The one place that knows every feature (ChildWindows.cpp): one line per
// feature in AllFeatures(). The main window builds each feature's opener,
// context and bar when it is created; start-up calls RegisterChildWindows
// once the main window exists, which gives the features' windows their
// factories. What a feature describes: gui/shell/Feature.h; how its window
// plugs into its bar: ChildWindow.h; what it may ask of the main window:
// ChildHost.h. The main window shows the wait window before calling the
// factory. A window whose creation handler fails shows the error
// (MessageBoxes::Guard around the handler in its constructor) and is
// returned all the same; a factory that throws opens no window and its error
// is shown.

#include "gui/shell/Feature.h"

#include <QList>

class TFm_Main;

// The features, in the order of their openers on tab 配置管理.
QList<Feature> AllFeatures();
void RegisterChildWindows(TFm_Main* main);
