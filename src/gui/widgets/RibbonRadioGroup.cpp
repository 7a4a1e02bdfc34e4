/*
 * Stacks one radio button per (caption, value) pair in an exclusive QButtonGroup; buttons_ and
 * values_ share indices, so a button's value is at its own index. valueChanged fires with the
 * value of the button turned on, and value and setValue map between buttons and values through
 * those indices.
 */
#include "RibbonRadioGroup.h"

#include "RibbonStyle.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RibbonRadioGroup::RibbonRadioGroup(const QList<QPair<QString, QString>>& captionsAndValues, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    auto* group = new QButtonGroup(this);
    for (const auto& [caption, value] : captionsAndValues) {
        auto* b = new QRadioButton(caption, this);
        b->setFixedHeight(RibbonStyle::SmallItemHeight);
        group->addButton(b);
        layout->addWidget(b);
        buttons_ << b;
        values_ << value;
        // Only the button turned on emits, so a switch emits once, not for the button turned off
        // as well.
        connect(b, &QRadioButton::toggled, this, [this, value](bool on) {
            if (on)
                emit valueChanged(value);
        });
    }
    if (!buttons_.isEmpty())
        buttons_.first()->setChecked(true);
}

QString RibbonRadioGroup::value() const
{
    for (int i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->isChecked())
            return values_[i];
    }
    // Reached only when no button is checked, as with an empty list.
    return QString();
}

void RibbonRadioGroup::setValue(const QString& value)
{
    // An unknown value is ignored; with duplicate values the first matching button is checked.
    const int i = values_.indexOf(value);
    if (i >= 0)
        buttons_[i]->setChecked(true);
}
