#pragma once
// DAO interface (DaoMemo), service interface (ServiceMemo) and service
// implementation (ServiceImplMemo).

#include "core/generator/Generator.h"

void BuildDao(GeneratorContext& ctx, const QString& className);
void BuildService(GeneratorContext& ctx, const QString& className);
void BuildDetailDao(GeneratorContext& ctx, const QString& className);
void BuildDetailService(GeneratorContext& ctx, const QString& className);
