#include "core/generator/templates/SpringStrutsGenerator.h"

namespace {

QStringList Block(const char* label)
{
    return TemplateBlock(QStringLiteral("springstruts.tmpl"), QString::fromLatin1(label));
}

// Clears the pane and writes "<无>": the fragment does not apply to a detail table.
void WriteNotApplicable(PaneText& pane)
{
    pane.Clear();
    pane.Append(QString()); // dropped by the empty pane
    AppendBlock(pane, Block("NONE"), Placeholders());
}

} // namespace

void BuildSpring(GeneratorContext& ctx, const QString& className)
{
    PaneText& pane = ctx.Panes.SpringMemo;
    pane.Clear();
    pane.Append(QString()); // dropped by the empty pane
    AppendBlock(pane, Block("SPRING"), RunPlaceholders(ctx, className));
}

void BuildStruts(GeneratorContext& ctx, const QString& className)
{
    const Placeholders values = RunPlaceholders(ctx, className);
    PaneText& pane = ctx.Panes.StrutsMemo;
    pane.Clear();
    AppendBlock(pane, Block("S1"), values);
    AppendBlock(pane, Block(ctx.Velmora ? "S2a" : "S2b"), values);
    AppendBlock(pane, Block("S3"), values);
    if (!ctx.Velmora)
        AppendBlock(pane, Block("S4"), values); // the Form-page action
}

void BuildDetailSpring(GeneratorContext& ctx, const QString&)
{
    WriteNotApplicable(ctx.Panes.SpringMemo);
}

void BuildDetailStruts(GeneratorContext& ctx, const QString&)
{
    WriteNotApplicable(ctx.Panes.StrutsMemo);
}
