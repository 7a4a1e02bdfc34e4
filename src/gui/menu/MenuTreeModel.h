#pragma once
// The menu entries of the editor as an item model for the tree view: one
// node per entry, placed by MenuTree (marked entries at top level), the
// fourteen columns of the tree, check states for the flag columns.
//
// The model holds the entries the editor shows and is the one place that
// changes them: a reload replaces them, a saved or deleted entry is applied
// here after the database took it. A find text narrows the nodes shown to
// the matches and their ancestors.

#include "core/menu/MenuEntry.h"
#include "core/menu/MenuTree.h"

#include <QAbstractItemModel>

#include <vector>

class MenuTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // data(MarkRole) is true for an entry placed at top level because its
    // parent is missing or part of a circle.
    static constexpr int MarkRole = Qt::UserRole + 1;

    explicit MenuTreeModel(QObject* parent = nullptr);

    // Replaces every entry (a new query) and rebuilds the tree.
    void SetEntries(MenuEntries entries);
    const MenuEntries& Entries() const { return entries_; }
    const MenuTree& Tree() const { return tree_; }

    // A saved entry: replaces entry `node`, or is added when node is -1.
    // Returns the node of the saved entry.
    int ApplySaved(int node, const MenuEntry& entry);
    // Removes entry `node`; its sub-entries stay (shown as orphans).
    void ApplyDeleted(int node);

    // Shows only the entries whose 菜单名称 or 地址 contain `text`, with their
    // ancestors; an empty text shows all.
    void SetFindText(const QString& text);
    QString FindText() const { return findText_; }

    // The node of an index, -1 for none; the index of a shown node.
    int NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(int node, int column = 0) const;
    // Every shown node, in display order (parents before children).
    QList<int> ShownNodes() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void rebuild();

    MenuEntries entries_;
    MenuTree tree_;
    QString findText_;
    // The nodes shown under each node and at top level, and each shown
    // node's row under its parent.
    std::vector<QList<int>> shownChildren_;
    QList<int> shownRoots_;
    std::vector<int> row_;
};
