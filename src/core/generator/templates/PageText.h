#pragma once
// Helpers shared by the three page generators (list, edit, form).

#include "generator/Generator.h"

#include <QString>
#include <QStringList>

// A work list's text: every line followed by CR LF.
QString PageListText(const QStringList& lines);

// Text split into lines again (CR LF, CR or LF); a final line break does not
// add an empty line.
QStringList PageSplitLines(const QString& text);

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
