/*
 * Builds one group of a ribbon page: a vertical layout holding a row of columns over an 18-pixel
 * caption label. Large buttons and separators go straight into that row and close the current
 * column; small items go through addSmall, which stacks them in the current column until it holds
 * RibbonStyle::MaxSmallRows items and then opens a new one. Each item gets its caption in
 * RibbonStyle::CaptionProperty and as its accessible name; RibbonPage reads the caption back when
 * it folds buttons.
 */
#include "RibbonGroup.h"

#include "RibbonRadioGroup.h"
#include "RibbonStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

RibbonGroup::RibbonGroup(const QString& caption, QWidget* parent) : QFrame(parent)
{
    setProperty(RibbonStyle::CaptionProperty, caption);
    // Matched by the ribbon's style sheet selector QFrame[ribbonGroup="true"], which draws the
    // group's right border.
    setProperty("ribbonGroup", true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 0);
    outer->setSpacing(0);
    columns_ = new QHBoxLayout;
    columns_->setSpacing(3);
    columns_->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the columns all spare height; the caption label keeps its fixed 18 pixels.
    outer->addLayout(columns_, 1);
    captionLabel_ = new QLabel(caption, this);
    captionLabel_->setAlignment(Qt::AlignCenter);
    captionLabel_->setProperty("ribbonGroupCaption", true);
    captionLabel_->setFixedHeight(18);
    outer->addWidget(captionLabel_);
}

QString RibbonGroup::caption() const
{
    return property(RibbonStyle::CaptionProperty).toString();
}

QToolButton* RibbonGroup::makeButton(const QString& name, const QString& caption, const QIcon& icon, int iconSize,
                                     Qt::ToolButtonStyle style)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setProperty(RibbonStyle::CaptionProperty, caption);
    b->setAccessibleName(caption);
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(iconSize, iconSize));
    b->setToolButtonStyle(style);
    b->setAutoRaise(true);
    return b;
}

QToolButton* RibbonGroup::AddLargeButton(const QString& name, const QString& caption, const QIcon& icon)
{
    QToolButton* b = makeButton(name, caption, icon, 32, Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(52);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Marks the button for RibbonPage::applyFold, which also restores the 52-pixel minimum width
    // when unfolding.
    b->setProperty("ribbonLarge", true);
    columns_->addWidget(b);
    // Closing the column makes the next small item start a new column to the right of this button.
    column_ = nullptr;
    return b;
}

QToolButton* RibbonGroup::MakeSmallButton(const QString& name, const QString& caption, const QIcon& icon)
{
    QToolButton* b = makeButton(name, caption, icon, 16, Qt::ToolButtonTextBesideIcon);
    b->setFixedHeight(RibbonStyle::SmallItemHeight);
    // Marks the button for RibbonPage::applyFold, which hides its text at any fold other than
    // None.
    b->setProperty("ribbonSmall", true);
    return b;
}

QToolButton* RibbonGroup::AddSmallButton(const QString& name, const QString& caption, const QIcon& icon)
{
    QToolButton* b = MakeSmallButton(name, caption, icon);
    addSmall(b);
    return b;
}

QWidget* RibbonGroup::captioned(const QString& caption, QWidget* editor)
{
    editor->setProperty(RibbonStyle::CaptionProperty, caption);
    editor->setAccessibleName(caption);
    // With no caption the editor is added bare, with no label row, but still carries the empty
    // caption property and accessible name set above.
    if (caption.isEmpty())
        return editor;
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(2, 0, 2, 0);
    h->setSpacing(4);
    auto* label = new QLabel(caption, row);
    label->setObjectName(editor->objectName() + QStringLiteral("Caption"));
    // The buddy lets the label's mnemonic move the focus to the editor.
    label->setBuddy(editor);
    h->addWidget(label);
    h->addWidget(editor);
    h->addStretch();
    return row;
}

QLineEdit* RibbonGroup::AddTextBox(const QString& name, const QString& caption, int width)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setFixedSize(width, RibbonStyle::SmallItemHeight - 2);
    addSmall(captioned(caption, e));
    return e;
}

QComboBox* RibbonGroup::AddComboBox(const QString& name, const QString& caption, int width)
{
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->setEditable(true);
    // NoInsert keeps typed text from being added to the list as a new item.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setFixedSize(width, RibbonStyle::SmallItemHeight - 2);
    addSmall(captioned(caption, c));
    // The text part is what has the focus while the user types: it is named
    // by the caption too, never by what was typed.
    c->lineEdit()->setAccessibleName(caption);
    return c;
}

QSpinBox* RibbonGroup::AddSpinBox(const QString& name, const QString& caption, int width, int min, int max, int value)
{
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setValue(value);
    s->setFixedSize(width, RibbonStyle::SmallItemHeight - 2);
    addSmall(captioned(caption, s));
    return s;
}

RibbonRadioGroup* RibbonGroup::AddRadioGroup(const QString& name, const QList<QPair<QString, QString>>& items)
{
    auto* g = new RibbonRadioGroup(items, this);
    g->setObjectName(name);
    g->setProperty(RibbonStyle::CaptionProperty, QString());
    // Closing the column before and after gives the radio group a column of its own; the next
    // small item starts a new one.
    NewColumn();
    addSmall(g);
    NewColumn();
    return g;
}

void RibbonGroup::AddRow(const QList<QWidget*>& widgets)
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    for (QWidget* w : widgets) {
        // Each widget is moved into the row, leaving whatever parent it had; the whole row counts
        // as one small item of the column.
        w->setParent(row);
        h->addWidget(w);
    }
    h->addStretch();
    addSmall(row);
}

void RibbonGroup::AddSeparator()
{
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    line->setProperty("ribbonSeparator", true);
    columns_->addWidget(line);
    column_ = nullptr;
}

void RibbonGroup::NewColumn()
{
    column_ = nullptr;
}

void RibbonGroup::addSmall(QWidget* w)
{
    // A new column opens when none is open (after construction, a large button, a separator or
    // NewColumn) or when the open one is full.
    if (!column_ || columnItems_ >= RibbonStyle::MaxSmallRows) {
        column_ = new QVBoxLayout;
        column_->setSpacing(2);
        column_->setContentsMargins(0, 2, 0, 2);
        // Two stretches with the items inserted between them keep the items vertically centred.
        column_->addStretch();
        column_->addStretch();
        columns_->addLayout(column_);
        columnItems_ = 0;
    }
    // Items stay vertically centred between the two stretches.
    column_->insertWidget(column_->count() - 1, w, 0, Qt::AlignLeft);
    ++columnItems_;
}
