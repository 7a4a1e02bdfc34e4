#pragma once
// The white panel beside the menu tree with one editor per column of the
// current entry. Show() puts an entry into the editors; Entry() gives it back
// with the user's changes. Only what the user changed is taken from an
// editor, so a value the editor cannot show exactly (a fractional 序列, a
// flag that is neither 0 nor 1) is written back as it was read.

#include "core/menu/MenuEntry.h"

#include <QFrame>
#include <QSpinBox>

class QCheckBox;
class QLineEdit;

// A spin box that can also be empty (a NULL 序列): the empty state is its
// minimum, shown as a blank; stepping from it starts at 1.
class NullableSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit NullableSpinBox(QWidget* parent = nullptr);
    void SetText(const QString& number); // empty or a number
    QString Text() const;                // empty or the number
    void stepBy(int steps) override;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
};

class MenuDetailPanel : public QFrame {
    Q_OBJECT
public:
    explicit MenuDetailPanel(QWidget* parent = nullptr);

    void Show(const MenuEntry& entry);
    const MenuEntry& Entry() const { return entry_; }
    // Read-only while browsing, editable while appending or editing.
    void SetEditable(bool editable);
    bool IsEditable() const { return editable_; }

    QLineEdit* EditID;
    QLineEdit* EditSID;
    QLineEdit* EditTYPE;
    NullableSpinBox* EditCOLID;
    QLineEdit* EditMENU;
    QLineEdit* EditURL;
    QLineEdit* EditICO;
    QLineEdit* EditDIRICO;
    QCheckBox* CheckDELFLAG;
    QCheckBox* CheckPOWER;
    QCheckBox* CheckWRITE;
    QLineEdit* EditMENUGROUPID;
    QLineEdit* EditMENUGROUPNAME;

signals:
    // The user changed a value (not Show()).
    void EntryEdited();

private:
    QLineEdit* textEditor(MenuField field, const QString& name);
    QCheckBox* checkEditor(MenuField field, const QString& name, const QString& caption);

    MenuEntry entry_;
    bool loading_ = false;
    bool editable_ = true;
};
