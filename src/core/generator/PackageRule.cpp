/*
 * Derives a Java package from a storage directory and checks, reports and creates the action,
 * service, entity and dao folders the directory needs. PackageRule works on the text alone; the
 * other helpers look at the file system, each walking kJavaFolders in order. InvalidDirectoryText
 * and CreateJavaFolders both build on MissingJavaFolders.
 */
#include "core/generator/PackageRule.h"

#include <QDir>
#include <QFileInfo>

QString PackageRule(const QString& directory, QChar separator)
{
    const qsizetype at = directory.indexOf(QLatin1String("src"));
    // at + 4 skips "src" and one separator: "D:/p/src/com/acme" gives "com/acme", and a directory
    // ending in "src" gives an empty rest, hence an empty package.
    QString rest = at >= 0 ? directory.mid(at + 4) : directory.mid(3);
    // With "\" as the separator, "/" is turned into "\" first, so mixed separators split alike.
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

QStringList MissingJavaFolders(const QString& directory, QChar separator)
{
    QStringList missing;
    for (const char* folder : kJavaFolders) {
        if (!QFileInfo(directory + separator + QLatin1String(folder)).isDir())
            missing.append(QLatin1String(folder));
    }
    return missing;
}

QString InvalidDirectoryText(const QString& directory, QChar separator)
{
    QStringList all;
    for (const char* folder : kJavaFolders)
        all.append(QLatin1String(folder));
    const QString shown = QDir::toNativeSeparators(directory);
    // A directory that does not exist gets its own message instead of a list naming every folder
    // as missing.
    if (!QFileInfo(directory).isDir())
        return QStringLiteral("%1\n目录 %2 不存在. 存储目录是项目 src 下含有 %3 四个文件夹的目录.")
            .arg(kInvalidDirectoryMessage, shown, all.join(QStringLiteral("、")));
    return QStringLiteral("%1\n存储目录 %2 须含有 %3 四个文件夹, 缺少: %4.")
        .arg(kInvalidDirectoryMessage, shown, all.join(QStringLiteral("、")),
             MissingJavaFolders(directory, separator).join(QStringLiteral("、")));
}

QString CreateJavaFolders(const QString& directory, QChar separator)
{
    if (!QFileInfo(directory).isDir())
        return QStringLiteral("目录 %1 不存在.").arg(QDir::toNativeSeparators(directory));
    QStringList failed;
    for (const QString& folder : MissingJavaFolders(directory, separator)) {
        // A folder that cannot be made is collected rather than ending the loop, so the remaining
        // folders are still tried.
        if (!QDir(directory).mkdir(folder))
            failed.append(folder);
    }
    if (failed.isEmpty())
        return {};
    return QStringLiteral("无法在 %1 中创建文件夹 %2.")
        .arg(QDir::toNativeSeparators(directory), failed.join(QStringLiteral("、")));
}
