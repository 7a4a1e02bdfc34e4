/*
 * Ties the controls of tab 操作 to one generator window at a time. Install finds the controls by
 * object name on the main window's page, and Attach follows ChildActivated and ChildClosed. Bind
 * fills the boxes from the window's GenerationSettings with their signals blocked, then connects
 * each box to a setter on that window and gives the three buttons the window's actions. Unbind
 * drops the stored connections and clears the buttons, so every Bind starts from an empty bar. The
 * path box is checked only when its text differs from the last text checked.
 */
#include "CodeSettingsBar.h"

#include "TFm_Code.h"
#include "app/Ribbon.h"
#include "app/TFm_Main.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

const QString CodeSettingsBar::FolderDialogTitle = QStringLiteral("选择含有4个Java相关目录.");

CodeSettingsBar::CodeSettingsBar(const Controls& controls, QObject* parent) : QObject(parent), c_(controls)
{
    // The default shows the folder dialog over Fm_Main; a cancelled dialog returns an empty
    // string.
    ChooseFolder = [] {
        return QFileDialog::getExistingDirectory(Fm_Main, FolderDialogTitle);
    };
    // FindControls leaves a control null when no child of that name exists; a null ellipsis action
    // leaves nothing connected.
    if (c_.EditPathEllipsis)
        connect(c_.EditPathEllipsis, &QAction::triggered, this, &CodeSettingsBar::EditPathButtonClick);
}

CodeSettingsBar::Controls CodeSettingsBar::FindControls(QWidget* page)
{
    Controls c;
    c.EditType = page->findChild<RibbonRadioGroup*>(QStringLiteral("EditType"));
    c.EditUser = page->findChild<QLineEdit*>(QStringLiteral("EditUser"));
    c.EditTable = page->findChild<QComboBox*>(QStringLiteral("EditTable"));
    c.EditClassName = page->findChild<QLineEdit*>(QStringLiteral("EditClassName"));
    c.EditPath = page->findChild<QLineEdit*>(QStringLiteral("EditPath"));
    // The ellipsis action is searched for under the path box, not the page, so it is only looked
    // up when the box was found.
    if (c.EditPath)
        c.EditPathEllipsis = c.EditPath->findChild<QAction*>(QStringLiteral("EditPathEllipsis"));
    c.BarLargeButtonReadDataBase = page->findChild<QToolButton*>(QStringLiteral("BarLargeButtonReadDataBase"));
    c.BarLargeButtonBuilderCode = page->findChild<QToolButton*>(QStringLiteral("BarLargeButtonBuilderCode"));
    c.BarButtonClear = page->findChild<QToolButton*>(QStringLiteral("BarButtonClear"));
    return c;
}

CodeSettingsBar* CodeSettingsBar::Install(TFm_Main* main)
{
    // The bar is parented to the main window, which therefore owns it.
    auto* bar = new CodeSettingsBar(FindControls(main->RibbonTab3), main);
    bar->Attach(main);
    return bar;
}

void CodeSettingsBar::Attach(TFm_Main* main)
{
    // Any active child that is not a TFm_Code, a null child included, unbinds the bar, so its
    // edits never reach a window in the background.
    connect(main, &TFm_Main::ChildActivated, this, [this](QWidget* child) {
        if (auto* code = qobject_cast<TFm_Code*>(child))
            Bind(code);
        else
            Unbind();
    });
    connect(main, &TFm_Main::ChildClosed, this, [this](QWidget* child) {
        // Closing a child other than the bound window leaves the binding as it is.
        if (child == window_)
            Unbind();
    });
}

void CodeSettingsBar::Bind(TFm_Code* window)
{
    // Binding the same window again returns at once, so its boxes are not refilled and its
    // connections are not made twice.
    if (window == window_)
        return;
    Unbind();
    if (!window)
        return;
    window_ = window;
    const GenerationSettings& s = window->Settings;

    // The bar shows the window's own settings.
    {
        const QSignalBlocker b1(c_.EditType), b2(c_.EditUser), b3(c_.EditTable), b4(c_.EditClassName),
            b5(c_.EditPath);
        c_.EditType->setValue(s.FEditType);
        c_.EditUser->setText(s.FEditUser);
        c_.EditTable->clear();
        c_.EditTable->addItems(s.FEditTables);
        // Index -1 selects no list item, so the box's edit text shows FEditTable as stored.
        c_.EditTable->setCurrentIndex(-1);
        c_.EditTable->setEditText(s.FEditTable);
        c_.EditClassName->setText(s.FEditClassName);
        c_.EditPath->setText(s.FEditPath);
    }
    // The filled path counts as already checked, so leaving the box unchanged right after binding
    // checks nothing.
    lastCheckedPath_ = s.FEditPath;

    // Each connection is kept so that Unbind removes exactly these and no others.
    connections_ << connect(c_.EditType, &RibbonRadioGroup::valueChanged, window, &TFm_Code::SetEditType);
    connections_ << connect(c_.EditUser, &QLineEdit::textChanged, window, &TFm_Code::SetEditUser);
    connections_ << connect(c_.EditTable, &QComboBox::currentTextChanged, window, &TFm_Code::SetEditTable);
    connections_ << connect(c_.EditClassName, &QLineEdit::textChanged, window, &TFm_Code::SetEditClassName);
    connections_ << connect(c_.EditPath, &QLineEdit::editingFinished, this, &CodeSettingsBar::EditPathCurChange);
    // window_ is a QPointer and turns null by itself on destruction; this also drops the
    // connections and buttons.
    connections_ << connect(window, &QObject::destroyed, this, [this] { Unbind(); });

    for (auto [button, action] : {std::pair{c_.BarLargeButtonReadDataBase, window->ActionReadDataBase},
                                  std::pair{c_.BarLargeButtonBuilderCode, window->ActionBuilderCode},
                                  std::pair{c_.BarButtonClear, window->ActionClearDataBase}}) {
        if (!button)
            continue;
        // setDefaultAction gives the button the action's text and icon and triggers the action on
        // a click.
        button->setDefaultAction(action);
    }
}

void CodeSettingsBar::Unbind()
{
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    for (QToolButton* button : {c_.BarLargeButtonReadDataBase, c_.BarLargeButtonBuilderCode, c_.BarButtonClear}) {
        if (!button)
            continue;
        if (QAction* action = button->defaultAction()) {
            // setDefaultAction also added the action to the button, so it is removed as well as
            // cleared, leaving the button with no command.
            button->removeAction(action);
            button->setDefaultAction(nullptr);
        }
    }
    window_ = nullptr;
}

void CodeSettingsBar::EditPathCurChange()
{
    const QString text = c_.EditPath->text();
    // Leaving the box without a change checks nothing (and the error box
    // taking the focus does not check twice).
    if (text == lastCheckedPath_)
        return;
    lastCheckedPath_ = text;
    // With no bound window the text is still recorded as checked but reaches no window.
    if (window_)
        window_->SetEditPath(text);
}

void CodeSettingsBar::EditPathButtonClick()
{
    const QString folder = ChooseFolder ? ChooseFolder() : QString();
    // A cancelled dialog yields an empty folder, which empties the box; the check then runs if the
    // empty text differs from the last one checked.
    c_.EditPath->setText(QDir::toNativeSeparators(folder));
    EditPathCurChange();
}
