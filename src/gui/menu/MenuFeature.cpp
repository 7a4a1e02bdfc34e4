/*
 * Describes the menu editor to the main window: its class id, the command that opens it, the
 * ribbon tab built for a context, the window factory and a limit of one open window.
 */
#include "MenuFeature.h"

#include "MenuCommands.h"
#include "MenuEditorBar.h"
#include "TFm_Menu.h"

Feature MenuFeature()
{
    Feature f;
    f.classId = QStringLiteral("TFm_Menu");
    f.opener = MenuCommands::Open;
    // Tab 菜单: its type filter chooses what the editor shows.
    f.context = FeatureContext{QStringLiteral("Base Selection"), QColor(0x7c, 0xc0, 0x5a),
                               [](Ribbon* ribbon, int context) { return new MenuEditorBar(ribbon, context); }};
    f.makeWindow = [](ChildHost* host) { return new TFm_Menu(host); };
    f.count = ChildCount::AtMostOne;
    return f;
}
