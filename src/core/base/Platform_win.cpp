/*
 * Gives the Windows answers for Platform's system facts as fixed texts.
 */
#include "core/base/Platform.h"

QByteArray Platform::NewFileLineEnd()
{
    return QByteArrayLiteral("\r\n");
}

QString Platform::LibraryPathVariable()
{
    return QStringLiteral("PATH");
}

QString Platform::OracleClientLibrary()
{
    return QStringLiteral("oci.dll");
}
