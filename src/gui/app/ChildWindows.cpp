#include "ChildWindows.h"

#include "TFm_Main.h"
#include "generator/CodeSettingsBar.h"
#include "generator/TFm_Code.h"

void RegisterChildWindows(TFm_Main* main)
{
    // The generator window: a new one on every 代码生成; tab 操作 edits the active one.
    main->RegisterChildFactory(QStringLiteral("TFm_Code"), [](TFm_Main*) { return new TFm_Code; },
                               TFm_Main::ContextCode);
    CodeSettingsBar::Install(main);
    // The menu editor (TFm_Menu, ContextMenu) and the tester window (TFm_Test,
    // ContextTest) register here.
}
