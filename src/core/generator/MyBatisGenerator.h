#pragma once
// MyBatis 3 mapper (MyBatisMemo), blocks in mybatis.tmpl.
//
// The key mode follows the key panel: hidden -> the table's ID column is the
// key, drawn from a sequence; shown -> the chosen column («lowerkey»), no key
// generator. The Velmora option picks the sequence, in opposite senses in the
// two mappers: master checked = java_seq, detail checked = «lowertable»_seq.
// Both mappers leave ctx.CurrentRow on the last row (the grid follows their
// passes over the rows).

#include "core/generator/Generator.h"

// Master mapper. Reads the run state: ExistsField (trimmed, non-empty: the
// validate/exists statements count duplicates) and DelflagField (non-empty:
// logical delete and "delflag = 0" filters).
void BuildMyBatis(GeneratorContext& ctx, const QString& className);
// Detail mapper: rows of one parent (pid); ignores the run state, deletes
// physically, and treats a DELFLAG column as an ordinary column.
void BuildDetailMyBatis(GeneratorContext& ctx, const QString& className);
