/*
 * Gives the Linux and macOS answers for Platform's system facts as fixed texts; only the Oracle
 * client file name differs between those two.
 */
#include "core/base/Platform.h"

QByteArray Platform::NewFileLineEnd()
{
    return QByteArrayLiteral("\n");
}

QString Platform::LibraryPathVariable()
{
    return QStringLiteral("LD_LIBRARY_PATH");
}

QString Platform::OracleClientLibrary()
{
    // macOS names its shared libraries .dylib.
#ifdef __APPLE__
    return QStringLiteral("libclntsh.dylib");
#else
    return QStringLiteral("libclntsh.so");
#endif
}
