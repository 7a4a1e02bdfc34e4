#pragma once
// The data-source dialog: edits the five connection settings of section
// System, stores them and connects with them. With the caption "登录" it is
// the login dialog of start-up (OK then shows the wait window).

#include "TFm_ClassBox.h"

class QLineEdit;
class QSpinBox;

class TFm_Config : public TFm_ClassBox {
    Q_OBJECT
public:
    // Builds the dialog and runs FormCreate; an error there is shown and the
    // dialog opens with whatever it could fill.
    explicit TFm_Config(QWidget* parent = nullptr);

    QLabel* OracleImage = nullptr;
    QLabel* Image2 = nullptr;
    QLineEdit* EditIP = nullptr;
    QSpinBox* EditPort = nullptr;
    QLineEdit* EditUser = nullptr;
    QLineEdit* EditPassword = nullptr;
    QLineEdit* EditSID = nullptr;

    // Fills the fields from the settings file (throws on a damaged password).
    void FormCreate();
    // Writes the five keys, then connects; closes the dialog when connected.
    void ButtonEnterClick() override;
    bool FormKeyDown(QWidget* target, QKeyEvent* event) override;
    QList<QWidget*> TabOrder() const override;

    static const QString LoginCaption;
};
