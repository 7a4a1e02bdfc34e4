/*
 * Rewrites a page text so that every line ends in CR LF. It also builds the names of template
 * blocks for the page generators, either plain or with the Velmora suffix.
 */
#include "core/generator/PageText.h"

void PageNormalizeLines(QString& text)
{
    const qsizetype size = text.size();
    const QChar* data = text.constData();
    // Found with the library's vectorised search: a CR not followed by LF,
    // an LF not preceded by CR.
    const QStringView view(text);
    // The scan stops at the first lone break. A text made only of CR LF pairs, or with no breaks
    // at all, is never copied.
    bool lone = false;
    for (qsizetype i = view.indexOf(u'\n'); i >= 0 && !lone; i = view.indexOf(u'\n', i + 1))
        lone = i == 0 || data[i - 1].unicode() != u'\r';
    for (qsizetype i = view.indexOf(u'\r'); i >= 0 && !lone; i = view.indexOf(u'\r', i + 1))
        lone = i + 1 == size || data[i + 1].unicode() != u'\n';
    if (lone) {
        QString out;
        // One eighth of headroom covers lone breaks that grow from one character to two; for
        // example, 800 characters reserve 902.
        out.reserve(size + size / 8 + 2);
        for (qsizetype i = 0; i < size; ++i) {
            const char16_t c = data[i].unicode();
            if (c == u'\r' || c == u'\n') {
                out += kCrLf;
                // A CR LF pair counts as one break, so its LF is skipped rather than turned into a
                // second CR LF.
                if (c == u'\r' && i + 1 < size && data[i + 1].unicode() == u'\n')
                    ++i;
            } else {
                out += data[i];
            }
        }
        text = std::move(out);
    }
    // This runs after normalising, so a text that ended in a lone break already ends in CR LF, and
    // an empty text stays empty.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\r')) && !text.endsWith(QLatin1Char('\n')))
        text += kCrLf;
}

QStringList PageBlock(const QString& file, const char* label)
{
    return TemplateBlock(file, QString::fromLatin1(label));
}

QStringList PageVariant(const QString& file, const char* label, bool velmora)
{
    // For example, label "S2" becomes "S2a" when velmora is true and "S2b" otherwise.
    return TemplateBlock(file, QString::fromLatin1(label) + (velmora ? u'a' : u'b'));
}
