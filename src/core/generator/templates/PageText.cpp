#include "generator/templates/PageText.h"

#include <QRegularExpression>

QString PageListText(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += kCrLf;
    }
    return text;
}

QStringList PageSplitLines(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList PageBlock(const QString& file, const char* label)
{
    return TemplateBlock(file, QString::fromLatin1(label));
}

QStringList PageVariant(const QString& file, const char* label, bool velmora)
{
    return TemplateBlock(file, QString::fromLatin1(label) + (velmora ? u'a' : u'b'));
}
