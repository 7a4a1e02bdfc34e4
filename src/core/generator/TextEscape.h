#pragma once
// A column's caption (Title, taken from the column comment) written into the
// generated texts. Each form fits one place in the target text, so that a
// caption holding quotes, markup, "${...}" or "<%" stays text there; a caption
// without such characters comes back unchanged (the same string, no copy).

#include <QString>

// HTML text or a quoted attribute value of a JSP page: & < > " ' escaped as
// entities, and the "${" / "#{" that would start an expression the server
// evaluates written with an entity for their first character.
QString HtmlText(const QString& text);

// The inside of a JavaScript string literal ("…" or '…') in a JSP page's
// script: backslash, quotes, line breaks and "<" escaped, and "${" / "#{"
// written with an escape for their first character.
QString JsStringText(const QString& text);

// The inside of a Java string literal: backslash, double quote and line
// breaks escaped.
QString JavaStringText(const QString& text);

// A Bean Validation message inside a Java string literal: the message
// interpolation's own characters (\ { } $) escaped first, so the caption
// never names a parameter or an expression, then the Java escapes.
QString ValidationMessageText(const QString& text);

// True when every form above is the text itself (no character any of them
// escapes): one scan instead of four for the usual caption.
bool IsPlainCaption(const QString& text);
