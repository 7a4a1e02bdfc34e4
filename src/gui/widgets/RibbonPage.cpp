/*
 * Lays a page's groups left to right in a horizontal layout ending in a stretch, and folds button
 * captions when the page gets narrower than they need. FitWidth tries no folding, then folding
 * small buttons, measuring the layout's size hint after each, and folds all buttons if neither
 * fits. fold_ records the applied fold so applyFold does nothing when asked for the same one.
 */
#include "RibbonPage.h"

#include "RibbonGroup.h"
#include "RibbonStyle.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QResizeEvent>
#include <QToolButton>

RibbonPage::RibbonPage(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption)
{
    setObjectName(name);
    setProperty(RibbonStyle::CaptionProperty, caption);
    setProperty("ribbonPage", true);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(4, 3, 4, 3);
    layout_->setSpacing(4);
    // The trailing stretch keeps groups packed to the left; AddGroup inserts each group just
    // before it.
    layout_->addStretch();
    // The groups fold to fit: the page asks for no more width than it gets.
    setMinimumWidth(0);
}

RibbonGroup* RibbonPage::AddGroup(const QString& caption, const QString& name)
{
    auto* g = new RibbonGroup(caption, this);
    if (!name.isEmpty())
        g->setObjectName(name);
    layout_->insertWidget(layout_->count() - 1, g);
    return g;
}

QSize RibbonPage::minimumSizeHint() const
{
    // Width 0 lets enclosing layouts shrink the page freely; folding then handles the narrow
    // width.
    return {0, QWidget::minimumSizeHint().height()};
}

void RibbonPage::applyFold(Fold fold)
{
    if (fold == fold_)
        return;
    fold_ = fold;
    for (QToolButton* b : findChildren<QToolButton*>()) {
        const bool large = b->property("ribbonLarge").toBool();
        if (!large && !b->property("ribbonSmall").toBool())
            continue;
        // Large buttons fold only at AllButtons; small ones fold at SmallButtons and AllButtons.
        const bool folded = large ? fold == Fold::AllButtons : fold != Fold::None;
        const Qt::ToolButtonStyle unfolded = large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon;
        b->setToolButtonStyle(folded ? Qt::ToolButtonIconOnly : unfolded);
        // A tooltip already set is kept; only an empty one is filled with the caption.
        if (folded && b->toolTip().isEmpty())
            b->setToolTip(b->property(RibbonStyle::CaptionProperty).toString());
        if (large)
            b->setMinimumWidth(folded ? 0 : 52);
    }
    // The size hints of the nested layouts are cached: measure afresh.
    for (QLayout* l : findChildren<QLayout*>())
        l->invalidate();
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->updateGeometry();
    layout_->invalidate();
}

int RibbonPage::widthAt(Fold fold)
{
    applyFold(fold);
    // Measuring applies the fold as a side effect, so the fold that fits is the one left in place.
    return layout_->sizeHint().width();
}

void RibbonPage::FitWidth(int width)
{
    // Example: at width 600, with None needing 700 and SmallButtons 560, the loop stops with
    // SmallButtons applied.
    for (const Fold fold : {Fold::None, Fold::SmallButtons}) {
        if (widthAt(fold) <= width)
            return;
    }
    applyFold(Fold::AllButtons);
}

void RibbonPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only width changes refit; a resize that changes height alone is skipped.
    if (event->size().width() != event->oldSize().width())
        FitWidth(event->size().width());
}
