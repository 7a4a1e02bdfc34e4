#include "ChildWindows.h"

#include "TFm_Main.h"

void RegisterChildWindows(TFm_Main* main)
{
    (void)main;
    // The generator window (TFm_Code, ContextCode), the menu editor (TFm_Menu,
    // ContextMenu) and the tester window (TFm_Test, ContextTest) register here.
}
