// edit.jsp: the stand-alone page on which one record is appended, modified
// or viewed. The shown fields (Edit_Out) fill an edit table two per row; a
// required field (not null, not repeated or e-mail) gets a Validform rule, a
// "* " mark before its caption and an error tip after its input. With the
// Velmora option the uniqueness check, a hidden input and the modify and
// cancel buttons carry the store identifier.
//
// Three steps: one pass over the rows collects the rule lines and the table
// lines; the completion closes an odd last table row with the filler cells
// and drops the comma after the last rule object; the assembly writes the
// page blocks around the two lists. The rows are only read.

#include "core/generator/EditPageGenerator.h"

#include "core/generator/PageText.h"

#include <algorithm>

namespace {

const QString kFile = QStringLiteral("edit.tmpl");

QStringList Block(const char* label)
{
    return PageBlock(kFile, label);
}

// Block pair: "a" carries the store identifier (Velmora), "b" does not.
QStringList Variant(const char* label, bool velmora)
{
    return PageVariant(kFile, label, velmora);
}

} // namespace

void BuildEditPage(GeneratorContext& ctx, const QString& className)
{
    FirstRowOnExit firstRow{ctx};
    const bool velmora = ctx.Velmora;

    const TemplateLines ruleHead = Block("R1"), lengthRule = Block("R2"), emailRule = Block("R3"),
                        uniqueRule = Variant("R4", velmora), ruleTail = Block("R5");
    const TemplateLines rowOpen = Block("T1"), captionOpen = Block("T2"), requiredCaption = Block("T3a"),
                        plainCaption = Block("T3b"), inputCell = Block("T4"), tip = Block("T5"), cellEnd = Block("T6"),
                        rowEnd = Block("T7"), filler = Block("T8");

    const Placeholders run = RunPlaceholders(ctx, className);

    // Step 1: the pass.
    // Each list is a text of lines, every line followed by CR LF.
    QString ruleLines, tableLines;
    bool rowOpened = false;
    for (const ColumnConfig& row : std::as_const(ctx.Rows)) {
        if (!row.Edit_Out)
            continue;
        Placeholders values = RowPlaceholders(run, row, false);
        values.Add(QStringLiteral("length"), LengthText(row));
        const bool required = row.Validate_NotNull || row.Validate_NotRepeat || row.Validate_Email;

        if (required) {
            CollectBlock(ruleLines, ruleHead, values);
            if (row.Validate_NotNull && !row.Validate_Email)
                CollectBlock(ruleLines, lengthRule, values);
            else if (row.Validate_Email)
                CollectBlock(ruleLines, emailRule, values);
            if (row.Validate_NotRepeat)
                CollectBlock(ruleLines, uniqueRule, values);
            CollectBlock(ruleLines, ruleTail, values);
        }

        if (!rowOpened)
            CollectBlock(tableLines, rowOpen, values);
        CollectBlock(tableLines, captionOpen, values);
        CollectBlock(tableLines, required ? requiredCaption : plainCaption, values);
        CollectBlock(tableLines, inputCell, values);
        if (required)
            CollectBlock(tableLines, tip, values);
        CollectBlock(tableLines, cellEnd, values);
        if (rowOpened)
            CollectBlock(tableLines, rowEnd, values);
        rowOpened = !rowOpened;
    }

    // Step 2: completion. An odd number of shown fields leaves the last table
    // row half full; the last rule object loses its comma (",", CR, LF).
    if (rowOpened)
        CollectBlock(tableLines, filler, run);
    if (!QStringView(ruleLines).trimmed().isEmpty()) {
        ruleLines.chop(3);
        PageNormalizeLines(ruleLines);
    }

    // Step 3: assembly; the pane keeps its previous page until this is done.
    PaneText page;
    // Room for the whole page at once: about the size of the last one, at least the lists.
    page.Reserve(std::max(ctx.Panes.EditMemo.Text().size(), ruleLines.size() + tableLines.size()));
    AppendBlock(page, Block("P1"), run);
    page.AppendLines(ruleLines);
    AppendBlock(page, Block("P2"), run);
    if (velmora)
        AppendBlock(page, Block("P3"), run);
    AppendBlock(page, Block("P4"), run);
    page.AppendLines(tableLines);
    AppendBlock(page, Block("P5"), run);
    AppendBlock(page, Variant("P6", velmora), run);
    AppendBlock(page, Block("P7"), run);
    AppendBlock(page, Variant("P8", velmora), run);
    AppendBlock(page, Block("P9"), run);
    ctx.Panes.EditMemo = page;
}

void BuildDetailEditPage(GeneratorContext& ctx, const QString&)
{
    PaneText& pane = ctx.Panes.EditMemo;
    pane.Clear();
    pane.Append(QStringLiteral("<无>"));
}
