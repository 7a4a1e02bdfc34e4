/*
 * Keeps the process-wide paths in file-local globals that the accessors below return. InitAppPaths
 * finds the executable's folder and name and passes them to SetAppPaths, which resets everything
 * to the portable layout. When ChooseDataLayout picks the installed layout, SetInstalledDirs then
 * moves the config and store folders to per-user folders. SetDataDir can later redirect the
 * settings file and the local store only. SetAppPaths must run before SetInstalledDirs and
 * SetDataDir, because it overwrites what they set.
 */
#include "AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_appDir;
QString g_appName;
QString g_configDir;
QString g_storeDir;
QString g_dataDir; // empty: ConfigDir / StoreDir
DataLayout g_layout = DataLayout::Portable;

QString WithSeparator(QString dir)
{
    // An empty text stays empty, so SetDataDir("") clears the override. Both '/' and the native
    // separator count, so "C:/a/" gets no second separator.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return dir;
}

QString UserFolder(QStandardPaths::StandardLocation location)
{
    // The generic locations follow XDG_CONFIG_HOME / XDG_DATA_HOME; the
    // program's own folder name is added here, so that both programs (whose
    // application names differ) share it.
    return WithSeparator(
        QDir::toNativeSeparators(QStandardPaths::writableLocation(location) + QStringLiteral("/Quorvane")));
}
} // namespace

DataLayout ChooseDataLayout(const QString& appDir, const QString& appName)
{
    const QDir dir(appDir);
    // The settings file beside the executable wins: appDir "/opt/x/bin/" with appName "tool"
    // checks "/opt/x/bin/tool.ini".
    if (QFileInfo::exists(dir.filePath(appName + QStringLiteral(".ini"))))
        return DataLayout::Portable;
    // The relative path is resolved against appDir, so this looks for the helper folder one level
    // above the executable's folder.
    if (QFileInfo(dir.filePath(QStringLiteral("../lib/quorvane"))).isDir())
        return DataLayout::Installed;
    return QFileInfo(appDir).isWritable() ? DataLayout::Portable : DataLayout::Installed;
}

void InitAppPaths(const QString& executableFilePath)
{
    const QFileInfo info(executableFilePath);
    // absolutePath has no trailing separator: "/usr/bin/tool" gives "/usr/bin", which becomes
    // "/usr/bin/".
    QString dir = QDir::toNativeSeparators(info.absolutePath());
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    // completeBaseName keeps inner dots: "my.tool.exe" -> "my.tool"
    SetAppPaths(dir, info.completeBaseName());
    // This reads the globals that SetAppPaths has just set, so it must come after that call.
    if (ChooseDataLayout(g_appDir, g_appName) == DataLayout::Installed) {
        SetInstalledDirs(UserFolder(QStandardPaths::GenericConfigLocation),
                         UserFolder(QStandardPaths::GenericDataLocation));
        // A folder that cannot be made shows up where it is first used,
        // with the message of the file that could not be opened there.
        EnsureDataDirs();
    }
}

// Also resets the config and store folders, the layout and DataDir, which undoes any earlier
// SetInstalledDirs or SetDataDir.
void SetAppPaths(const QString& appDir, const QString& appName)
{
    g_appDir = WithSeparator(appDir);
    g_appName = appName;
    g_configDir = g_appDir;
    g_storeDir = g_appDir;
    g_layout = DataLayout::Portable;
    g_dataDir.clear();
}

void SetInstalledDirs(const QString& configDir, const QString& storeDir)
{
    g_configDir = WithSeparator(configDir);
    g_storeDir = WithSeparator(storeDir);
    g_layout = DataLayout::Installed;
}

void SetDataDir(const QString& dir)
{
    g_dataDir = WithSeparator(dir);
}

const QString& DataDir()
{
    return g_dataDir;
}

const QString& AppDir()
{
    return g_appDir;
}
const QString& AppName()
{
    return g_appName;
}
const QString& ConfigDir()
{
    return g_configDir;
}
const QString& StoreDir()
{
    return g_storeDir;
}
DataLayout CurrentDataLayout()
{
    return g_layout;
}

QString SettingsFilePath()
{
    // With DataDir empty, ConfigDir "/home/u/.config/p/" and AppName "tool", this gives
    // "/home/u/.config/p/tool.ini".
    return (g_dataDir.isEmpty() ? g_configDir : g_dataDir) + AppName() + QStringLiteral(".ini");
}

QString LocalStorePath()
{
    return (g_dataDir.isEmpty() ? g_storeDir : g_dataDir) + QStringLiteral("Quorvane.db");
}

bool EnsureDataDirs()
{
    // mkpath succeeds for a folder that already exists. Because of &&, the store folder is not
    // attempted when the config folder fails.
    return QDir().mkpath(g_configDir) && QDir().mkpath(g_storeDir);
}

DataFolders CurrentDataFolders()
{
    // The demo and templates folders are built from StoreDir and ConfigDir directly, so SetDataDir
    // does not move them.
    return {QDir::toNativeSeparators(SettingsFilePath()), QDir::toNativeSeparators(LocalStorePath()),
            QDir::toNativeSeparators(g_storeDir + QStringLiteral("demo")),
            QDir::toNativeSeparators(g_configDir + QStringLiteral("templates"))};
}
