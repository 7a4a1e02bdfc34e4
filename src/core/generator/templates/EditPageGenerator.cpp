// Placeholder until the real generator lands: the pane is left empty.
#include "generator/templates/EditPageGenerator.h"

void BuildEditPage(GeneratorContext& ctx, const QString&)
{
    ctx.Panes.EditMemo.Clear();
}

void BuildDetailEditPage(GeneratorContext& ctx, const QString&)
{
    ctx.Panes.EditMemo.Clear();
}
