#include "core/generator/TemplateLines.h"

#include "core/base/AppError.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char16_t kOpen = u'\u00AB';  // «
constexpr char16_t kClose = u'\u00BB'; // »
constexpr qsizetype kInlinePieces = 16;
} // namespace

TemplateLines::TemplateLines(const QStringList& lines)
{
    lines_.reserve(size_t(lines.size()));
    for (const QString& text : lines) {
        Line line;
        line.text = text;
        line.firstPiece = qsizetype(pieces_.size());
        // The same scan as Placeholders::AppendFilled: a name runs from « to
        // the next », and the search for the next « starts after that ».
        qsizetype from = 0;
        qsizetype open = text.indexOf(QChar(kOpen));
        while (open >= 0) {
            const qsizetype close = text.indexOf(QChar(kClose), open + 1);
            if (close < 0) {
                line.unclosed = true;
                break;
            }
            pieces_.push_back(Piece{from, open - from, open + 1, close - open - 1});
            line.literalSize += open - from;
            from = close + 1;
            open = text.indexOf(QChar(kOpen), from);
        }
        line.pieceCount = qsizetype(pieces_.size()) - line.firstPiece;
        line.tailFrom = from;
        line.literalSize += text.size() - from;
        lines_.push_back(std::move(line));
    }
}

void TemplateLines::AppendFilled(QString& out, qsizetype i, const Placeholders& values, bool crlf) const
{
    const Line& line = lines_[size_t(i)];
    const QStringView text(line.text);
    const Piece* pieces = pieces_.data() + line.firstPiece;

    // Resolve every placeholder first: a failure leaves `out` as it was.
    const QString* inlineValues[kInlinePieces];
    std::vector<const QString*> moreValues;
    const QString** resolved = inlineValues;
    if (line.pieceCount > kInlinePieces) {
        moreValues.resize(size_t(line.pieceCount));
        resolved = moreValues.data();
    }
    qsizetype size = line.literalSize + (crlf ? 2 : 0);
    for (qsizetype s = 0; s < line.pieceCount; ++s) {
        resolved[s] = &values.Value(text.mid(pieces[s].nameFrom, pieces[s].nameLength));
        size += resolved[s]->size();
    }
    if (line.unclosed)
        throw AppError(QStringLiteral("Unclosed template placeholder in line: %1").arg(line.text));

    // Room for this line on top of what `out` holds; the growth of `out`
    // itself stays geometric.
    const qsizetype at = out.size();
    if (out.capacity() - at < size)
        out.reserve(std::max(at + size, out.capacity() * 2));
    out.resize(at + size);
    char16_t* to = reinterpret_cast<char16_t*>(out.data()) + at;
    const char16_t* source = reinterpret_cast<const char16_t*>(text.data());
    // Most pieces are a few characters: copied in place, not through memcpy.
    const auto copy = [&to](const char16_t* from, qsizetype length) {
        if (length <= 16) {
            for (qsizetype k = 0; k < length; ++k)
                to[k] = from[k];
        } else {
            std::memcpy(to, from, size_t(length) * sizeof(char16_t));
        }
        to += length;
    };
    for (qsizetype s = 0; s < line.pieceCount; ++s) {
        copy(source + pieces[s].literalFrom, pieces[s].literalLength);
        copy(reinterpret_cast<const char16_t*>(resolved[s]->constData()), resolved[s]->size());
    }
    copy(source + line.tailFrom, text.size() - line.tailFrom);
    if (crlf) {
        *to++ = u'\r';
        *to++ = u'\n';
    }
}

QString FillLine(const QString& line, const Placeholders& values)
{
    if (!line.contains(QChar(kOpen)))
        return line; // shared, no copy
    // One way of reading a line's placeholders for the whole generator.
    QString result;
    TemplateLines(QStringList{line}).AppendFilled(result, 0, values);
    return result;
}
