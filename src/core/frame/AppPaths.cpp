#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString g_appDir;
QString g_appName;
}

void InitAppPaths(const QString& executableFilePath)
{
    const QFileInfo info(executableFilePath);
    QString dir = QDir::toNativeSeparators(info.absolutePath());
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    // completeBaseName keeps inner dots: "my.tool.exe" -> "my.tool"
    SetAppPaths(dir, info.completeBaseName());
}

void SetAppPaths(const QString& appDir, const QString& appName)
{
    g_appDir = appDir;
    if (!g_appDir.isEmpty() && !g_appDir.endsWith(QLatin1Char('/')) && !g_appDir.endsWith(QDir::separator()))
        g_appDir += QDir::separator();
    g_appName = appName;
}

const QString& AppDir() { return g_appDir; }
const QString& AppName() { return g_appName; }

QString SettingsFilePath() { return AppDir() + AppName() + QStringLiteral(".ini"); }
QString LocalStorePath() { return AppDir() + QStringLiteral("Quorvane.db"); }
