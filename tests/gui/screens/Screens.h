#pragma once
// What the picture programs share: the folder the pictures go to, letting
// the event loop run for a while, and saving one window as a PNG.

#include "core/base/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <cstdio>

namespace Screens {

inline QString& OutDir()
{
    static QString dir;
    return dir;
}

// The picture folder is argv[1] (default: the current folder) and is
// created; the application folder is `appDir`.
inline void Start(int argc, char* argv[], const QTemporaryDir& appDir)
{
    OutDir() = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(OutDir());
    SetAppPaths(appDir.path() + QLatin1Char('/'), QStringLiteral("quorvane"));
}

inline QString PicturePath(const QString& name)
{
    return QDir(OutDir()).filePath(name + QStringLiteral(".png"));
}

inline void SettleFor(int ms)
{
    for (int i = 0; i < ms / 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

// Saves `w` as it is painted now and prints the file's path.
inline void Save(QWidget* w, const QString& name)
{
    const QString path = PicturePath(name);
    w->grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

} // namespace Screens
