#pragma once
// Entity class (EntityMemo). BuildEntity also sets the run state and, with a chosen key, EntityIDType.

#include "core/generator/Generator.h"

void BuildEntity(GeneratorContext& ctx, const QString& className);
void BuildDetailEntity(GeneratorContext& ctx, const QString& className);

// The @Excel argument list of a row ("Import=true, Export=true, Title=\"…\"").
QString ExcelArguments(const ColumnConfig& row);
// Trims blanks and control characters from both ends; when the untrimmed
// text's second-to-last character is a comma, drops the last character of
// the trimmed text (the comma of a list that ended in ", ").
QString StripTrailingComma(const QString& text);
