/*
 * Fills the action pane with a header comment and then blocks of action.tmpl; the Velmora flag
 * adds the storeid blocks, and the detail variant writes a single block.
 */
#include "core/generator/ActionGenerator.h"

namespace {

// Takes one labelled block out of action.tmpl.
QStringList Block(const char* label)
{
    return TemplateBlock(QStringLiteral("action.tmpl"), QString::fromLatin1(label));
}

} // namespace

void BuildAction(GeneratorContext& ctx, const QString& className)
{
    // The placeholders are computed once and shared by every block.
    const Placeholders values = RunPlaceholders(ctx, className);
    PaneText& pane = ctx.Panes.ActionMemo;
    WriteHeaderComment(pane, ctx.Settings.FEditUser, ctx.Date);
    AppendBlock(pane, Block("A1"), values);
    if (ctx.Velmora)
        AppendBlock(pane, Block("A2"), values); // storeid property
    AppendBlock(pane, Block("A3"), values);
    if (ctx.Velmora)
        AppendBlock(pane, Block("A4"), values); // storeid accessors
    AppendBlock(pane, Block("A5"), values);
}

void BuildDetailAction(GeneratorContext& ctx, const QString& className)
{
    PaneText& pane = ctx.Panes.ActionMemo;
    WriteHeaderComment(pane, ctx.Settings.FEditUser, ctx.Date);
    AppendBlock(pane, Block("DETAIL"), RunPlaceholders(ctx, className));
}
