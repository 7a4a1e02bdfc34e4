/*
 * A fixed-size dialog frame with a white header band holding a picture and a bold caption, two
 * separator lines and OK and Cancel buttons, placed by hand in layoutFrame on every resize. While
 * it exists, the dialog is an application-wide event filter, so each key press aimed at its
 * focused control reaches FormKeyDown first. Enter, Down and Up walk the list returned by TabOrder
 * through MoveFocus, skipping disabled and hidden controls.
 */
#include "TFm_ClassBox.h"

#include "Pictures.h"
#include "WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

QFont TFm_ClassBox::DialogFont()
{
    QFont f;
    // Families are tried in list order, so the first one installed is used.
    f.setFamilies(
        {QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPixelSize(12);
    return f;
}

// The hints give a title bar with only a close button and ask for a frame that cannot be resized.
TFm_ClassBox::TFm_ClassBox(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
{
    setFont(DialogFont());
    resize(450, 270);

    TopPanel = new QFrame(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setAutoFillBackground(true);
    QPalette pal = TopPanel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    TopPanel->setPalette(pal);

    Image1 = new QLabel(TopPanel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(Pictures::HeaderImage(QSize(75, 64)));

    LabelCaption = new QLabel(TopPanel);
    LabelCaption->setObjectName(QStringLiteral("LabelCaption"));
    QFont bold = DialogFont();
    bold.setBold(true);
    bold.setPixelSize(16);
    LabelCaption->setFont(bold);

    LinePanel = new QFrame(this);
    LinePanel->setObjectName(QStringLiteral("LinePanel"));
    LinePanel->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    PanelLine = new QFrame(this);
    PanelLine->setObjectName(QStringLiteral("PanelLine"));
    PanelLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    ButtonEnter = new QPushButton(QStringLiteral("确 定 (&E)"), this);
    ButtonEnter->setObjectName(QStringLiteral("ButtonEnter"));
    ButtonCancel = new QPushButton(QStringLiteral("取 消 (&C)"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    for (QPushButton* b : {ButtonEnter, ButtonCancel}) {
        b->setFixedSize(77, 27);
        // Neither button is a default one, so Enter does not click a button on the dialog's behalf
        // and is left to FormKeyDown, which moves the focus.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(ButtonEnter, &QPushButton::clicked, this, [this] { ButtonEnterClick(); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    setTabOrder(ButtonEnter, ButtonCancel);

    layoutFrame();
    // Every widget's events pass through this filter until the destructor removes it.
    qApp->installEventFilter(this);
}

TFm_ClassBox::~TFm_ClassBox()
{
    qApp->removeEventFilter(this);
}

void TFm_ClassBox::ButtonCancelClick()
{
    reject();
}

void TFm_ClassBox::showEvent(QShowEvent* event)
{
    CenterOnMainWindow(this);
    QDialog::showEvent(event);
}

void TFm_ClassBox::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutFrame();
}

// The header band across the top, the buttons anchored to the bottom right.
void TFm_ClassBox::layoutFrame()
{
    const int w = width();
    const int h = height();
    TopPanel->setGeometry(0, 0, w, 64);
    Image1->setGeometry(w - 75, 0, 75, 64);
    LabelCaption->setGeometry(20, 0, w - 120, 64);
    LinePanel->setGeometry(0, 64, w, 2);
    // At 450×270, Cancel sits at (361, 233), OK at (276, 233) and the lower line at y 223, just
    // above the buttons.
    ButtonCancel->move(w - 12 - 77, h - 10 - 27);
    ButtonEnter->move(ButtonCancel->x() - 8 - 77, h - 10 - 27);
    PanelLine->setGeometry(0, h - 47, w, 2);
}

// Sees every key press meant for a control of this dialog before the control.
bool TFm_ClassBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* target = static_cast<QWidget*>(watched);
        // Once per key: only on its way to the focused control (an ignored
        // key travels on to the parents, which must not move the focus again).
        if (target == QApplication::focusWidget() && target->window() == this)
            return FormKeyDown(target, static_cast<QKeyEvent*>(event));
    }
    return QDialog::eventFilter(watched, event);
}

QList<QWidget*> TFm_ClassBox::TabOrder() const
{
    return {ButtonEnter, ButtonCancel};
}

void TFm_ClassBox::MoveFocus(QWidget* from, bool forward)
{
    const QList<QWidget*> order = TabOrder();
    qsizetype at = -1;
    // The control itself or its nearest ancestor in the list counts, so focus inside a listed
    // compound control still finds its place; if nothing matches, the focus stays where it is.
    for (QWidget* w = from; w && at < 0; w = w->parentWidget())
        at = order.indexOf(w);
    if (at < 0)
        return;
    for (qsizetype step = 1; step <= order.size(); ++step) {
        // Adding twice the size keeps the sum positive before the remainder: with two entries, at
        // 0 going back, (0 - 1 + 4) % 2 is 1. After a full round with nothing able to take the
        // focus, the focus stays.
        const qsizetype i = (at + (forward ? step : -step) + order.size() * 2) % order.size();
        QWidget* next = order[i];
        if (next->isEnabled() && next->isVisible()) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool TFm_ClassBox::FormKeyDown(QWidget* target, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        MoveFocus(target, true);
        // The control still receives Enter after the focus has moved.
        return false;
    // Down and Up move the focus and go on to the check below, where only a button swallows the
    // key; other controls still receive it.
    case Qt::Key_Down:
        MoveFocus(target, true);
        break;
    case Qt::Key_Up:
        MoveFocus(target, false);
        break;
    default:
        return false;
    }
    // A button's own use of the arrow keys is to move the focus, which has
    // just been done; letting it have the key as well would move it twice.
    return qobject_cast<QAbstractButton*>(target) != nullptr;
}
