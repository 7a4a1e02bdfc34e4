/*
 * Builds the version line from the build-info macros, adding the commit only when it is non-empty.
 */
#include "Version.h"

#include "QuorvaneBuildInfo.h"

QString VersionText(const QString& program)
{
    QString text = program + QLatin1Char(' ') + QStringLiteral(QUORVANE_VERSION);
    const QString commit = QStringLiteral(QUORVANE_COMMIT);
    if (!commit.isEmpty())
        text += QStringLiteral(" (commit %1)").arg(commit);
    return text;
}
