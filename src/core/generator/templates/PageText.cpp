#include "generator/templates/PageText.h"

QString PageListText(const QStringList& lines)
{
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (const QString& line : lines) {
        text += line;
        text += kCrLf;
    }
    return text;
}

QStringList PageSplitLines(const QString& text)
{
    // CR LF, a lone CR and a lone LF each end a line.
    QStringList lines;
    const QChar* data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(QString(data + start, i - start));
        if (c == u'\r' && i + 1 < size && data[i + 1].unicode() == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(QString(data + start, size - start));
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
