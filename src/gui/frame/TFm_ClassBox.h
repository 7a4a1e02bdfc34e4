#pragma once
// The base dialog: a white header band with a bold header text and a picture,
// sunken lines, and OK / Cancel at the bottom right.
//
// Keys reach the dialog before the focused control (FormKeyDown); OK has no
// action here, Cancel closes the dialog. Enter never presses a button by
// itself: no button is a default button.

#include <QDialog>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

class TFm_ClassBox : public QDialog {
    Q_OBJECT
public:
    explicit TFm_ClassBox(QWidget* parent = nullptr);
    ~TFm_ClassBox() override;

    QFrame* TopPanel = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* LabelCaption = nullptr;
    QFrame* LinePanel = nullptr;
    QFrame* PanelLine = nullptr;
    QPushButton* ButtonEnter = nullptr;
    QPushButton* ButtonCancel = nullptr;

    // Window-level key handler, run before the focused control gets the key.
    // Returns true only when the key must not reach the control as well.
    virtual bool FormKeyDown(QWidget* target, QKeyEvent* event);

    // The controls in tab order, and the move to the next / previous one that
    // is enabled and visible (wrapping around).
    virtual QList<QWidget*> TabOrder() const;
    void MoveFocus(QWidget* from, bool forward);

    virtual void ButtonEnterClick() { }
    virtual void ButtonCancelClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The font of every dialog: 微软雅黑 (or its stand-in), 12 pixels.
    static QFont DialogFont();
    void layoutFrame();
};
