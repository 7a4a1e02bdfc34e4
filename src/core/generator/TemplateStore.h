#pragma once
// Template blocks, kept as data in .tmpl files beside the generators and
// compiled in as Qt resources under :/templates/<file>.tmpl.
//
// File format: a line "@@ LABEL" (anything after the label is a comment)
// opens block LABEL; every following line up to the next "@@" line is one
// template line, byte for byte: leading blanks and tabs, trailing blanks and
// empty lines are kept. Lines are separated by LF (a CR before the LF is
// dropped); a final LF ends the last line and does not add an empty one.
// Lines before the first "@@" line are a comment.

#include <QHash>
#include <QString>
#include <QStringList>

// The lines of one block. Throws AppError when the file or the block is missing.
QStringList TemplateBlock(const QString& file, const QString& label);

// Parses template text (used for the resource files; exposed for tests).
// Returns label -> lines; a label that occurs twice is an error.
QHash<QString, QStringList> ParseTemplateText(const QString& text, const QString& fileForMessages);
