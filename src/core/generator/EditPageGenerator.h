/*
 * Declares the edit.jsp builders for master and detail runs.
 */
#pragma once
// edit.jsp (EditMemo).

#include "core/generator/Generator.h"

void BuildEditPage(GeneratorContext& ctx, const QString& className);
void BuildDetailEditPage(GeneratorContext& ctx, const QString& className);
