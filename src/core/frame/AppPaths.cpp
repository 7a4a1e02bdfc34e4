#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString g_appDir;
QString g_appName;
QString g_dataDir;   // empty: AppDir

QString WithSeparator(QString dir)
{
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return dir;
}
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
    g_appDir = WithSeparator(appDir);
    g_appName = appName;
    g_dataDir.clear();
}

void SetDataDir(const QString& dir)
{
    g_dataDir = WithSeparator(dir);
}

const QString& DataDir() { return g_dataDir.isEmpty() ? g_appDir : g_dataDir; }

const QString& AppDir() { return g_appDir; }
const QString& AppName() { return g_appName; }

QString SettingsFilePath() { return DataDir() + AppName() + QStringLiteral(".ini"); }
QString LocalStorePath() { return DataDir() + QStringLiteral("Quorvane.db"); }
