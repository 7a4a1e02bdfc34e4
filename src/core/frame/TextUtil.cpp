/*
 * Trims from both ends every character of code 32 or less, including blanks, tabs, line breaks and
 * NUL.
 */
#include "TextUtil.h"

QString TrimControl(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}
