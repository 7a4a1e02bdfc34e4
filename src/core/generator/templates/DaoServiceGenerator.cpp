#include "generator/templates/DaoServiceGenerator.h"
void BuildDao(GeneratorContext& ctx, const QString&) { ctx.Panes.DaoMemo.Clear(); }
void BuildService(GeneratorContext& ctx, const QString&) { ctx.Panes.ServiceMemo.Clear(); }
void BuildDetailDao(GeneratorContext& ctx, const QString&) { ctx.Panes.DaoMemo.Clear(); }
void BuildDetailService(GeneratorContext& ctx, const QString&) { ctx.Panes.ServiceMemo.Clear(); }
