#pragma once
// Whether the real Oracle helper can start here: it needs Node.js on PATH and
// its driver module installed beside the script (npm ci in oracle-bridge/).
// Tests that run it skip with the reason when it cannot.

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

// Empty when `bridgeDir` (a folder holding bridge.js) can run; otherwise
// what is missing and how to get it.
inline QString MissingOracleHelper(const QString& bridgeDir)
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return QStringLiteral("node is not on PATH: the Oracle helper cannot run");
    const QString modules = bridgeDir + QStringLiteral("/node_modules/oracledb");
    if (!QFileInfo::exists(modules))
        return QStringLiteral("%1 is missing (run npm ci in oracle-bridge/): the Oracle helper cannot run")
            .arg(modules);
    return {};
}
