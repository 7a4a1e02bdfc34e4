#include "core/generator/PackageRule.h"

#include <QFileInfo>

QString PackageRule(const QString& directory, QChar separator)
{
    const qsizetype at = directory.indexOf(QLatin1String("src"));
    QString rest = at >= 0 ? directory.mid(at + 4) : directory.mid(3);
    if (separator == QLatin1Char('\\'))
        rest.replace(QLatin1Char('/'), separator);
    return rest.split(separator, Qt::SkipEmptyParts).join(QLatin1Char('.'));
}

bool HasJavaFolders(const QString& directory, QChar separator)
{
    for (const char* folder : kJavaFolders) {
        if (!QFileInfo(directory + separator + QLatin1String(folder)).isDir())
            return false;
    }
    return true;
}
