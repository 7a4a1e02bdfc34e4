#include "core/generator/TextDiff.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {

struct Lines {
    QStringList text;
    bool crlf = false;       // some line ends with CR LF
    bool lf = false;         // some line ends with a bare LF
    bool finalBreak = false; // the text ends with a line break
};

Lines SplitLines(const QString& text)
{
    Lines lines;
    if (text.isEmpty())
        return lines;
    lines.text = text.split(QLatin1Char('\n'));
    lines.finalBreak = text.endsWith(QLatin1Char('\n'));
    if (lines.finalBreak)
        lines.text.removeLast();
    for (qsizetype i = 0; i < lines.text.size(); ++i) {
        const bool ended = i + 1 < lines.text.size() || lines.finalBreak;
        if (ended && lines.text[i].endsWith(QLatin1Char('\r'))) {
            lines.text[i].chop(1);
            lines.crlf = true;
        } else if (ended) {
            lines.lf = true;
        }
    }
    return lines;
}

enum class Op { Equal, Delete, Insert };

// Beyond this many differing lines the middle is shown as all removed and
// all added: the shortest edit would cost memory quadratic in the changes.
constexpr int kMaxEdits = 3000;

// The shortest edit script between a and b (Myers' greedy algorithm),
// as one Op per line of the walk from the start.
std::vector<Op> ShortestEdit(const std::vector<int>& a, const std::vector<int>& b)
{
    const int n = int(a.size()), m = int(b.size());
    const int max = n + m;
    const int offset = max + 1;
    std::vector<int> v(size_t(2 * max + 3), 0);
    std::vector<std::vector<int>> trace; // trace[d]: v for k in [-d, d] before round d
    int found = -1;
    for (int d = 0; d <= max && d <= kMaxEdits; ++d) {
        trace.emplace_back(v.begin() + (offset - d), v.begin() + (offset + d + 1));
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && v[size_t(offset + k - 1)] < v[size_t(offset + k + 1)]))
                ? v[size_t(offset + k + 1)]
                : v[size_t(offset + k - 1)] + 1;
            int y = x - k;
            while (x < n && y < m && a[size_t(x)] == b[size_t(y)]) {
                ++x;
                ++y;
            }
            v[size_t(offset + k)] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        if (found >= 0)
            break;
    }
    std::vector<Op> ops;
    if (found < 0) {
        ops.insert(ops.end(), size_t(n), Op::Delete);
        ops.insert(ops.end(), size_t(m), Op::Insert);
        return ops;
    }
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& snap = trace[size_t(d)];
        auto at = [&](int k) { return snap[size_t(k + d)]; };
        const int k = x - y;
        const int prevK = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? k + 1 : k - 1;
        const int prevX = at(prevK);
        const int prevY = prevX - prevK;
        while (x > prevX && y > prevY) {
            ops.push_back(Op::Equal);
            --x;
            --y;
        }
        ops.push_back(x == prevX ? Op::Insert : Op::Delete);
        x = prevX;
        y = prevY;
    }
    while (x > 0 && y > 0) {
        ops.push_back(Op::Equal);
        --x;
        --y;
    }
    std::reverse(ops.begin(), ops.end());
    return ops;
}

QString Range(int start, int count)
{
    // A range of no lines names the line before it, as diff(1) does.
    const int first = count == 0 ? start : start + 1;
    return count == 1 ? QString::number(first) : QStringLiteral("%1,%2").arg(first).arg(count);
}

} // namespace

