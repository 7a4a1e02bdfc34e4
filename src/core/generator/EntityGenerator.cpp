/*
 * Writes the entity class into EntityMemo from the rows with Field set. Each such row adds a
 * property block, with annotation blocks for the ID key excluded, and an accessor block. Both are
 * collected first and then placed between the fixed template blocks. The master pass also records
 * the delete-flag and unique fields in the run state, and sets EntityIDType from the chosen key
 * column. The detail builder writes only properties and accessors.
 */
#include "core/generator/EntityGenerator.h"

#include "core/generator/TextEscape.h"

namespace {

const QString kFile = QStringLiteral("entity.tmpl");

QStringList Block(const char* label)
{
    return TemplateBlock(kFile, QString::fromLatin1(label));
}

} // namespace

// "Import=true, " trims to "Import=true,", and because the untrimmed text's next-to-last character
// is the comma, that comma is dropped, giving "Import=true". Text shorter than 2 characters is
// only trimmed.
QString StripTrailingComma(const QString& text)
{
    const QString trimmed = TrimControl(text);
    if (text.size() >= 2 && text[text.size() - 2] == QLatin1Char(','))
        return trimmed.chopped(1);
    return trimmed;
}

// Each argument carries a trailing ", ". A row with Export and the title "Name" gives
// "Export=true, Title=\"Name\"". A row with none of the three gives an empty text.
QString ExcelArguments(const ColumnConfig& row)
{
    QString args;
    if (row.Import)
        args += QStringLiteral("Import=true, ");
    if (row.Export)
        args += QStringLiteral("Export=true, ");
    if (!row.Title.isEmpty())
        args += QStringLiteral("Title=\"") + JavaStringText(row.Title) + QStringLiteral("\", "); // a Java string
    return StripTrailingComma(args);
}

void BuildEntity(GeneratorContext& ctx, const QString& className)
{
    const TemplateLines e4 = Block("E4"), excel = Block("E4_EXCEL"), notEmpty = Block("E4_NOTEMPTY"),
                        length = Block("E4_LENGTH"), email = Block("E4_EMAIL"), property = Block("E4_PROPERTY"),
                        e6 = Block("E6");
    const bool keyPanel = ctx.Key.PanelIDVisible;
    const QString key = ctx.Key.KeyText;

    Placeholders run = RunPlaceholders(ctx, className);
    QString keyType;
    QString properties, accessors; // lines, each followed by CR LF
    for (const ColumnConfig& row : ctx.Rows) {
        const ColumnRole role = ColumnRoleOf(row.FieldName);
        // The run state is set before the Field check, so rows left out of the entity still count.
        // For the unique field the last flagged row wins.
        if (role == ColumnRole::Delflag)
            ctx.Run.DelflagField = QStringLiteral("delflag");
        if (row.Validate_NotRepeat)
            ctx.Run.ExistsField = row.FieldName;
        if (!row.Field)
            continue;

        Placeholders values = RowPlaceholders(run, row, /*detail=*/false);
        values.Add(QStringLiteral("length"), LengthText(row)).Add(QStringLiteral("excel"), ExcelArguments(row));
        CollectBlock(properties, e4, values);
        // The key column gets only its property and accessor, with no Excel or validation
        // annotations.
        if (role != ColumnRole::Id) {
            if (row.Import || row.Export)
                CollectBlock(properties, excel, values);
            if (row.Validate_NotNull)
                CollectBlock(properties, notEmpty, values);
            // The length block is skipped only when the length is exactly -1. An unset optional
            // compares unequal to -1, so it still gets the block.
            if (AsciiUpper(row.FieldType) == QLatin1String("VARCHAR2") && row.Validate_Length != -1)
                CollectBlock(properties, length, values);
            if (row.Validate_Email)
                CollectBlock(properties, email, values);
        }
        CollectBlock(properties, property, values);
        CollectBlock(accessors, e6, values);

        // Only Field rows whose upper-cased name equals the key text qualify, and the last such
        // row sets the key type.
        if (keyPanel && AsciiUpper(row.FieldName) == key) {
            keyType = JavaTypeOf(row.FieldType);
            ctx.Key.EntityIDType = keyType;
        }
    }

    // IdType keeps any EntityIDType set before this run when no row matched the key. KeyType is
    // then empty.
    run.Set(QStringLiteral("IdType"), ctx.Key.EntityIDType).Set(QStringLiteral("KeyType"), keyType);
    PaneText& pane = ctx.Panes.EntityMemo;
    WriteHeaderComment(pane, ctx.Settings.FEditUser, ctx.Date);
    AppendBlock(pane, Block("E1"), run);
    // The E2 and E5 blocks appear only when the key panel is shown.
    if (keyPanel)
        AppendBlock(pane, Block("E2"), run);
    AppendBlock(pane, Block("E3"), run);
    pane.AppendEachLine(properties);
    pane.Append(QString());
    if (keyPanel)
        AppendBlock(pane, Block("E5"), run);
    pane.AppendEachLine(accessors);
    AppendBlock(pane, Block("E7"), run);
}

// Detail mode ignores roles, validation and the key. Every Field row gets its D2 property and E6
// accessor.
void BuildDetailEntity(GeneratorContext& ctx, const QString& className)
{
    const TemplateLines d2 = Block("D2"), e6 = Block("E6");
    const Placeholders run = RunPlaceholders(ctx, className);
    QString properties, accessors; // lines, each followed by CR LF
    for (const ColumnConfig& row : ctx.Rows) {
        if (!row.Field)
            continue;
        const Placeholders values = RowPlaceholders(run, row, /*detail=*/true);
        CollectBlock(properties, d2, values);
        CollectBlock(accessors, e6, values);
    }

    PaneText& pane = ctx.Panes.EntityMemo;
    WriteHeaderComment(pane, ctx.Settings.FEditUser, ctx.Date);
    AppendBlock(pane, Block("D1"), run);
    pane.AppendEachLine(properties);
    pane.Append(QString());
    pane.AppendEachLine(accessors);
    AppendBlock(pane, Block("E7"), run);
}
