// list.jsp: a search panel with one input per searchable column and an
// EasyUI grid whose frozen part holds the fixed columns (List_FixOut) and
// whose scrolling part holds the listed ones (List_Out). The first listed
// column, fixed or scrolling, links to the record's view page. With the
// Velmora option every action call also carries the store identifier.
//
// The page is built in three steps: one pass over the rows collects the
// fixed column, scrolling column and search lines (and clears List_Out of
// every fixed row, storing it at once); the completion drops the comma after
// the last fixed column and fills in the search row count; the assembly
// writes the page blocks around the three lists.

#include "core/generator/ListPageGenerator.h"

#include "core/generator/PageText.h"

#include <algorithm>

namespace {

const QString kFile = QStringLiteral("list.tmpl");
const QString kRowspanMarker = QStringLiteral("@rowspan@");

QStringList Block(const char* label)
{
    return PageBlock(kFile, label);
}

// "Velmora" variant of a block pair: L4a with the store identifier, L4b without.
QStringList Variant(const char* label, bool velmora)
{
    return PageVariant(kFile, label, velmora);
}

} // namespace

void BuildListPage(GeneratorContext& ctx, const QString& className)
{
    FirstRowOnExit firstRow{ctx};
    const bool velmora = ctx.Velmora;

    // All blocks are fetched first: a missing block fails before any row is touched.
    const TemplateLines fixedLink = Block("G1"), fixedLinkLine = Variant("G1", velmora), fixedLinkEnd = Block("G1c"),
                        fixedPlain = Block("G2");
    const TemplateLines scrollLink = Block("G3"), scrollLinkLine = Variant("G3", velmora), scrollLinkEnd = Block("G3c"),
                        scrollPlain = Block("G4");
    const TemplateLines searchHeadFirst = Block("S1a"), searchHead = Block("S1b"), searchInput = Block("S2"),
                        buttonsHead = Block("S3"), appendButton = Variant("S3", velmora), buttonsEnd = Block("S3c"),
                        searchEnd = Block("S4");

    const Placeholders run = RunPlaceholders(ctx, className);

    // Step 1: the pass.
    // Each list is a text of lines, every line followed by CR LF.
    QString fixedLines, scrollLines, searchLines;
    bool linkGiven = false;
    int searchRows = 0;
    for (qsizetype i = 0; i < ctx.Rows.size(); ++i) {
        // A copy: storing the write-back below may detach the shared row list.
        const ColumnConfig row = ctx.Rows.at(i);
        const Placeholders values = RowPlaceholders(run, row, false);
        if (row.List_FixOut) {
            if (!linkGiven) {
                CollectBlock(fixedLines, fixedLink, values);
                CollectBlock(fixedLines, fixedLinkLine, values);
                CollectBlock(fixedLines, fixedLinkEnd, values);
                linkGiven = true;
            } else {
                CollectBlock(fixedLines, fixedPlain, values);
            }
            // A fixed column is never also a scrolling one.
            ctx.Rows[i].List_Out = false;
            StoreRow(ctx, i);
        } else if (row.List_Out) {
            if (!linkGiven) {
                CollectBlock(scrollLines, scrollLink, values);
                CollectBlock(scrollLines, scrollLinkLine, values);
                CollectBlock(scrollLines, scrollLinkEnd, values);
                linkGiven = true;
            } else {
                CollectBlock(scrollLines, scrollPlain, values);
            }
        }
        if (row.Search) {
            const bool first = searchRows == 0;
            CollectBlock(searchLines, first ? searchHeadFirst : searchHead, values);
            CollectBlock(searchLines, searchInput, values);
            if (first) {
                CollectBlock(searchLines, buttonsHead, values);
                CollectBlock(searchLines, appendButton, values);
                CollectBlock(searchLines, buttonsEnd, values);
            }
            CollectBlock(searchLines, searchEnd, values);
            ++searchRows;
        }
    }

    // Step 2: completion. The last fixed column loses the comma that ends it
    // (the three characters ",", CR, LF), and the search button cell spans
    // all search rows.
    const bool hasFixed = !QStringView(fixedLines).trimmed().isEmpty();
    if (hasFixed) {
        fixedLines.chop(3);
        PageNormalizeLines(fixedLines);
    }
    searchLines.replace(kRowspanMarker, QString::number(searchRows));
    PageNormalizeLines(searchLines);

    // Step 3: assembly, into a fresh text so the pane keeps its previous page
    // until the new one is complete.
    PaneText page;
    // Room for the whole page at once: about the size of the last one, at least the lists.
    page.Reserve(
        std::max(ctx.Panes.ListMemo.Text().size(), fixedLines.size() + scrollLines.size() + searchLines.size()));
    AppendBlock(page, Block("L1"), run);
    if (velmora)
        AppendBlock(page, Block("L2"), run);
    AppendBlock(page, Block("L3"), run);
    AppendBlock(page, Variant("L4", velmora), run);
    AppendBlock(page, Block("L5"), run);
    AppendBlock(page, Block(hasFixed ? "L6a" : "L6b"), run);
    page.AppendLines(fixedLines);
    AppendBlock(page, Block("L7"), run);
    page.AppendLines(scrollLines);
    AppendBlock(page, Block("L8"), run);
    AppendBlock(page, Variant("L9", velmora), run);
    AppendBlock(page, Block("L10"), run);
    AppendBlock(page, Variant("L11", velmora), run);
    AppendBlock(page, Block("L12"), run);
    AppendBlock(page, Variant("L13", velmora), run);
    AppendBlock(page, Block("L14"), run);
    AppendBlock(page, Variant("L15", velmora), run);
    AppendBlock(page, Block("L16"), run);
    AppendBlock(page, Variant("L17", velmora), run);
    AppendBlock(page, Block("L18"), run);
    page.AppendLines(searchLines);
    AppendBlock(page, Block("L19"), run);
    AppendBlock(page, Variant("L20", velmora), run);
    AppendBlock(page, Block("L21"), run);
    AppendBlock(page, Variant("L22", velmora), run);
    AppendBlock(page, Block("L23"), run);
    AppendBlock(page, Variant("L24", velmora), run);
    AppendBlock(page, Block("L25"), run);
    ctx.Panes.ListMemo = page;
}

void BuildDetailListPage(GeneratorContext& ctx, const QString&)
{
    // Detail tables have no list page of their own: the pane only says so.
    PaneText& pane = ctx.Panes.ListMemo;
    pane.Clear();
    pane.Append(QString());
    pane.Append(QStringLiteral("<无>"));
}
