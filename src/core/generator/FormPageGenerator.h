#pragma once
// form.jsp (BootstrapMemo). The master variant writes List_Out = false back to fixed columns.

#include "core/generator/Generator.h"

void BuildFormPage(GeneratorContext& ctx, const QString& className);
void BuildDetailFormPage(GeneratorContext& ctx, const QString& className);
