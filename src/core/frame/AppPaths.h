#pragma once
// Application-wide paths, set once at start-up and read-only afterwards.
//
// Where the data lives depends on how the program was put on the machine:
// - portable (a copied folder, the build tree): the settings file, the local
//   store, the demo folder and the team templates sit beside the executable;
// - installed (by the system, e.g. from the Debian package): they live in the
//   user's folders, settings and templates under $XDG_CONFIG_HOME/Quorvane
//   (~/.config/Quorvane), the store and the demo folder under
//   $XDG_DATA_HOME/Quorvane (~/.local/share/Quorvane).

#include <QString>

enum class DataLayout { Portable, Installed };

// Sets AppDir (the executable's directory with a trailing separator) and
// AppName (its file name without extension) from the executable's full path,
// and chooses the data layout (ChooseDataLayout).
void InitAppPaths(const QString& executableFilePath);

// For tests: points AppDir/AppName somewhere else, portable layout.
void SetAppPaths(const QString& appDir, const QString& appName);

// The layout for an executable in appDir named appName:
// - portable when the settings file already sits beside the executable;
// - installed when the executable sits in the bin folder of an install
//   prefix (its helper folder ../lib/quorvane exists), even if that folder is
//   writable (root, or a staging DESTDIR);
// - otherwise portable when the folder is writable, installed when not.
DataLayout ChooseDataLayout(const QString& appDir, const QString& appName);

// For tests: the installed layout with the given folders (trailing separator
// added when missing). Leaves AppDir and AppName as they are.
void SetInstalledDirs(const QString& configDir, const QString& storeDir);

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

// Creates ConfigDir and StoreDir when they are missing (installed layout; the
// portable folders exist already). Returns false when one cannot be created.
bool EnsureDataDirs();

// The files and folders in use, as native paths, for the help page and
// `--help`.
struct DataFolders {
    QString settingsFile;
    QString localStore;
    QString demoFolder;
    QString templatesFolder;
};
DataFolders CurrentDataFolders();
