// The unified diff shown before a project file is replaced.

#include "core/generator/TextDiff.h"

#include <gtest/gtest.h>

namespace {
// Converts to std::string so that gtest prints differing texts in full.
std::string S(const QString& s)
{
    return s.toStdString();
}

// Lines "line from" to "line to" inclusive, each ended by CR LF. For example, Numbered(1, 20)
// gives 20 lines.
QString Numbered(int from, int to)
{
    QString text;
    for (int i = from; i <= to; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    return text;
}
} // namespace

TEST(TextDiff, HunksWithThreeLinesOfContext)
{
    const QString old = Numbered(1, 20);
    struct Case {
        const char* what;
        QString newText;
        QString expected;
    };
    QString oneChanged = old;
    oneChanged.replace("line 10\r\n", "line ten\r\n");
    QString twoFar = oneChanged;
    twoFar.replace("line 1\r\n", "");
    QString twoNear = oneChanged;
    twoNear.replace("line 16\r\n", "line 16\r\nadded\r\n");
    const QList<Case> cases = {
        {"same text", old, ""},
        {"one changed line", oneChanged,
         "--- a/x\n+++ b/x\n@@ -7,7 +7,7 @@\n line 7\n line 8\n line 9\n-line 10\n+line ten\n line 11\n line 12\n"
         " line 13\n"},
        {"two changes far apart: two hunks", twoFar,
         "--- a/x\n+++ b/x\n@@ -1,4 +1,3 @@\n-line 1\n line 2\n line 3\n line 4\n"
         "@@ -7,7 +6,7 @@\n line 7\n line 8\n line 9\n-line 10\n+line ten\n line 11\n line 12\n line 13\n"},
        {"two changes six lines apart: one hunk", twoNear,
         "--- a/x\n+++ b/x\n@@ -7,13 +7,14 @@\n line 7\n line 8\n line 9\n-line 10\n+line ten\n line 11\n line 12\n"
         " line 13\n line 14\n line 15\n line 16\n+added\n line 17\n line 18\n line 19\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rendered text has no CR: each diff line ends in LF only.
        EXPECT_EQ(S(DiffText(UnifiedDiff(old, c.newText, "a/x", "b/x"))), S(c.expected));
    }
    // Everything new, and everything gone: ranges of no lines name line 0.
    EXPECT_EQ(S(DiffText(UnifiedDiff("", "a\r\nb", "/dev/null", "b/x"))),
              "--- /dev/null\n+++ b/x\n@@ -0,0 +1,2 @@\n+a\n+b\n");
    // An empty side is written as "0,0".
    EXPECT_EQ(S(DiffText(UnifiedDiff("a\nb\n", "", "a/x", "b/x"))), "--- a/x\n+++ b/x\n@@ -1,2 +0,0 @@\n-a\n-b\n");
}

TEST(TextDiff, LineEndsAloneAreANoteNotAChangedFile)
{
    // The three lines are the two file headers and the note, with no hunk at all.
    const QList<DiffLine> diff = UnifiedDiff("a\nb\n", "a\r\nb\r\n", "a/x", "b/x");
    ASSERT_EQ(diff.size(), 3);
    EXPECT_EQ(diff[2].kind, DiffLine::Note);
    EXPECT_EQ(S(diff[2].text), "\\ 只有行尾不同: 磁盘上 LF, 新文本 CR LF");
    // The only difference is the final newline, so the last line is a note, not a changed line.
    EXPECT_EQ(S(UnifiedDiff("a\r\nb", "a\r\nb\r\n", "a/x", "b/x").last().text), "\\ 只有文件末尾的换行不同");
}

TEST(TextDiff, LongFilesGiveADiffThatRebuildsBothTexts)
{
    // Every other line of 5,000 changed; one hunk holding every line.
    QString oldText, newText;
    for (int i = 0; i < 5000; ++i) {
        oldText += QStringLiteral("old %1\n").arg(i);
        newText += (i % 2 ? QStringLiteral("new %1\n") : QStringLiteral("old %1\n")).arg(i);
    }
    // The text can be rebuilt only if each line of either text appears exactly once as context,
    // removed or added. mid(1) drops the one-character marker, and "\n" restores the LF that every
    // line ended with.
    const QList<DiffLine> diff = UnifiedDiff(oldText, newText, "a", "b", 1 << 20);
    QString rebuiltOld, rebuiltNew;
    for (const DiffLine& line : diff) {
        if (line.kind == DiffLine::Context || line.kind == DiffLine::Removed)
            rebuiltOld += line.text.mid(1) + "\n";
        if (line.kind == DiffLine::Context || line.kind == DiffLine::Added)
            rebuiltNew += line.text.mid(1) + "\n";
    }
    EXPECT_TRUE(rebuiltOld == oldText);
    EXPECT_TRUE(rebuiltNew == newText);
    // The odd lines from 1 to 4999 are changed, which is 2500 added lines.
    EXPECT_GE(CountChanges(diff).added, 2500);
}
