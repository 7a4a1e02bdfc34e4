/*
 * Line-ending and template-block helpers for the page generators.
 */
#include "generator/templates/PageText.h"

void PageNormalizeLines(QString& text)
{
    const qsizetype size = text.size();
    const QChar* data = text.constData();
    bool lone = false;
    // A first pass only looks for a line break other than CR LF, so text already all in CR LF is
    // kept with no copy.
    for (qsizetype i = 0; i < size && !lone; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\n')
            lone = true;
        else if (c == u'\r') {
            if (i + 1 < size && data[i + 1].unicode() == u'\n')
                ++i;
            else
                lone = true;
        }
    }
    if (lone) {
        QString out;
        // One eighth extra leaves room for lone CRs or LFs, each of which grows by one character.
        out.reserve(size + size / 8 + 2);
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = data[i].unicode();
            if (c == u'\r' || c == u'\n') {
                out += kCrLf;
                // A CR LF pair gives one CR LF, and so does a lone CR or LF: "a\nb\r" becomes
                // "a\r\nb\r\n".
                if (c == u'\r' && i + 1 < size && data[i + 1].unicode() == u'\n')
                    ++i;
            } else {
                out += data[i];
            }
        }
        text = std::move(out);
    }
    // Empty text stays empty; any other text ends in a line break, which after the passes above is
    // always CR LF.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\r')) && !text.endsWith(QLatin1Char('\n')))
        text += kCrLf;
}

QStringList PageBlock(const QString& file, const char* label)
{
    return TemplateBlock(file, QString::fromLatin1(label));
}

QStringList PageVariant(const QString& file, const char* label, bool velmora)
{
    // Example: label "L1" gives block "L1a" with velmora and "L1b" without.
    return TemplateBlock(file, QString::fromLatin1(label) + (velmora ? u'a' : u'b'));
}
