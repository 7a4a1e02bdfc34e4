#include "CliCommands.h"
#include "CliSupport.h"

int CmdGenerate(const QStringList&)
{
    return UsageError(QStringLiteral("generate is not available in this build yet"));
}
