/*
 * Keeps the program's paths in file-scope globals that InitAppPaths fills once and the accessors
 * read back. InitAppPaths splits the executable path and calls SetAppPaths, which resets
 * everything to the portable layout with both data folders at AppDir. Only then does it ask
 * ChooseDataLayout; an installed result swaps in XDG-based folders through SetInstalledDirs, so
 * that call must come after SetAppPaths. The folders are not created until RequireDataDirs.
 * SettingsFilePath and LocalStorePath prefer a DataDir set by SetDataDir over both.
 */
#include "AppPaths.h"

#include "AppError.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString g_appDir;
QString g_appName;
QString g_configDir;
QString g_storeDir;
QString g_dataDir; // empty: ConfigDir / StoreDir
DataLayout g_layout = DataLayout::Portable;

// An empty folder stays empty instead of becoming a bare separator, so an unknown folder is still
// seen as unknown. Both '/' and the native separator count, so "C:/x/" gains nothing.
QString WithSeparator(QString dir)
{
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return dir;
}

QString g_userFoldersProblem; // why the user's folders are unknown, if they are

// The settings file names of the two programs: a copy is portable when
// either one sits beside it, so that both programs decide alike.
const char* const kProgramNames[] = {"quorvane", "quorvane-cli"};
} // namespace

// The checks run in order and the first match wins: a settings file beside the executable outranks
// the helper folder, which outranks writability. For example, quorvane-cli.ini in a read-only
// folder still gives Portable.
DataLayout ChooseDataLayout(const QString& appDir, const QString& appName)
{
    const QDir dir(appDir);
    if (QFileInfo::exists(dir.filePath(appName + QStringLiteral(".ini"))))
        return DataLayout::Portable;
    for (const char* name : kProgramNames)
        if (QFileInfo::exists(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".ini"))))
            return DataLayout::Portable;
    if (QFileInfo(dir.filePath(QStringLiteral("../lib/quorvane"))).isDir())
        return DataLayout::Installed;
    return QFileInfo(appDir).isWritable() ? DataLayout::Portable : DataLayout::Installed;
}

// Example: value "cfg" (relative) and home "/home/u" with ".config" give "/home/u/.config"; with
// home empty too, the result is empty.
QString XdgBaseDir(const QString& variableValue, const QString& home, const QString& underHome)
{
    if (!variableValue.isEmpty() && QDir::isAbsolutePath(variableValue))
        return QDir::cleanPath(variableValue);
    if (!home.isEmpty() && QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + QLatin1Char('/') + underHome);
    return {};
}

void InitAppPaths(const QString& executableFilePath)
{
    const QFileInfo info(executableFilePath);
    QString dir = QDir::toNativeSeparators(info.absolutePath());
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    // completeBaseName keeps inner dots: "my.tool.exe" -> "my.tool"
    SetAppPaths(dir, info.completeBaseName());
    if (ChooseDataLayout(g_appDir, g_appName) == DataLayout::Installed) {
        // The program's own folder name is added to the base folders, so
        // that both programs share it. Nothing is created here: a command
        // that uses the folders creates them (RequireDataDirs).
        const QString home = qEnvironmentVariable("HOME");
        const QString config = XdgBaseDir(qEnvironmentVariable("XDG_CONFIG_HOME"), home, QStringLiteral(".config"));
        const QString data = XdgBaseDir(qEnvironmentVariable("XDG_DATA_HOME"), home, QStringLiteral(".local/share"));
        // An unknown base stays empty rather than becoming "/Quorvane", so SetInstalledDirs
        // records kHomeUnsetText.
        SetInstalledDirs(config.isEmpty() ? QString() : QDir::toNativeSeparators(config + QStringLiteral("/Quorvane")),
                         data.isEmpty() ? QString() : QDir::toNativeSeparators(data + QStringLiteral("/Quorvane")));
    }
}

void SetAppPaths(const QString& appDir, const QString& appName)
{
    g_appDir = WithSeparator(appDir);
    g_appName = appName;
    g_configDir = g_appDir;
    g_storeDir = g_appDir;
    g_layout = DataLayout::Portable;
    g_dataDir.clear();
    g_userFoldersProblem.clear();
}

void SetInstalledDirs(const QString& configDir, const QString& storeDir)
{
    g_configDir = WithSeparator(configDir);
    g_storeDir = WithSeparator(storeDir);
    g_layout = DataLayout::Installed;
    g_userFoldersProblem = configDir.isEmpty() || storeDir.isEmpty() ? kHomeUnsetText : QString();
}

const QString& UserFoldersProblem()
{
    return g_userFoldersProblem;
}

void RequireDataDirs()
{
    // Checked before mkpath, so the message names the cause instead of an empty folder.
    if (!g_userFoldersProblem.isEmpty())
        throw AppError(g_userFoldersProblem);
    for (const QString& dir : {g_configDir, g_storeDir})
        if (!QDir().mkpath(dir))
            throw AppError(QStringLiteral("文件夹 \"%1\" 无法创建.").arg(QDir::toNativeSeparators(dir)));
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
    // Example: with no DataDir, ConfigDir "/home/u/.config/Quorvane/" and AppName "quorvane" give
    // "/home/u/.config/Quorvane/quorvane.ini".
    return (g_dataDir.isEmpty() ? g_configDir : g_dataDir) + AppName() + QStringLiteral(".ini");
}

QString LocalStorePath()
{
    return (g_dataDir.isEmpty() ? g_storeDir : g_dataDir) + QStringLiteral("Quorvane.db");
}

DataFolders CurrentDataFolders()
{
    // The demo and template folders ignore DataDir.
    return {QDir::toNativeSeparators(SettingsFilePath()), QDir::toNativeSeparators(LocalStorePath()),
            QDir::toNativeSeparators(g_storeDir + QStringLiteral("demo")),
            QDir::toNativeSeparators(g_configDir + QStringLiteral("templates"))};
}
