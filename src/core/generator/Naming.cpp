#include "generator/Naming.h"

namespace {

QChar Upper(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

QChar Lower(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

} // namespace

QString AsciiUpper(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = Upper(c);
    return result;
}

QString AsciiLower(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = Lower(c);
    return result;
}

QString UpperFirst(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    result[0] = Upper(result[0]);
    return result;
}

QString LowerFirst(const QString& text)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    result[0] = Lower(result[0]);
    return result;
}

