#pragma once
// The generator framework: what every generator (entity, DAO, service,
// action, Spring/Struts, MyBatis, list/edit/form pages) receives and the
// helpers it builds its pane text with. No generator touches a widget; the
// window layer copies the pane texts into its code panes afterwards.
//
// How a generator is written
// --------------------------
// Signature (GeneratorFn):
//     void BuildSomething(GeneratorContext& ctx, const QString& className);
// `className` is the class-name prefix («Class»). Everything else comes from
// `ctx`: the rows (ctx.Rows, stored order), ctx.Settings, ctx.Key (isKey,
// EntityIDType, KeyText = «KEY», PanelIDVisible), ctx.Run (ExistsField,
// DelflagField), ctx.Velmora (the CheckBoxVelmo option), ctx.Date («Date»,
// fixed for the run) and the output panes ctx.Panes.
//
// Template text lives in a .tmpl file beside the generator (templates/x.tmpl,
// blocks opened by "@@ LABEL" lines, see TemplateStore.h). Fetch a block
// once, before any loop over the rows, as TemplateLines (read once into
// text and placeholder slots; a QStringList converts to it):
//     const TemplateLines head = TemplateBlock("entity.tmpl", "E1");
// Placeholders: the run's map holds «Package» «Class» «class» «lowerclass»
// «Table» «lowertable» «Author» «Date» «KEY» «lowerkey» «IdType»; a per-row
// map adds «field» «Field» «title» «JavaType» and the «title …» forms
// (see RowPlaceholders); add your own with Set():
//     Placeholders run = RunPlaceholders(ctx, className);
//     Placeholders row = RowPlaceholders(run, ctx.Rows[i], /*detail=*/false);
//     row.Set("length", LengthText(ctx.Rows[i]));
// An unknown «name» in a line is an AppError, which ends the run.
// Pane text (PaneText.h; the panes themselves are described in CodePanes.h):
//     PaneText& pane = ctx.Panes.EntityMemo;
//     WriteHeaderComment(pane, ctx.Settings.FEditUser, ctx.Date); // clears, then 5 lines
//     AppendBlock(pane, head, run);          // each template line one item
//     QString lines; CollectBlock(lines, block, row);
//     pane.AppendLines(lines);                // the lines as one item (extra empty line after it)
//     pane.Clear(); pane.Append(QString()); pane.Append("<无>"); // -> "<无>"
// Writing back a row (list and form pages clear List_Out of fixed columns):
//     ctx.Rows[i].List_Out = false;
//     StoreRow(ctx, i);                       // to the ColumnRowWriter, at once
// A generator that leaves the configuration grid on another row than the
// first (the mappers leave it on the last) sets ctx.CurrentRow.

#include "core/generator/CodePanes.h"
#include "core/generator/ColumnConfig.h"
#include "core/generator/GenerationSettings.h"
#include "core/generator/Naming.h"
#include "core/generator/Placeholders.h"
#include "core/generator/TemplateLines.h"
#include "core/generator/TemplateStore.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

struct GeneratorContext {
    GeneratorContext(ColumnRows& rows, const GenerationSettings& settings, KeyState& key, RunState& run,
                     CodePanes& panes)
        : Rows(rows), Settings(settings), Key(key), Run(run), Panes(panes)
    {
    }

    ColumnRows& Rows; // the table's rows in stored order
    const GenerationSettings& Settings;
    KeyState& Key; // EntityIDType may be updated by the master entity generator
    RunState& Run; // set by the master entity generator
    CodePanes& Panes;
    ColumnRowWriter* Writer = nullptr; // where write-backs are stored; null: rows in memory only
    bool Velmora = false;              // CheckBoxVelmo
    QString Date;                      // «Date» of this run, "yyyy-MM-dd HH:mm"
    qsizetype CurrentRow = 0;          // the grid row left current by the last generator
    // Replacement templates for this run (LoadTemplateSet); null: built-in only.
    const TemplateSet* Templates = nullptr;
    // Set by a run: the FieldName of each stored row whose write-back was
    // left alone because someone else changed the row during the run.
    QStringList WriteBacksLeftAlone;
};

// «Date» text of a moment: four-digit year, two-digit other parts, 24-hour clock.
QString FormatRunDate(const QDateTime& moment);

// The placeholders every template may use, for this run and class-name prefix.
Placeholders RunPlaceholders(const GeneratorContext& ctx, const QString& className);
// Per-row placeholders over `parent`: «field», «Field», «title», «JavaType»
// (JavaTypeOf in master mode, DetailJavaTypeOf when `detail`), and the
// caption in the form each place of a generated text needs (TextEscape.h):
// «title html» (JSP text and attributes), «title js» (a script string),
// «title grid» (a grid column caption: HTML inside a script string) and
// «title message» (a validation message in a Java string). «title» is the
// caption as stored.
Placeholders RowPlaceholders(const Placeholders& parent, const ColumnConfig& row, bool detail);

// Validate_Length as text; empty when it is not set.
QString LengthText(const ColumnConfig& row);

// Fills each template line and appends it to the pane as one item.
void AppendBlock(PaneText& pane, const TemplateLines& block, const Placeholders& values);
// Fills each template line into a text of lines, each followed by CR LF
// (for PaneText::AppendLines / AppendEachLine): no string per line.
void CollectBlock(QString& lines, const TemplateLines& block, const Placeholders& values);

// Clears the pane and appends the five lines of the header comment.
void WriteHeaderComment(PaneText& pane, const QString& author, const QString& date);

// Hands row `index` to the context's ColumnRowWriter (if any) to be stored.
void StoreRow(GeneratorContext& ctx, qsizetype index);
