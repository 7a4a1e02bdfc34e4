#include "ChildWindows.h"

#include "TFm_Main.h"
#include "gui/generator/GeneratorBar.h"
#include "gui/generator/GeneratorCommands.h"
#include "gui/generator/TFm_Code.h"
#include "gui/loadtest/TFm_Test.h"
#include "gui/loadtest/TesterBar.h"
#include "gui/menu/MenuEditorBar.h"
#include "gui/menu/TFm_Menu.h"

void BuildContextBars(TFm_Main* main)
{
    auto* generator = new GeneratorBar(main->ribbon());
    main->AddContextBar(generator);
    const BarCommand& templates = GeneratorCommands::ExportTemplates;
    generator->TakeExportTemplatesButton(
        main->AddApplicationMenuCommand(templates.name(), templates.text(), templates.icon()));
    main->AddContextBar(new MenuEditorBar(main->ribbon()));
    main->AddContextBar(new TesterBar(main->ribbon()));
}

void RegisterChildWindows(TFm_Main* main)
{
    using Count = TFm_Main::ChildCount;
    // The generator window: a new one on every 代码生成; tab 操作 edits the active one.
    main->RegisterChildFactory(
        QStringLiteral("TFm_Code"), [](ChildHost* host) { return new TFm_Code(host); }, TFm_Main::ContextCode,
        Count::Many);
    // The menu editor: at most one; tab 菜单's type filter chooses what it shows.
    main->RegisterChildFactory(
        QStringLiteral("TFm_Menu"), [](ChildHost* host) { return new TFm_Menu(host); }, TFm_Main::ContextMenu,
        Count::AtMostOne);
    // The tester: at most one; it runs on the main window's run statistics.
    main->RegisterChildFactory(
        QStringLiteral("TFm_Test"), [](ChildHost* host) { return new TFm_Test(host); }, TFm_Main::ContextTest,
        Count::AtMostOne);
}
