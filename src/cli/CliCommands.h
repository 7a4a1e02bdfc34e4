#pragma once
// Subcommands of quorvane-cli. Each takes the arguments after its name and
// returns the process exit code: 0 success; 1 refused or failed as the
// desktop program would (no rows, no key; Oracle login or statement failed);
// 2 bad usage or input, or a local file that cannot be read or written
// (settings, local store, output, log), one line on stderr naming it; 130 a
// load test cut short by Ctrl-C.

#include <QStringList>

int CmdEncrypt(const QStringList& args);
int CmdDecrypt(const QStringList& args);
int CmdGenerate(const QStringList& args);
int CmdReadTable(const QStringList& args);
int CmdSyncTable(const QStringList& args);
int CmdLoadtest(const QStringList& args);
