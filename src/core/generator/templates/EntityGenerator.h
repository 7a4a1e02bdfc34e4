#pragma once
// Entity class (EntityMemo). BuildEntity also sets the run state and, with a chosen key, EntityIDType.

#include "generator/Generator.h"

void BuildEntity(GeneratorContext& ctx, const QString& className);
void BuildDetailEntity(GeneratorContext& ctx, const QString& className);
