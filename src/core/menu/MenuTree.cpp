#include "core/menu/MenuTree.h"

namespace {

const QString kTopLevel = QStringLiteral("-1");

} // namespace

MenuTree MenuTree::Build(const MenuEntries& entries)
{
    MenuTree t;
    const int n = int(entries.size());
    t.children_.assign(n, {});
    t.parent_.assign(n, -1);
    t.mark_.assign(n, MenuNodeMark::None);
    t.sid_.assign(n, QString());
    t.byId_.reserve(n);
    for (int i = 0; i < n; ++i) {
        // The first entry of an ID wins (the table's key makes IDs unique).
        const QString id = MenuKeyText(entries[i][MenuField::ID]);
        if (!id.isEmpty() && !t.byId_.contains(id))
            t.byId_.insert(id, i);
    }
    for (int i = 0; i < n; ++i) {
        const QString sid = MenuKeyText(entries[i][MenuField::SID]);
        t.sid_[i] = entries[i][MenuField::SID];
        if (sid == kTopLevel)
            continue;
        const int p = t.byId_.value(sid, -1);
        if (p < 0 || sid.isEmpty())
            t.mark_[i] = MenuNodeMark::Orphan;
        else
            t.parent_[i] = p;
    }

    // Every node has at most one parent, so each walk up either reaches the
    // top or runs into a circle. A node is walked over once: `state` records
    // the walk that reached it (1-based), or -1 once it is known to be settled.
    std::vector<int> state(n, 0);
    for (int start = 0; start < n; ++start) {
        if (state[start] != 0)
            continue;
        const int walk = start + 1;
        int v = start;
        while (v >= 0 && state[v] == 0) {
            state[v] = walk;
            v = t.parent_[v];
        }
        if (v >= 0 && state[v] == walk) {
            // v lies on a circle that this walk closed: cut every link of it.
            int c = v;
            do {
                const int next = t.parent_[c];
                t.mark_[c] = MenuNodeMark::Cycle;
                t.parent_[c] = -1;
                c = next;
            } while (c != v && c >= 0 && t.parent_[c] >= 0);
        }
        for (int u = start; u >= 0 && state[u] == walk;) {
            state[u] = -1;
            const int next = t.parent_[u];
            u = next;
        }
    }

    for (int i = 0; i < n; ++i) {
        if (t.parent_[i] < 0)
            t.roots_.append(i);
        else
            t.children_[t.parent_[i]].append(i);
    }
    return t;
}

QString MenuTree::MarkText(int node) const
{
    switch (mark_[node]) {
    case MenuNodeMark::Orphan:
        return QStringLiteral("上级菜单不存在 (PID=%1)").arg(sid_[node]);
    case MenuNodeMark::Cycle:
        return QStringLiteral("上级菜单循环引用");
    case MenuNodeMark::None:
        break;
    }
    return QString();
}

int MenuTree::IndexOfId(const QString& id) const
{
    return byId_.value(MenuKeyText(id), -1);
}

QList<int> MenuTree::Subtree(int node) const
{
    QList<int> out;
    if (node < 0 || node >= size())
        return out;
    QList<int> stack{node};
    while (!stack.isEmpty()) {
        const int v = stack.takeLast();
        out.append(v);
        const QList<int>& kids = children_[v];
        for (qsizetype k = kids.size() - 1; k >= 0; --k)
            stack.append(kids[k]);
    }
    return out;
}

int MenuTree::Depth(int node) const
{
    int d = 0;
    for (int p = parent_[node]; p >= 0; p = parent_[p])
        ++d;
    return d;
}

std::vector<char> MenuTree::Matching(const MenuEntries& entries, const QString& text) const
{
    const int n = size();
    std::vector<char> keep(n, text.isEmpty() ? 1 : 0);
    if (text.isEmpty())
        return keep;
    for (int i = 0; i < n; ++i) {
        const MenuEntry& e = entries[i];
        if (!e[MenuField::MENU].contains(text, Qt::CaseInsensitive)
            && !e[MenuField::URL].contains(text, Qt::CaseInsensitive))
            continue;
        // Ancestors already kept have theirs kept too.
        for (int v = i; v >= 0 && !keep[v]; v = parent_[v])
            keep[v] = 1;
    }
    return keep;
}
