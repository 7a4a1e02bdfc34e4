#pragma once
// Application-wide paths, set once at start-up and read-only afterwards.

#include <QString>

// Sets AppDir (the executable's directory with a trailing separator) and
// AppName (its file name without extension) from the executable's full path.
void InitAppPaths(const QString& executableFilePath);

// For tests: points AppDir/AppName somewhere else.
void SetAppPaths(const QString& appDir, const QString& appName);

const QString& AppDir();
const QString& AppName();

// The folder of the settings file and the local store: AppDir, unless a run
// keeps its data elsewhere (the demo folder of `quorvane --demo`). With a
// trailing separator; an empty text goes back to AppDir.
void SetDataDir(const QString& dir);
const QString& DataDir();

// The application title; the trailing blank is part of it.
inline const QString ApplicationTitle = QStringLiteral("Quorvane ");

// DataDir + AppName + ".ini"
QString SettingsFilePath();
// DataDir + "Quorvane.db": the same for every copy of the executable in one folder.
QString LocalStorePath();
