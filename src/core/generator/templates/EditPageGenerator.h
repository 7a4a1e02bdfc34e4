/*
 * Declares the plain and detail builders of edit.jsp.
 */
#pragma once
// edit.jsp (EditMemo).

#include "generator/Generator.h"

void BuildEditPage(GeneratorContext& ctx, const QString& className);
void BuildDetailEditPage(GeneratorContext& ctx, const QString& className);
