#pragma once
// A project source tree for the tests that write generated files into one:
// .../web/src/com/acme/shop with its four folders, and file access helpers.

#include "core/generator/PackageRule.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace gentest {

inline std::string S(const QString& s)
{
    return s.toStdString();
}

// A file's bytes, or "<missing>".
inline QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A project source tree .../src/com/acme/shop with its four folders.
struct SourceTree {
    SourceTree()
    {
        dir = tmp.filePath("web/src/com/acme/shop");
        for (const char* folder : kJavaFolders)
            EXPECT_TRUE(QDir().mkpath(dir + "/" + folder));
    }
    QString File(const QString& relative) const { return dir + "/" + relative; }
    QTemporaryDir tmp;
    QString dir;
};

} // namespace gentest
