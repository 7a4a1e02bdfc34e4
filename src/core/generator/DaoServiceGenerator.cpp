#include "core/generator/DaoServiceGenerator.h"

namespace {

// Header comment, then one template block, line by line.
void WriteClass(GeneratorContext& ctx, PaneText& pane, const char* label, const Placeholders& values)
{
    WriteHeaderComment(pane, ctx.Settings.FEditUser, ctx.Date);
    AppendBlock(pane, TemplateBlock(QStringLiteral("daoservice.tmpl"), QString::fromLatin1(label)), values);
}

// The class a DAO must import for its key type; empty for java.lang types
// (String) and for a key type the run left empty or undecided.
QString IdTypeImport(const QString& idType)
{
    if (idType == QLatin1String("BigDecimal"))
        return QStringLiteral("java.math.BigDecimal");
    if (idType == QLatin1String("Date"))
        return QStringLiteral("java.util.Date");
    return QString();
}

// The package line, the key type's import when it needs one, then the body.
void WriteDao(GeneratorContext& ctx, const char* label, const QString& className)
{
    Placeholders values = RunPlaceholders(ctx, className);
    PaneText& pane = ctx.Panes.DaoMemo;
    WriteClass(ctx, pane, "DAOPACKAGE", values);
    const QString import = IdTypeImport(ctx.Key.EntityIDType);
    if (!import.isEmpty()) {
        values.Set(QStringLiteral("IdImport"), import);
        AppendBlock(pane, TemplateBlock(QStringLiteral("daoservice.tmpl"), QStringLiteral("IDIMPORT")), values);
    }
    AppendBlock(pane, TemplateBlock(QStringLiteral("daoservice.tmpl"), QString::fromLatin1(label)), values);
}

} // namespace

void BuildDao(GeneratorContext& ctx, const QString& className)
{
    WriteDao(ctx, "DAO", className);
}

void BuildService(GeneratorContext& ctx, const QString& className)
{
    const Placeholders values = RunPlaceholders(ctx, className);
    WriteClass(ctx, ctx.Panes.ServiceMemo, "SERVICE", values);
    WriteClass(ctx, ctx.Panes.ServiceImplMemo, "SERVICEIMPL", values);
}

void BuildDetailDao(GeneratorContext& ctx, const QString& className)
{
    WriteDao(ctx, "DETAILDAO", className);
}

void BuildDetailService(GeneratorContext& ctx, const QString& className)
{
    const Placeholders values = RunPlaceholders(ctx, className);
    WriteClass(ctx, ctx.Panes.ServiceMemo, "DETAILSERVICE", values);
    WriteClass(ctx, ctx.Panes.ServiceImplMemo, "DETAILSERVICE", values);
}
