#include "ChildWindows.h"

#include "TFm_Main.h"
#include "generator/GeneratorBar.h"
#include "generator/TFm_Code.h"
#include "loadtest/TFm_Test.h"
#include "loadtest/TesterBar.h"
#include "frame/MessageBoxes.h"
#include "menu/MenuEditorBar.h"
#include "menu/TFm_Menu.h"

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
    // The menu editor: at most one; its type filter is the bar's BarComboType.
    main->RegisterChildFactory(QStringLiteral("TFm_Menu"), [](TFm_Main* owner) {
        auto* bar = qobject_cast<MenuEditorBar*>(owner->contextBar(TFm_Main::ContextMenu));
        auto* window = new TFm_Menu(nullptr, bar ? bar->BarComboType : nullptr);
        MessageBoxes::Guard([window] { window->FormCreate(); });
        return window;
    }, TFm_Main::ContextMenu, Count::AtMostOne);
    main->RegisterChildFactory(QStringLiteral("TFm_Test"),
                               [](TFm_Main* owner) { return new TFm_Test(owner); },
                               TFm_Main::ContextTest, Count::AtMostOne);
}
