/*
 * Declares the plain and detail MyBatis mapper builders.
 */
#pragma once
// MyBatis 3 mapper (MyBatisMemo).

#include "generator/Generator.h"

void BuildMyBatis(GeneratorContext& ctx, const QString& className);
void BuildDetailMyBatis(GeneratorContext& ctx, const QString& className);
