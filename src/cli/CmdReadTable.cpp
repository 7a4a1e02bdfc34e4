#include "CliCommands.h"
#include "CliSupport.h"

int CmdReadTable(const QStringList&)
{
    return UsageError(QStringLiteral("read-table is not available in this build yet"));
}
