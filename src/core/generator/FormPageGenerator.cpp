// form.jsp: one Bootstrap page with a search panel, an EasyUI grid (frozen
// fixed columns, scrolling listed columns, operation column) and an edit
// dialog that saves through Ajax. The page has no store-identifier variant:
// with the Velmora option the pane is only emptied and no row is touched.
//
// Three steps: one pass over the rows collects the fixed column, scrolling
// column, search and edit lines (and clears List_Out of every fixed row,
// storing it at once); the completion drops the comma after the last fixed
// column and fills in the markers whose values are known only after the
// pass (the unique field in the link columns, the search row count); the
// assembly writes the page blocks around the four lists.

#include "core/generator/FormPageGenerator.h"

#include "core/generator/PageText.h"

#include <algorithm>

namespace {

const QString kFile = QStringLiteral("form.tmpl");
const QString kRowspanMarker = QStringLiteral("@rowspan@");
const QString kUniqueMarker = QStringLiteral("@validField2@");
const QString kNoUniqueField = QStringLiteral("null");

QStringList Block(const char* label)
{
    return PageBlock(kFile, label);
}

} // namespace

void BuildFormPage(GeneratorContext& ctx, const QString& className)
{
    if (ctx.Velmora) {
        ctx.Panes.BootstrapMemo.Clear();
        return;
    }
    FirstRowOnExit firstRow{ctx};

    const QStringList selectorForms = Block("U");
    const TemplateLines fixedLink = Block("G1"), fixedPlain = Block("G2"), scrollLink = Block("G3"),
                        scrollPlain = Block("G4");
    const TemplateLines searchOpen = Block("S1"), captionFirst = Block("S2a"), caption = Block("S2b"),
                        searchInput = Block("S3"), buttons = Block("S4"), searchEnd = Block("S5");
    const TemplateLines editOpen = Block("E1"), editCaptionFirst = Block("E2a"), editCaption = Block("E2b"),
                        inputPlain = Block("E3a"), inputNotNull = Block("E3b"), inputNotRepeat = Block("E3c"),
                        inputBoth = Block("E3d"), tipCell = Block("E4"), noTip = Block("E5a"), tip = Block("E5b"),
                        editEnd = Block("E6");

    Placeholders run = RunPlaceholders(ctx, className);

    // The unique field (Validate_NotRepeat; the grid allows at most one, the
    // last one counts otherwise) is named in the new-record button of the
    // first search row and, through a marker, in the link columns.
    QString unique = kNoUniqueField, uniqueEscaped = kNoUniqueField;
    for (const ColumnConfig& row : std::as_const(ctx.Rows)) {
        if (row.Validate_NotRepeat) {
            const Placeholders values = RowPlaceholders(run, row, false);
            unique = FillLine(selectorForms.value(0), values);
            uniqueEscaped = FillLine(selectorForms.value(1), values);
        }
    }
    run.Set(QStringLiteral("unique selector"), unique).Set(QStringLiteral("unique selector escaped"), uniqueEscaped);

    // Step 1: the pass.
    // Each list is a text of lines, every line followed by CR LF.
    QString fixedLines, scrollLines, searchLines, editLines;
    bool linkGiven = false;
    int searchRows = 0, editRows = 0;
    for (qsizetype i = 0; i < ctx.Rows.size(); ++i) {
        // A copy: storing the write-back below may detach the shared row list.
        const ColumnConfig row = ctx.Rows.at(i);
        Placeholders values = RowPlaceholders(run, row, false);
        values.Add(QStringLiteral("length"), LengthText(row));

        if (row.List_FixOut) {
            CollectBlock(fixedLines, linkGiven ? fixedPlain : fixedLink, values);
            linkGiven = true;
            // A fixed column is never also a scrolling one.
            ctx.Rows[i].List_Out = false;
            StoreRow(ctx, i);
        } else if (row.List_Out) {
            CollectBlock(scrollLines, linkGiven ? scrollPlain : scrollLink, values);
            linkGiven = true;
        }

        if (row.Search) {
            CollectBlock(searchLines, searchOpen, values);
            CollectBlock(searchLines, searchRows == 0 ? captionFirst : caption, values);
            CollectBlock(searchLines, searchInput, values);
            if (searchRows == 0)
                CollectBlock(searchLines, buttons, values);
            CollectBlock(searchLines, searchEnd, values);
            ++searchRows;
        }

        if (row.Edit_Out) {
            const TemplateLines& input = row.Validate_NotNull ? (row.Validate_NotRepeat ? inputBoth : inputNotNull)
                                                              : (row.Validate_NotRepeat ? inputNotRepeat : inputPlain);
            CollectBlock(editLines, editOpen, values);
            CollectBlock(editLines, editRows == 0 ? editCaptionFirst : editCaption, values);
            CollectBlock(editLines, input, values);
            CollectBlock(editLines, tipCell, values);
            CollectBlock(editLines, (row.Validate_NotNull || row.Validate_NotRepeat) ? tip : noTip, values);
            CollectBlock(editLines, editEnd, values);
            ++editRows;
        }
    }

    // Step 2: completion. The last fixed column loses its comma (",", CR, LF);
    // the markers get the values known now that the pass is over.
    const bool hasFixed = !QStringView(fixedLines).trimmed().isEmpty();
    if (hasFixed)
        fixedLines.chop(3);
    fixedLines.replace(kUniqueMarker, uniqueEscaped);
    PageNormalizeLines(fixedLines);
    scrollLines.replace(kUniqueMarker, uniqueEscaped);
    PageNormalizeLines(scrollLines);
    searchLines.replace(kRowspanMarker, QString::number(searchRows));
    PageNormalizeLines(searchLines);

    // Step 3: assembly; the pane keeps its previous page until this is done.
    PaneText page;
    // Room for the whole page at once: about the size of the last one, at least the lists.
    page.Reserve(std::max(ctx.Panes.BootstrapMemo.Text().size(),
                          fixedLines.size() + scrollLines.size() + searchLines.size() + editLines.size()));
    AppendBlock(page, Block("F1"), run);
    AppendBlock(page, Block(hasFixed ? "F2a" : "F2b"), run);
    page.AppendLines(fixedLines);
    AppendBlock(page, Block("F3"), run);
    page.AppendLines(scrollLines);
    AppendBlock(page, Block("F4"), run);
    page.AppendLines(searchLines);
    AppendBlock(page, Block("F5"), run);
    page.AppendLines(editLines);
    AppendBlock(page, Block("F6"), run);
    ctx.Panes.BootstrapMemo = page;
}

void BuildDetailFormPage(GeneratorContext& ctx, const QString&)
{
    PaneText& pane = ctx.Panes.BootstrapMemo;
    pane.Clear();
    pane.Append(QStringLiteral("<Bootstrap 方式不支持子表展现>"));
}
