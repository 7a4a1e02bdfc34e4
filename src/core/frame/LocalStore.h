#pragma once
// The program's own SQLite tables: sys_column, test_plan, test_plan_param.

#include <QSqlDatabase>

// Creates whichever of the three tables is missing; tables that exist (as in
// a delivered Quorvane.db) are left untouched. Throws AppError with SQLite's
// text and the database file name on failure.
void EnsureLocalStoreSchema(QSqlDatabase db);
