/*
 * Fills the DAO, service and service-implementation panes from labelled blocks of daoservice.tmpl.
 * Each block comes after a header comment with the editing user and the run date.
 */
#include "generator/templates/DaoServiceGenerator.h"

namespace {

// Header comment, then one template block, line by line.
void WriteClass(GeneratorContext& ctx, PaneText& pane, const char* label, const Placeholders& values)
{
    // The header goes in first, so the block's lines follow it in the same pane.
    WriteHeaderComment(pane, ctx.Settings.FEditUser, ctx.Date);
    AppendBlock(pane, TemplateBlock(QStringLiteral("daoservice.tmpl"), QString::fromLatin1(label)), values);
}

} // namespace

void BuildDao(GeneratorContext& ctx, const QString& className)
{
    WriteClass(ctx, ctx.Panes.DaoMemo, "DAO", RunPlaceholders(ctx, className));
}

void BuildService(GeneratorContext& ctx, const QString& className)
{
    // One placeholder set serves both panes, so both see identical values and RunPlaceholders runs
    // once.
    const Placeholders values = RunPlaceholders(ctx, className);
    WriteClass(ctx, ctx.Panes.ServiceMemo, "SERVICE", values);
    WriteClass(ctx, ctx.Panes.ServiceImplMemo, "SERVICEIMPL", values);
}

void BuildDetailDao(GeneratorContext& ctx, const QString& className)
{
    // The detail builders differ from the plain ones only in the block labels.
    WriteClass(ctx, ctx.Panes.DaoMemo, "DETAILDAO", RunPlaceholders(ctx, className));
}

void BuildDetailService(GeneratorContext& ctx, const QString& className)
{
    const Placeholders values = RunPlaceholders(ctx, className);
    WriteClass(ctx, ctx.Panes.ServiceMemo, "DETAILSERVICE", values);
    WriteClass(ctx, ctx.Panes.ServiceImplMemo, "DETAILSERVICE", values);
}
