#pragma once
// Helpers shared by the three page generators (list, edit, form).

#include "core/generator/Generator.h"

#include <QString>
#include <QStringList>

// A work list (a text of lines, each followed by CR LF) made whole again
// after an edit of its text: the text is taken as lines ended by CR LF, a
// lone CR or a lone LF, and each line is ended by CR LF; a last line without
// a line break gets one. Allocates only when a lone CR or LF is there.
void PageNormalizeLines(QString& text);

// Block `label` of a page template, or its Velmora variant: label + "a"
// (with the store identifier) or label + "b" (without).
QStringList PageBlock(const QString& file, const char* label);
QStringList PageVariant(const QString& file, const char* label, bool velmora);

// Keeps the configuration grid on its first row when a page generator ends,
// whether it finishes or fails.
struct FirstRowOnExit {
    GeneratorContext& ctx;
    ~FirstRowOnExit() { ctx.CurrentRow = 0; }
};
