#include "generator/templates/SpringStrutsGenerator.h"
void BuildSpring(GeneratorContext& ctx, const QString&) { ctx.Panes.SpringMemo.Clear(); }
void BuildStruts(GeneratorContext& ctx, const QString&) { ctx.Panes.StrutsMemo.Clear(); }
void BuildDetailSpring(GeneratorContext& ctx, const QString&) { ctx.Panes.SpringMemo.Clear(); }
void BuildDetailStruts(GeneratorContext& ctx, const QString&) { ctx.Panes.StrutsMemo.Clear(); }
