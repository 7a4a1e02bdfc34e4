#pragma once
// A line-based unified diff of two texts, for showing what writing a file
// would change. Lines end at LF; a CR before the LF is not part of the line,
// so a file that differs only in its line ends shows no changed line but a
// note saying so.

#include <QList>
#include <QString>

struct DiffLine {
    enum Kind {
        Header,  // "--- old" / "+++ new"
        Hunk,    // "@@ -a,b +c,d @@"
        Context, // " line"
        Removed, // "-line"
        Added,   // "+line"
        Note,    // "\ ..." about line ends
    };
    Kind kind;
    QString text; // the whole diff line, its marker included
};

// The unified diff of `oldText` -> `newText` with `context` unchanged lines
// around each change. Empty when the texts are equal.
QList<DiffLine> UnifiedDiff(const QString& oldText, const QString& newText, const QString& oldName,
                            const QString& newName, int context = 3);

// The diff's lines joined by LF, each followed by one.
QString DiffText(const QList<DiffLine>& diff);

// Counts of added and removed lines.
struct DiffCounts {
    int added = 0;
    int removed = 0;
};
DiffCounts CountChanges(const QList<DiffLine>& diff);
