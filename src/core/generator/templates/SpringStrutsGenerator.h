#pragma once
// Spring bean line (SpringMemo) and Struts action declarations (StrutsMemo).

#include "core/generator/Generator.h"

void BuildSpring(GeneratorContext& ctx, const QString& className);
void BuildStruts(GeneratorContext& ctx, const QString& className);
void BuildDetailSpring(GeneratorContext& ctx, const QString& className);
void BuildDetailStruts(GeneratorContext& ctx, const QString& className);
