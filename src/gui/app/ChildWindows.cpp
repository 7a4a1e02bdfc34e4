#include "ChildWindows.h"

#include "PlaceholderWindow.h"
#include "TFm_Main.h"
#include "generator/CodeSettingsBar.h"
#include "generator/GeneratorBar.h"
#include "generator/TFm_Code.h"
#include "loadtest/TesterBar.h"
#include "menu/MenuEditorBar.h"

void BuildContextBars(TFm_Main* main)
{
    main->AddContextBar(new GeneratorBar(main));
    main->AddContextBar(new MenuEditorBar(main));
    main->AddContextBar(new TesterBar(main));
}

void RegisterChildWindows(TFm_Main* main)
{
    using Count = TFm_Main::ChildCount;
    // The generator window: a new one on every 代码生成; tab 操作 edits the active one.
    main->RegisterChildFactory(QStringLiteral("TFm_Code"), [](TFm_Main*) { return new TFm_Code; },
                               TFm_Main::ContextCode, Count::Many);
    CodeSettingsBar::Install(main);
    main->RegisterChildFactory(QStringLiteral("TFm_Menu"),
                               [](TFm_Main*) { return new PlaceholderWindow(QStringLiteral("菜单管理")); },
                               TFm_Main::ContextMenu, Count::AtMostOne);
    main->RegisterChildFactory(QStringLiteral("TFm_Test"),
                               [](TFm_Main*) { return new PlaceholderWindow(QStringLiteral("压力测试")); },
                               TFm_Main::ContextTest, Count::AtMostOne);
}
