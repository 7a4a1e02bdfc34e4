/*
 * Changes the case of ASCII letters for the generators' names. Upper and Lower move one character
 * by the fixed offset of 32 between a-z and A-Z. The four public helpers scan the text first and
 * copy it only when some letter would change.
 */
#include "core/generator/Naming.h"

#include <algorithm>

namespace {

QChar Upper(QChar c)
{
    const char16_t u = c.unicode();
    // e.g. 'q' (113) becomes 'Q' (81); any character outside a-z, such as a Chinese one, comes
    // back unchanged.
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - 32)) : c;
}

QChar Lower(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : c;
}

} // namespace

// Each helper hands back the text itself (shared, no copy) when nothing in
// it changes: column names arrive lower-cased, so most calls change nothing.

QString AsciiUpper(const QString& text)
{
    const auto lower = [](QChar c) { return c.unicode() >= u'a' && c.unicode() <= u'z'; };
    if (std::none_of(text.cbegin(), text.cend(), lower))
        return text;
    QString result = text;
    for (QChar& c : result)
        c = Upper(c);
    return result;
}

QString AsciiLower(const QString& text)
{
    const auto upper = [](QChar c) { return c.unicode() >= u'A' && c.unicode() <= u'Z'; };
    if (std::none_of(text.cbegin(), text.cend(), upper))
        return text;
    QString result = text;
    for (QChar& c : result)
        c = Lower(c);
    return result;
}

QString UpperFirst(const QString& text)
{
    // Comparing Upper(text[0]) with text[0] finds a first character that is already upper case or
    // is no letter: "orderId" gives "OrderId", "_x" stays as it is.
    if (text.isEmpty() || Upper(text[0]) == text[0])
        return text;
    QString result = text;
    result[0] = Upper(result[0]);
    return result;
}

QString LowerFirst(const QString& text)
{
    if (text.isEmpty() || Lower(text[0]) == text[0])
        return text;
    QString result = text;
    result[0] = Lower(result[0]);
    return result;
}
