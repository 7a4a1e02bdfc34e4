#pragma once
// The program's version, as `--version` prints it.

#include <QString>

// "<program> 0.1 (commit 2eaf4e7)"; without the commit when the program was
// not built from a git checkout. Defined in the small library
// quorvane_version, which only the two executables link, so that a new
// commit rebuilds one file instead of everything that links the core.
QString VersionText(const QString& program);