QList<DiffLine> UnifiedDiff(const QString& oldText, const QString& newText, const QString& oldName,
                            const QString& newName, int context)
{
    QList<DiffLine> out;
    if (oldText == newText)
        return out;
    const Lines a = SplitLines(oldText);
    const Lines b = SplitLines(newText);

    // Common head and tail are equal lines; only the middle is searched.
    const int n = int(a.text.size()), m = int(b.text.size());
    int head = 0;
    while (head < n && head < m && a.text[head] == b.text[head])
        ++head;
    int tail = 0;
    while (tail < n - head && tail < m - head && a.text[n - 1 - tail] == b.text[m - 1 - tail])
        ++tail;
    QHash<QString, int> ids;
    // Lines as numbers: equal lines, equal numbers.
    auto idOf = [&](const QString& line) {
        const auto it = ids.constFind(line);
        if (it != ids.constEnd())
            return it.value();
        const int id = int(ids.size());
        ids.insert(line, id);
        return id;
    };
    std::vector<int> midA, midB;
    for (int i = head; i < n - tail; ++i)
        midA.push_back(idOf(a.text[i]));
    for (int i = head; i < m - tail; ++i)
        midB.push_back(idOf(b.text[i]));
    std::vector<Op> ops(size_t(head), Op::Equal);
    const std::vector<Op> middle = ShortestEdit(midA, midB);
    ops.insert(ops.end(), middle.begin(), middle.end());
    ops.insert(ops.end(), size_t(tail), Op::Equal);

    out << DiffLine{DiffLine::Header, QStringLiteral("--- ") + oldName}
        << DiffLine{DiffLine::Header, QStringLiteral("+++ ") + newName};
    const qsizetype headerLines = out.size();

    // Positions in a and b before each op.
    std::vector<int> posA(ops.size() + 1), posB(ops.size() + 1);
    for (size_t i = 0; i < ops.size(); ++i) {
        posA[i + 1] = posA[i] + (ops[i] != Op::Insert ? 1 : 0);
        posB[i + 1] = posB[i] + (ops[i] != Op::Delete ? 1 : 0);
    }
    size_t i = 0;
    while (i < ops.size()) {
        if (ops[i] == Op::Equal) {
            ++i;
            continue;
        }
        // A hunk: from `context` lines before this change to `context` lines
        // after the last change that is no more than 2*context lines away.
        size_t start = i >= size_t(context) ? i - size_t(context) : 0;
        while (start < i && ops[start] != Op::Equal)
            ++start;
        size_t end = i;
        size_t lastChange = i;
        while (end < ops.size()) {
            if (ops[end] != Op::Equal) {
                lastChange = end;
            } else if (end - lastChange > size_t(2 * context)) {
                break;
            }
            ++end;
        }
        end = std::min(ops.size(), lastChange + 1 + size_t(context));
        const int countA = posA[end] - posA[start];
        const int countB = posB[end] - posB[start];
        out << DiffLine{DiffLine::Hunk,
                        QStringLiteral("@@ -%1 +%2 @@").arg(Range(posA[start], countA), Range(posB[start], countB))};
        for (size_t j = start; j < end; ++j) {
            switch (ops[j]) {
            case Op::Equal:
                out << DiffLine{DiffLine::Context, QLatin1Char(' ') + a.text[posA[j]]};
                break;
            case Op::Delete:
                out << DiffLine{DiffLine::Removed, QLatin1Char('-') + a.text[posA[j]]};
                break;
            case Op::Insert:
                out << DiffLine{DiffLine::Added, QLatin1Char('+') + b.text[posB[j]]};
                break;
            }
        }
        i = end;
    }

    if (out.size() == headerLines) {
        // Equal lines, different bytes: the line ends or the final break.
        if (a.crlf != b.crlf || a.lf != b.lf)
            out << DiffLine{DiffLine::Note,
                            QStringLiteral("\\ 只有行尾不同: 磁盘上 %1, 新文本 %2")
                                .arg(a.crlf ? (a.lf ? QStringLiteral("CR LF 与 LF 混用") : QStringLiteral("CR LF"))
                                            : QStringLiteral("LF"),
                                     b.crlf ? (b.lf ? QStringLiteral("CR LF 与 LF 混用") : QStringLiteral("CR LF"))
                                            : QStringLiteral("LF"))};
        else
            out << DiffLine{DiffLine::Note, QStringLiteral("\\ 只有文件末尾的换行不同")};
    }
    return out;
}

QString DiffText(const QList<DiffLine>& diff)
{
    QString text;
    for (const DiffLine& line : diff) {
        text += line.text;
        text += QLatin1Char('\n');
    }
    return text;
}

DiffCounts CountChanges(const QList<DiffLine>& diff)
{
    DiffCounts counts;
    for (const DiffLine& line : diff) {
        if (line.kind == DiffLine::Added)
            ++counts.added;
        else if (line.kind == DiffLine::Removed)
            ++counts.removed;
    }
    return counts;
}
