#pragma once
// Subcommands of quorvane-cli. Each takes the arguments after its name and
// returns the process exit code: 0 success, 1 refused/failed as the desktop
// program would fail, 2 bad usage or input (one line on stderr naming it).

#include <QStringList>

int CmdEncrypt(const QStringList& args);
int CmdDecrypt(const QStringList& args);
int CmdGenerate(const QStringList& args);
int CmdReadTable(const QStringList& args);
int CmdLoadtest(const QStringList& args);
