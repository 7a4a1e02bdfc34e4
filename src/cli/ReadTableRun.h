#pragma once
// The parts of `quorvane-cli read-table` and `sync-table` that run once both connections are
// open: the headless 读取表信息.

#include <QString>

class SettingsFile;

// Reads `table` as the generator window's read does -- owner = key User of
// section System, rows from the local store ("SQLite") or, on the first read,
// from the catalogue on "UniConnection" -- with section Code of `settings`
// loaded first and saved after the read, then prints one line per stored row:
//   FieldName <TAB> FieldType <TAB> Title <TAB> Validate_Length <TAB> Validate_NotNull (1/0)
// (an unset length prints as empty text; backslash, TAB, CR and LF inside a
// field print as \\, \t, \r and \n). Returns the exit code: 0; 1 with the
// database's message on stderr when the Oracle side fails; 2 when the local
// store fails (locked, read-only, full).
int ReadTableAndPrint(const QString& table, const SettingsFile& settings);

// 同步表结构 of `table` (owner = key User of section System), with section Code
// of `settings` loaded first; prints one line per change:
//   + NAME TYPE   a new column
//   - NAME        a column that is gone
//   ~ NAME OLD -> NEW   a column whose type changed
// (nothing when the table is unchanged). With `dryRun` nothing is written.
// Exit codes as ReadTableAndPrint.
int SyncTableAndPrint(const QString& table, const SettingsFile& settings, bool dryRun);
