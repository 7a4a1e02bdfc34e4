#pragma once
// A template block read once into literal text and «name» slots, so that
// filling it for each of a thousand rows neither searches the lines for «
// again nor appends piece by piece: each filled line is sized first and
// copied into its place in one go.

#include "core/generator/Placeholders.h"

#include <QString>
#include <QStringList>

#include <vector>

class TemplateLines {
public:
    TemplateLines() = default;
    // Implicit: a block as TemplateBlock() returns it may be passed wherever
    // template lines are expected.
    TemplateLines(const QStringList& lines); // NOLINT(google-explicit-constructor)

    qsizetype size() const { return qsizetype(lines_.size()); }
    bool isEmpty() const { return lines_.empty(); }
    const QString& text(qsizetype i) const { return lines_[size_t(i)].text; }

    // Line `i` with every «name» replaced from `values`, appended to `out`;
    // with `crlf` followed by CR LF. Throws AppError as FillLine
    // does (an unknown name, then a placeholder left open), before `out`
    // changes.
    void AppendFilled(QString& out, qsizetype i, const Placeholders& values, bool crlf = false) const;

private:
    struct Piece {
        qsizetype literalFrom, literalLength; // the text before the placeholder
        qsizetype nameFrom, nameLength;
    };
    struct Line {
        QString text;
        qsizetype firstPiece = 0, pieceCount = 0;
        qsizetype tailFrom = 0;    // the text after the last placeholder
        qsizetype literalSize = 0; // every character that is not a placeholder
        bool unclosed = false;     // a « without its » after the last piece
    };
    std::vector<Line> lines_;
    std::vector<Piece> pieces_;
};

// `line` with every «name» replaced by its value in `values`; throws
// AppError for a placeholder no map knows (see Placeholders).
QString FillLine(const QString& line, const Placeholders& values);
