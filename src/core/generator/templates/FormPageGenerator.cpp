// Placeholder until the real generator lands: the pane is left empty.
#include "generator/templates/FormPageGenerator.h"

void BuildFormPage(GeneratorContext& ctx, const QString&)
{
    ctx.Panes.BootstrapMemo.Clear();
}

void BuildDetailFormPage(GeneratorContext& ctx, const QString&)
{
    ctx.Panes.BootstrapMemo.Clear();
}
