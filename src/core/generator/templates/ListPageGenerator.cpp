// Placeholder until the real generator lands: the pane is left empty.
#include "generator/templates/ListPageGenerator.h"

void BuildListPage(GeneratorContext& ctx, const QString&)
{
    ctx.Panes.ListMemo.Clear();
}

void BuildDetailListPage(GeneratorContext& ctx, const QString&)
{
    ctx.Panes.ListMemo.Clear();
}
