#include "generator/TemplateStore.h"

#include "frame/AppError.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

QHash<QString, QStringList> ParseTemplateText(const QString& text, const QString& fileForMessages)
{
    QHash<QString, QStringList> blocks;
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    QStringList* current = nullptr;
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String("@@"))) {
            const QString label = line.mid(2).trimmed().section(QLatin1Char(' '), 0, 0);
            if (label.isEmpty())
                throw AppError(QStringLiteral("Template %1: a block line without a label.").arg(fileForMessages));
            if (blocks.contains(label))
                throw AppError(QStringLiteral("Template %1: block %2 occurs twice.").arg(fileForMessages, label));
            current = &blocks[label];
            continue;
        }
        if (current)
            current->append(line);
    }
    return blocks;
}

QStringList TemplateBlock(const QString& file, const QString& label)
{
    static QMutex mutex;
    static QHash<QString, QHash<QString, QStringList>> cache;

    QMutexLocker lock(&mutex);
    auto fileIt = cache.constFind(file);
    if (fileIt == cache.constEnd()) {
        QFile f(QStringLiteral(":/templates/") + file);
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Template file %1 is missing from the build.").arg(file));
        fileIt = cache.insert(file, ParseTemplateText(QString::fromUtf8(f.readAll()), file));
    }
    const auto blockIt = fileIt->constFind(label);
    if (blockIt == fileIt->constEnd())
        throw AppError(QStringLiteral("Template %1 has no block %2.").arg(file, label));
    return blockIt.value();
}
