/*
 * Escapes a column caption for each place it is written. One shared scan swaps characters for the
 * escape texts a per-place table gives, and the HTML and JavaScript forms add a rule for "${" and
 * "#{". A caption that needs no change comes back as the same string. The validation form runs the
 * message escapes first and then the Java ones.
 */
#include "core/generator/TextEscape.h"

namespace {

// Replaces each character for which `escape` gives a text; `dollar` and
// `hash` (when given) replace the first character of "${" and "#{". Returns
// the input itself when nothing is replaced.
template <typename Escape>
QString EscapeEach(const QString& text, Escape escape, const char* dollar, const char* hash)
{
    // out stays empty until the first replacement; then the untouched prefix is copied in once,
    // and every later character is appended.
    QString out;
    bool changed = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        const char* with = nullptr;
        // Checked before the table and only when dollar is given. HTML has no entry for '#', so
        // without this rule "#{" would pass through; only the first character changes, and the '{'
        // goes through the table on the next step.
        if (dollar && (c == u'$' || c == u'#') && i + 1 < n && text[i + 1] == u'{')
            with = c == u'$' ? dollar : hash;
        else
            with = escape(c.unicode());
        if (with && !changed) {
            out = text.left(i);
            out.reserve(n + 16);
            changed = true;
        }
        if (with)
            out += QLatin1String(with);
        else if (changed)
            out += c;
    }
    // Example: "a<b" gives "a&lt;b" in HTML; "abc" returns text itself, not a copy.
    return changed ? out : text;
}

const char* HtmlEscape(char16_t c)
{
    switch (c) {
    case u'&':
        return "&amp;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    case u'"':
        return "&quot;";
    case u'\'':
        return "&#39;";
    default:
        return nullptr;
    }
}

// '<' as \x3C keeps "</script>" or "<%" inside a literal from being read by the page as markup;
// U+2028 and U+2029 end lines in JavaScript source.
const char* JsEscape(char16_t c)
{
    switch (c) {
    case u'\\':
        return "\\\\";
    case u'"':
        return "\\\"";
    case u'\'':
        return "\\'";
    case u'<':
        return "\\x3C";
    case u'\r':
        return "\\r";
    case u'\n':
        return "\\n";
    case u'\u2028':
        return "\\u2028";
    case u'\u2029':
        return "\\u2029";
    default:
        return nullptr;
    }
}

const char* JavaEscape(char16_t c)
{
    switch (c) {
    case u'\\':
        return "\\\\";
    case u'"':
        return "\\\"";
    case u'\r':
        return "\\r";
    case u'\n':
        return "\\n";
    default:
        return nullptr;
    }
}

const char* MessageEscape(char16_t c)
{
    switch (c) {
    case u'\\':
        return "\\\\";
    case u'{':
        return "\\{";
    case u'}':
        return "\\}";
    case u'$':
        return "\\$";
    default:
        return nullptr;
    }
}

} // namespace

QString HtmlText(const QString& text)
{
    return EscapeEach(text, HtmlEscape, "&#36;", "&#35;");
}

QString JsStringText(const QString& text)
{
    return EscapeEach(text, JsEscape, "\\x24", "\\x23");
}

QString JavaStringText(const QString& text)
{
    return EscapeEach(text, JavaEscape, nullptr, nullptr);
}

// Example: caption a{b becomes a\{b, then a\\{b as Java literal text.
QString ValidationMessageText(const QString& text)
{
    // "${" and "#{" need nothing more: $ and { are escaped one by one.
    return JavaStringText(EscapeEach(text, MessageEscape, nullptr, nullptr));
}

// The cases are the union of the four tables' characters, so a change to any table must be
// mirrored here; '#' is left out because it only changes before '{', which is listed.
bool IsPlainCaption(const QString& text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
        case u'<':
        case u'>':
        case u'"':
        case u'\'':
        case u'\\':
        case u'{':
        case u'}':
        case u'$':
        case u'\r':
        case u'\n':
        case u'\u2028':
        case u'\u2029':
            return false;
        default:
            break;
        }
    }
    return true;
}
