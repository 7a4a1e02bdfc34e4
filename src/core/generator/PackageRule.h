#pragma once
// The Java package derived from the storage directory, and the check that
// the directory holds the four Java folders.

#include <QChar>
#include <QDir>
#include <QString>
#include <QStringList>

// From the first "src" (exact case): the text from four characters after its
// start (skipping "src" and the separator) to the end, every separator
// replaced by "."; without "src" the text from the fourth character on.
// e.g. D:\work\demo\src\com\acme\shop -> com.acme.shop; .../src -> "".
// Empty parts (a trailing separator, doubled separators) are left out, so
// .../src/com/acme/shop/ gives the same package as the clean path.
// The separator is the platform's ("\" on Windows, where "/" counts as one
// too, "/" elsewhere).
QString PackageRule(const QString& directory, QChar separator = QDir::separator());

// The four folders that a storage directory must hold, in the order checked.
inline const char* const kJavaFolders[] = {"action", "service", "entity", "dao"};

// True when <directory><sep>action, service, entity and dao all exist.
// The directory text is used untrimmed.
bool HasJavaFolders(const QString& directory, QChar separator = QDir::separator());

inline const QString kInvalidDirectoryMessage = QStringLiteral("当前目录无效,原因是当前目录缺少规定的四个文件夹!");

// The folders of kJavaFolders that <directory> lacks, in the order checked.
QStringList MissingJavaFolders(const QString& directory, QChar separator = QDir::separator());

// The refusal of a storage directory: kInvalidDirectoryMessage, then the
// directory, the four folders it must hold and the ones it lacks (or that
// the directory does not exist).
QString InvalidDirectoryText(const QString& directory, QChar separator = QDir::separator());

// Makes the folders <directory> lacks (the directory itself must exist).
// Returns an empty text, or what could not be made.
QString CreateJavaFolders(const QString& directory, QChar separator = QDir::separator());
