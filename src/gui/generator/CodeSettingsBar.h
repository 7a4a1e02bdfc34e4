#pragma once
// The settings bar of tab 操作: its boxes and buttons act on the active
// generator window only. Binding a window fills the bar from the window's
// own settings and connects the boxes to it; its buttons take the window's
// commands. Another kind of child window becoming active, or the bound
// window closing, unbinds the bar, so an edit never reaches a window that is
// not the active one.

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;
class RibbonRadioGroup;
class TFm_Code;
class TFm_Main;

class CodeSettingsBar : public QObject {
    Q_OBJECT
public:
    struct Controls {
        RibbonRadioGroup* EditType = nullptr;
        QLineEdit* EditUser = nullptr;
        QComboBox* EditTable = nullptr;
        QLineEdit* EditClassName = nullptr;
        QLineEdit* EditPath = nullptr;
        QAction* EditPathEllipsis = nullptr; // the box's ellipsis button
        QToolButton* BarLargeButtonReadDataBase = nullptr;
        QToolButton* BarLargeButtonBuilderCode = nullptr;
        QToolButton* BarButtonClear = nullptr;
    };

    static const QString FolderDialogTitle; // 选择含有4个Java相关目录.

    // The controls of tab 操作 as the main window built them.
    static Controls FindControls(QWidget* page);
    // Creates the bar over the main window's tab 操作, following its active child.
    static CodeSettingsBar* Install(TFm_Main* main);

    CodeSettingsBar(const Controls& controls, QObject* parent = nullptr);
    // Follows the main window's active child.
    void Attach(TFm_Main* main);

    void Bind(TFm_Code* window);
    void Unbind();
    TFm_Code* Bound() const { return window_; }
    const Controls& controls() const { return c_; }

    // The folder dialog; returns the chosen folder, or empty when cancelled.
    std::function<QString()> ChooseFolder;

    // The ellipsis button: folder dialog, then the directory check.
    void EditPathButtonClick();
    // The directory check on the box's text.
    void EditPathCurChange();

private:
    Controls c_;
    QPointer<TFm_Code> window_;
    QList<QMetaObject::Connection> connections_;
    QString lastCheckedPath_;
};
