#include "core/generator/PaneText.h"

void PaneText::Append(const QString& item)
{
    if (text_.isEmpty()) {
        text_ = item;
        return;
    }
    // no exact reserve here: that would defeat the geometric growth of appends
    text_ += kCrLf;
    text_ += item;
}

void PaneText::AppendList(const QStringList& lines)
{
    // The same text as Append(lines each followed by CR LF), built in place.
    if (lines.isEmpty()) {
        Append(QString());
        return;
    }
    if (!text_.isEmpty())
        text_ += kCrLf;
    for (const QString& line : lines) {
        text_ += line;
        text_ += kCrLf;
    }
}

void PaneText::AppendLines(const QString& lines)
{
    if (lines.isEmpty()) {
        Append(QString());
        return;
    }
    if (!text_.isEmpty())
        text_ += kCrLf;
    text_ += lines;
}

void PaneText::AppendEachLine(const QString& lines)
{
    if (lines.isEmpty())
        return;
    if (text_.isEmpty()) {
        // The first items decide whether line breaks come before them (an
        // empty item on an empty pane adds nothing): one at a time, split at
        // CR LF (the generators use this on panes that hold their header).
        qsizetype start = 0;
        while (start < lines.size()) {
            const qsizetype end = lines.indexOf(kCrLf, start);
            Append(lines.mid(start, end - start));
            start = end + 2;
        }
        return;
    }
    // Every item is preceded by CR LF: the lines without their last CR LF.
    text_ += kCrLf;
    text_ += QStringView(lines).first(lines.size() - 2);
}
