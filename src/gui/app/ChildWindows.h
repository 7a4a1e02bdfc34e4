#pragma once
// The one place that knows every feature window (ChildWindows.cpp). The
// main window calls BuildContextBars when it is created; start-up calls
// RegisterChildWindows once the main window exists. A feature adds its bar
// to the first and its window kind to the second:
//
//   main->AddContextBar(new MenuEditorBar(main->ribbon()));
//   main->RegisterChildFactory(QStringLiteral("TFm_Menu"), [](ChildHost* host) { return new TFm_Menu(host); },
//                              TFm_Main::ContextMenu, TFm_Main::ChildCount::AtMostOne);
//
// How a window plugs into its bar: ChildWindow.h; what it may ask of the
// main window: ChildHost.h. The main window shows the wait window before
// calling the factory. A window whose creation handler fails shows the error
// (MessageBoxes::Guard around the handler in its constructor) and is
// returned all the same; a factory that throws opens no window and its error
// is shown.

class TFm_Main;

void BuildContextBars(TFm_Main* main);
void RegisterChildWindows(TFm_Main* main);
