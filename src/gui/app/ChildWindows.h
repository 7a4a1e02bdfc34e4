#pragma once
// The child windows the main window can open. Each kind of child window adds
// its line to RegisterChildWindows (ChildWindows.cpp):
//
//   main->RegisterChildFactory("TFm_Menu", [](TFm_Main* owner) { return new TFm_Menu(owner); },
//                              TFm_Main::ContextMenu);

class TFm_Main;

void RegisterChildWindows(TFm_Main* main);
