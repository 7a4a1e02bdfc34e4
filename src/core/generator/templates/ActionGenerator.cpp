/*
 * Both action builders only empty ActionMemo; no action text is written.
 */
#include "generator/templates/ActionGenerator.h"
void BuildAction(GeneratorContext& ctx, const QString&) { ctx.Panes.ActionMemo.Clear(); }
void BuildDetailAction(GeneratorContext& ctx, const QString&) { ctx.Panes.ActionMemo.Clear(); }
