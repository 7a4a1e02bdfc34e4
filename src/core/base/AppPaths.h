#pragma once
// Application-wide paths, set once at start-up and read-only afterwards.
//
// Where the data lives depends on how the program was put on the machine:
// - portable (a copied folder, the build tree): the settings file, the local
//   store, the demo folder and the team templates sit beside the executable;
// - installed (by the system, e.g. from the Debian package): they live in the
//   user's folders, settings and templates under $XDG_CONFIG_HOME/Quorvane
//   (~/.config/Quorvane), the store and the demo folder under
//   $XDG_DATA_HOME/Quorvane (~/.local/share/Quorvane). A relative XDG value
//   is ignored, as the XDG rules say; with HOME unset as well the folders
//   are unknown (UserFoldersProblem). They are created only when a command
//   uses them (RequireDataDirs), never at start-up.

#include <QString>

enum class DataLayout { Portable, Installed };

// Sets AppDir (the executable's directory with a trailing separator) and
// AppName (its file name without extension) from the executable's full path,
// and chooses the data layout (ChooseDataLayout).
void InitAppPaths(const QString& executableFilePath);

// For tests: points AppDir/AppName somewhere else, portable layout.
void SetAppPaths(const QString& appDir, const QString& appName);

// The layout for an executable in appDir named appName:
// - portable when a settings file already sits beside the executable: its
//   own, or that of either program (quorvane.ini, quorvane-cli.ini), so
//   that the desktop program and the command line make the same choice;
// - installed when the executable sits in the bin folder of an install
//   prefix (its helper folder ../lib/quorvane exists), even if that folder is
//   writable (root, or a staging DESTDIR);
// - otherwise portable when the folder is writable, installed when not.
DataLayout ChooseDataLayout(const QString& appDir, const QString& appName);

// An XDG base folder: the variable's value when it is an absolute path, else
// `underHome` in HOME (an absolute path), else empty (unknown).
QString XdgBaseDir(const QString& variableValue, const QString& home, const QString& underHome);

// For tests: the installed layout with the given folders (trailing separator
// added when missing; an empty one: unknown, see UserFoldersProblem). Leaves
// AppDir and AppName as they are.
void SetInstalledDirs(const QString& configDir, const QString& storeDir);

// Why the user's folders are unknown (HOME unset and no absolute XDG
// folder): kHomeUnsetText; empty when they are known.
const QString& UserFoldersProblem();
inline const QString kHomeUnsetText =
    QStringLiteral("HOME 未设置, 用户文件夹 (~/.config/Quorvane, ~/.local/share/Quorvane) 无法确定: "
                   "请设置 HOME (或把 XDG_CONFIG_HOME 和 XDG_DATA_HOME 设为绝对路径).");
// Creates ConfigDir and StoreDir when they are missing, for a command that
// uses them. Throws AppError with UserFoldersProblem, or naming the folder
// that cannot be created.
void RequireDataDirs();

const QString& AppDir();
const QString& AppName();
DataLayout CurrentDataLayout();

// The folder of the settings file and the team templates, and the folder of
// the local store and the demo folder; both AppDir in the portable layout.
// With a trailing separator.
const QString& ConfigDir();
const QString& StoreDir();

// The folder of the settings file and the local store when a run keeps its
// data elsewhere (the demo folder of `quorvane --demo`). With a trailing
// separator; an empty text goes back to ConfigDir/StoreDir.
void SetDataDir(const QString& dir);
const QString& DataDir();

// The application title; the trailing blank is part of it.
inline const QString ApplicationTitle = QStringLiteral("Quorvane ");

// (DataDir or ConfigDir) + AppName + ".ini"
QString SettingsFilePath();
// (DataDir or StoreDir) + "Quorvane.db": the same for every copy of the executable in one folder.
QString LocalStorePath();

// The files and folders in use, as native paths, for the help page and
// `--help`.
struct DataFolders {
    QString settingsFile;
    QString localStore;
    QString demoFolder;
    QString templatesFolder;
};
DataFolders CurrentDataFolders();
