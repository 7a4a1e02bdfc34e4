#include "RibbonPage.h"

#include "RibbonGroup.h"
#include "RibbonStyle.h"

#include <QHBoxLayout>

RibbonPage::RibbonPage(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption)
{
    setObjectName(name);
    setProperty(RibbonStyle::CaptionProperty, caption);
    setProperty("ribbonPage", true);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(4, 3, 4, 3);
    layout_->setSpacing(4);
    layout_->addStretch();
}

RibbonGroup* RibbonPage::AddGroup(const QString& caption, const QString& name)
{
    auto* g = new RibbonGroup(caption, this);
    if (!name.isEmpty())
        g->setObjectName(name);
    layout_->insertWidget(layout_->count() - 1, g);
    return g;
}
