#pragma once
// The menu entries as a tree: an entry hangs under the entry whose ID is its
// SID; SID -1 makes it a top-level entry. Siblings keep the order of the
// entries (the query's order).
//
// Broken links never lose an entry or hang the tree: an entry whose SID names
// no entry, and every entry of a parent chain that runs in a circle (an entry
// that is its own parent, or A under B under A), is placed at top level and
// carries a mark with the reason; the entries below such an entry stay below
// it. Building is linear in the number of entries.

#include "core/menu/MenuEntry.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

enum class MenuNodeMark {
    None,
    Orphan, // SID names no entry
    Cycle,  // part of a parent chain that runs in a circle
};

class MenuTree {
public:
    // Builds the tree of `entries`; node i is entry i.
    static MenuTree Build(const MenuEntries& entries);

    int size() const { return int(parent_.size()); }
    const QList<int>& Roots() const { return roots_; }
    const QList<int>& Children(int node) const { return children_[node]; }
    // The parent node, -1 at top level (including marked entries).
    int Parent(int node) const { return parent_[node]; }
    MenuNodeMark Mark(int node) const { return mark_[node]; }
    // The reason shown for a marked entry: "上级菜单不存在 (PID=…)" or
    // "上级菜单循环引用"; empty for an unmarked one.
    QString MarkText(int node) const;

    // The node of the entry with this ID, -1 if none.
    int IndexOfId(const QString& id) const;
    // `node` and all nodes below it, parents before their children, in tree order.
    QList<int> Subtree(int node) const;
    // Number of ancestors (0 at top level).
    int Depth(int node) const;

    // The nodes whose 菜单名称 or 地址 contain `text` (case-insensitive),
    // together with all their ancestors: keep[i] tells whether node i stays.
    // An empty text keeps every node.
    std::vector<char> Matching(const MenuEntries& entries, const QString& text) const;

private:
    QList<int> roots_;
    std::vector<QList<int>> children_;
    std::vector<int> parent_;
    std::vector<MenuNodeMark> mark_;
    std::vector<QString> sid_;
    QHash<QString, int> byId_;
};
