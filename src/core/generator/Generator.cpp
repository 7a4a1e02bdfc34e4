#include "core/generator/Generator.h"

#include "core/generator/TextEscape.h"

QString FormatRunDate(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

Placeholders RunPlaceholders(const GeneratorContext& ctx, const QString& className)
{
    Placeholders p;
    p.Set(QStringLiteral("Package"), ctx.Settings.FPackage)
        .Set(QStringLiteral("Class"), className)
        .Set(QStringLiteral("class"), LowerFirst(className))
        .Set(QStringLiteral("lowerclass"), AsciiLower(className))
        .Set(QStringLiteral("Table"), ctx.Settings.FEditTable)
        .Set(QStringLiteral("lowertable"), AsciiLower(ctx.Settings.FEditTable))
        .Set(QStringLiteral("Author"), ctx.Settings.FEditUser)
        .Set(QStringLiteral("Date"), ctx.Date)
        .Set(QStringLiteral("KEY"), ctx.Key.KeyText)
        .Set(QStringLiteral("lowerkey"), AsciiLower(ctx.Key.KeyText))
        .Set(QStringLiteral("IdType"), ctx.Key.EntityIDType);
    return p;
}

Placeholders RowPlaceholders(const Placeholders& parent, const ColumnConfig& row, bool detail)
{
    Placeholders p(&parent);
    p.Add(QStringLiteral("field"), LowerFirst(row.FieldName))
        .Add(QStringLiteral("Field"), UpperFirst(row.FieldName))
        .Add(QStringLiteral("title"), row.Title)
        .Add(QStringLiteral("JavaType"), detail ? DetailJavaTypeOf(row.FieldType) : JavaTypeOf(row.FieldType));
    // The caption in the form each place of a text needs. A caption without
    // special characters is the same in all of them: the map then answers
    // the forms with «title» (Placeholders::Find) instead of holding copies.
    if (!IsPlainCaption(row.Title)) {
        p.Add(QStringLiteral("title html"), HtmlText(row.Title))
            .Add(QStringLiteral("title js"), JsStringText(row.Title))
            .Add(QStringLiteral("title grid"), JsStringText(HtmlText(row.Title)))
            .Add(QStringLiteral("title message"), ValidationMessageText(row.Title))
            // A message that its reader shows as HTML, written in an attribute:
            // HTML text once the attribute is decoded.
            .Add(QStringLiteral("title html attr"), HtmlText(HtmlText(row.Title)));
    }
    return p;
}

QString LengthText(const ColumnConfig& row)
{
    return row.Validate_Length ? QString::number(*row.Validate_Length) : QString();
}

void AppendBlock(PaneText& pane, const TemplateLines& block, const Placeholders& values)
{
    for (qsizetype i = 0; i < block.size(); ++i)
        block.AppendFilled(pane.NextItem(), i, values);
}

void CollectBlock(QString& lines, const TemplateLines& block, const Placeholders& values)
{
    for (qsizetype i = 0; i < block.size(); ++i)
        block.AppendFilled(lines, i, values, /*crlf=*/true);
}

void WriteHeaderComment(PaneText& pane, const QString& author, const QString& date)
{
    // Fetched per pane: a team's template set may replace it for a run.
    const QStringList header = TemplateBlock(QStringLiteral("header.tmpl"), QStringLiteral("HEADER"));
    Placeholders p;
    p.Set(QStringLiteral("Author"), author).Set(QStringLiteral("Date"), date);
    pane.Clear();
    AppendBlock(pane, header, p);
}

void StoreRow(GeneratorContext& ctx, qsizetype index)
{
    if (ctx.Writer)
        ctx.Writer->StoreRow(ctx.Rows[index]);
}
