#pragma once
// The small facts that differ between the systems the program builds on,
// each in one place: Platform_posix.cpp (Linux) and Platform_win.cpp.

#include <QByteArray>
#include <QString>

namespace Platform {

// How the lines of a new text file end: LF; CR LF on Windows.
QByteArray NewFileLineEnd();

// The environment variable a process finds shared libraries through:
// LD_LIBRARY_PATH; PATH on Windows. Its entries are separated by
// QDir::listSeparator().
QString LibraryPathVariable();

// The file of Oracle's client library: libclntsh.so; oci.dll on Windows.
QString OracleClientLibrary();

} // namespace Platform
