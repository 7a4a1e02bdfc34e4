#pragma once
// The text of one code pane, built by appending items:
// - appending to an empty pane makes the item the whole text, and an empty
//   item appended to an empty pane adds nothing;
// - appending to a non-empty pane adds CR LF and then the item;
// - an item may hold line breaks: AppendList appends a list of lines as one
//   item, each line followed by CR LF, so the block is followed by one extra
//   empty line when anything is appended after it (an empty list appended to
//   a non-empty pane is one empty line).

#include <QString>
#include <QStringList>

inline const QString kCrLf = QStringLiteral("\r\n");

class PaneText {
public:
    // Keeps the buffer: a run refills every pane with texts of about the same size.
    void Clear() { text_.resize(0); }
    void Append(const QString& item);
    void AppendList(const QStringList& lines);
    // AppendList of the lines of `lines`, a text in which every line is
    // followed by CR LF (the form CollectBlock builds); empty: no lines.
    void AppendLines(const QString& lines);
    // Append() of each line of `lines` (same form) as an item of its own.
    void AppendEachLine(const QString& lines);
    // Starts the next item and returns the text to append it to: the same
    // result as Append(item) once the item has been appended there.
    QString& NextItem()
    {
        if (!text_.isEmpty())
            text_ += kCrLf;
        return text_;
    }
    void Reserve(qsizetype size) { text_.reserve(size); }
    const QString& Text() const { return text_; }
    bool IsEmpty() const { return text_.isEmpty(); }

private:
    QString text_;
};
