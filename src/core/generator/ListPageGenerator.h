#pragma once
// list.jsp (ListMemo). The master variant writes List_Out = false back to fixed columns.

#include "core/generator/Generator.h"

void BuildListPage(GeneratorContext& ctx, const QString& className);
void BuildDetailListPage(GeneratorContext& ctx, const QString& className);
