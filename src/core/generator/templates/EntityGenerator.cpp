/*
 * Both entity builders only empty EntityMemo, writing no entity text.
 */
#include "generator/templates/EntityGenerator.h"
void BuildEntity(GeneratorContext& ctx, const QString&) { ctx.Panes.EntityMemo.Clear(); }
void BuildDetailEntity(GeneratorContext& ctx, const QString&) { ctx.Panes.EntityMemo.Clear(); }
