#pragma once
// How a feature window plugs into the main window.
//
// The main window owns the ribbon but knows none of its contextual tabs. Each
// feature types its commands once (BarCommand), builds the tab of its context
// from them as a ContextBar and registers its window kind with a factory that
// gets the main window as a ChildHost (ChildWindows.cpp). The window derives
// from ChildWindow; the menu editor (src/gui/menu/TFm_Menu.cpp), in short:
//
//   TFm_Menu::TFm_Menu(ChildHost* host, QWidget* parent) : QWidget(parent), host_(host), ...
//   {
//       ...
//       // addAction: MenuCommands::Append.makeAction(this, ...), its handler run in MessageBoxes::Guard
//       ActionAppend = addAction(MenuCommands::Append, QStringLiteral("ActionAppend"), &TFm_Menu::ActionAppendExecute);
//       ...
//       MessageBoxes::Guard([this] { FormCreate(); });
//   }
//   BarActions TFm_Menu::barActions() const
//   {
//       namespace C = MenuCommands;
//       return {{C::Append.name(), ActionAppend}, {C::Modify.name(), ActionModify}, ...};
//   }
//   void TFm_Menu::activated(BarBinding& binding)
//   {
//       auto* bar = binding.as<MenuEditorBar>();
//       ...                                  // the type box shows this editor's types and filter
//       binding.connect(bar->BarComboType, &QComboBox::currentTextChanged, this, ...);
//       binding.connect(bar->BarEditFind, &QLineEdit::textChanged, this, &TFm_Menu::SetFindText);
//   }
//
// While the window is the active child, each action button named in
// barActions() takes caption, icon, enabled state and command from its
// action. Connections made through BarBinding::connect last until the window
// is deactivated, so a bar box only ever edits the active window; a window
// touches the bar's boxes only from activated() to deactivated().
// Deactivation comes when another child window becomes active and when the
// window closes, never when the main window is destroyed with its children.

#include "BarBinding.h"

#include <QString>

class ChildWindow {
public:
    virtual ~ChildWindow() = default;

    // The actions this window offers its bar, each with the objectName of
    // the action button it drives.
    virtual BarActions barActions() const { return {}; }

    // The window became the active child: its bar's buttons are already bound
    // to barActions(); fill the bar's boxes and connect them through `bar`.
    virtual void activated(BarBinding& bar) { (void)bar; }
    // Another child became active, or this one is closing; called before the
    // binding is released, so the boxes still show this window's values.
    virtual void deactivated() { }

    // Before the program ends: whether the window may go. A window holding
    // work that would be lost asks the user; false keeps the program open.
    virtual bool confirmClose() { return true; }

    // Ctrl+F reached the main window while this window is active: start its
    // find (false when it has none).
    virtual bool startFind() { return false; }

    // The window's entry in the windows list of the main window; empty: its
    // caption.
    virtual QString windowListCaption() const { return QString(); }
};
