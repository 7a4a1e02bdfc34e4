#pragma once
// The child windows the main window can open. Each kind of child window adds
// its line to RegisterChildWindows (ChildWindows.cpp):
//
//   main->RegisterChildFactory("TFm_Menu", [](TFm_Main* owner) { return new TFm_Menu(owner); },
//                              TFm_Main::ContextMenu);
//
// The main window shows the wait window before calling the factory. A window
// whose creation handler fails shows the error (MessageBoxes::Guard around
// the handler) and is returned all the same; a factory that throws opens no
// window and its error is shown.

class TFm_Main;

void RegisterChildWindows(TFm_Main* main);
