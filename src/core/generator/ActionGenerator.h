#pragma once
// Struts action class (ActionMemo); the detail variant is a fragment for the master table's action.

#include "core/generator/Generator.h"

void BuildAction(GeneratorContext& ctx, const QString& className);
void BuildDetailAction(GeneratorContext& ctx, const QString& className);
