/*
 * Builds four panels into the main window's status bar and keeps two layers of text for the first
 * two: the main window's own texts in mainStatus_ and each child's own texts in windowStatus_.
 * SetStatusText and SetWindowStatusText store a text and show it at once only when no other layer
 * covers it. ShowStatusOf repaints both text panels when the shown child changes. The BoundChild
 * and ActiveChild callbacks decide which child counts as shown. An application-wide event filter
 * follows Caps Lock and Insert to keep the keyboard panel current.
 */
#include "MainStatusBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>

MainStatusBar::MainStatusBar(QMainWindow* window) : QObject(window)
{
    setObjectName(QStringLiteral("MainStatusBar"));
    QStatusBar* bar = window->statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);

    auto* panel0 = new QLabel(bar);
    panel0->setObjectName(QStringLiteral("StatusPanel0"));
    auto* panel1 = new QLabel(bar);
    panel1->setObjectName(QStringLiteral("StatusPanel1"));
    panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel1->setMinimumWidth(80);
    auto* panel2 = new QWidget(bar);
    panel2->setObjectName(QStringLiteral("StatusPanel2"));
    panel2->setMinimumWidth(180);
    auto* h2 = new QHBoxLayout(panel2);
    h2->setContentsMargins(2, 1, 2, 1);
    ProgressBar = new QProgressBar(panel2);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setMaximumHeight(16);
    ProgressBar->hide();
    h2->addWidget(ProgressBar);

    auto* panel3 = new QWidget(bar);
    panel3->setObjectName(QStringLiteral("StatusPanel3"));
    auto* h3 = new QHBoxLayout(panel3);
    h3->setContentsMargins(2, 0, 2, 0);
    h3->setSpacing(8);
    capsLabel_ = new QLabel(panel3);
    capsLabel_->setObjectName(QStringLiteral("KeyCapsLock"));
    numLabel_ = new QLabel(QStringLiteral("数字"), panel3);
    numLabel_->setObjectName(QStringLiteral("KeyNumLock"));
    insertLabel_ = new QLabel(panel3);
    insertLabel_->setObjectName(QStringLiteral("KeyInsert"));
    h3->addWidget(capsLabel_);
    h3->addWidget(numLabel_);
    h3->addWidget(insertLabel_);

    bar->addWidget(panel0, 1);
    bar->addWidget(panel1);
    bar->addWidget(panel2);
    bar->addWidget(panel3);
    // Only the two label panels are reached by index; panels 2 and 3 are plain widgets reached
    // through ProgressBar and the key labels, so their indices find nothing in panels_.
    panels_ = {panel0, panel1};
    // Fills the keyboard labels before any key is typed, from the initial field values: 小写 and 插入.
    updateKeyboardPanel();
    // Filtering at the application level sees key presses in every window of the program; the
    // destructor removes the filter again.
    qApp->installEventFilter(this);
}

MainStatusBar::~MainStatusBar()
{
    qApp->removeEventFilter(this);
}

void MainStatusBar::showPanel(StatusPanel panel, const QString& text)
{
    // The Progress and Keyboard panels fall outside panels_, so text for them is dropped here
    // without effect.
    const int i = int(panel);
    if (i >= 0 && i < panels_.size())
        panels_[i]->setText(text);
}

void MainStatusBar::SetStatusText(StatusPanel panel, const QString& text)
{
    // Stored even while hidden, so ShowStatusOf can bring it back once the covering child is no
    // longer shown.
    mainStatus_[int(panel)] = text;
    const QWidget* active = BoundChild();
    // The main window's text shows only if the bound child has none of its own for this panel; for
    // example, a bound child with its own Package text keeps it visible while the main window's
    // Package text changes underneath.
    if (!active || !windowStatus_.value(active).contains(int(panel)))
        showPanel(panel, text);
}

void MainStatusBar::SetWindowStatusText(QWidget* window, StatusPanel panel, const QString& text)
{
    if (!window) {
        SetStatusText(panel, text);
        return;
    }
    // Connects only on a window's first text, so the entry leaves the hash when the window is
    // destroyed and no stale pointer stays as a key.
    if (!windowStatus_.contains(window))
        connect(window, &QObject::destroyed, this, [this, window] { windowStatus_.remove(window); });
    windowStatus_[window][int(panel)] = text;
    // Being bound or active shows the text at once; otherwise it waits until ShowStatusOf is
    // called for that window.
    if (window == BoundChild() || window == ActiveChild())
        showPanel(panel, text);
}

void MainStatusBar::ShowStatusOf(const QWidget* child)
{
    for (StatusPanel panel : {StatusPanel::Text, StatusPanel::Package}) {
        // A child without its own text for a panel falls back to the main window's; a null child
        // shows only the main window's texts.
        const QHash<int, QString> own = child ? windowStatus_.value(child) : QHash<int, QString>();
        showPanel(panel, own.value(int(panel), mainStatus_.value(int(panel))));
    }
}

QString MainStatusBar::StatusText(StatusPanel panel) const
{
    const int i = int(panel);
    if (i >= 0 && i < panels_.size())
        return panels_[i]->text();
    // Keyboard reads as the three labels joined by blanks, for example 大写 数字 插入; Progress has no
    // text and gives an empty string.
    if (panel == StatusPanel::Keyboard)
        return capsLabel_->text() + QLatin1Char(' ') + numLabel_->text() + QLatin1Char(' ') + insertLabel_->text();
    return QString();
}

void MainStatusBar::updateKeyboardPanel()
{
    capsLabel_->setText(capsLock_ ? QStringLiteral("大写") : QStringLiteral("小写"));
    insertLabel_->setText(insert_ ? QStringLiteral("插入") : QStringLiteral("覆盖"));
}

// Qt offers no portable way to read the lock keys, so the panel follows the
// keys as they are typed: Caps Lock and Insert toggle, and a letter typed
// without Shift shows from its case whether Caps Lock is on (this corrects a
// state that was set before the program started). Insert starts as on.
bool MainStatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // Only the press delivered to the focus widget counts: an application filter can see one key
    // press again for each object it is passed on to, and counting each copy would toggle the
    // state several times.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched) == QApplication::focusWidget()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) {
            if (key->key() == Qt::Key_CapsLock) {
                capsLock_ = !capsLock_;
            } else if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
                insert_ = !insert_;
            } else if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z && key->text().size() == 1) {
                const bool upper = key->text().at(0).isUpper();
                const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
                // A case that differs from Shift means Caps Lock is on: A without Shift gives
                // true, a with Shift gives true, a without Shift gives false.
                capsLock_ = upper != shift;
            }
            updateKeyboardPanel();
        }
    }
    return QObject::eventFilter(watched, event);
}
