// Placeholder until the real generator lands: the pane is left empty.
#include "generator/templates/MyBatisGenerator.h"

void BuildMyBatis(GeneratorContext& ctx, const QString&)
{
    ctx.Panes.MyBatisMemo.Clear();
}

void BuildDetailMyBatis(GeneratorContext& ctx, const QString&)
{
    ctx.Panes.MyBatisMemo.Clear();
}
