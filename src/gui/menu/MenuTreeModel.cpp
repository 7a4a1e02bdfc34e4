/*
 * Presents the editor's entries as a Qt tree model whose shape comes from MenuTree and whose
 * visible nodes are narrowed by the find text. Each change (SetEntries, ApplySaved, ApplyDeleted,
 * SetFindText) ends in rebuild, which resets the model and recomputes the shown children of each
 * node, the shown roots and each shown node's row. An index carries its node, the entry's position
 * in entries_, as internal id. index() reads the parent's shown list, and parent() asks the tree
 * for the parent node and turns it back into an index through row_.
 */
#include "gui/menu/MenuTreeModel.h"

#include <QColor>

MenuTreeModel::MenuTreeModel(QObject* parent) : QAbstractItemModel(parent) { }

void MenuTreeModel::SetEntries(MenuEntries entries)
{
    entries_ = std::move(entries);
    rebuild();
}

int MenuTreeModel::ApplySaved(int node, const MenuEntry& entry)
{
    // An out-of-range node, such as -1 for a new entry, appends; the node returned is then the
    // last position.
    if (node >= 0 && node < entries_.size()) {
        entries_[node] = entry;
    } else {
        entries_.append(entry);
        node = int(entries_.size()) - 1;
    }
    rebuild();
    return node;
}

void MenuTreeModel::ApplyDeleted(int node)
{
    // Out-of-range nodes are ignored, so the model is not reset.
    if (node < 0 || node >= entries_.size())
        return;
    // removeAt moves every later entry down one position, so node numbers after it change; rebuild
    // derives the tree again from the new positions.
    entries_.removeAt(node);
    rebuild();
}

void MenuTreeModel::SetFindText(const QString& text)
{
    // The same text returns without a reset, so the view keeps its expansion and current row.
    if (text == findText_)
        return;
    findText_ = text;
    rebuild();
}

void MenuTreeModel::rebuild()
{
    // A full reset, not row inserts or removals: node numbers and rows may all shift, so any index
    // held across a rebuild is stale afterwards.
    beginResetModel();
    tree_ = MenuTree::Build(entries_);
    // keep[v] is nonzero for each node that stays visible under the find text.
    const std::vector<char> keep = tree_.Matching(entries_, findText_);
    const int n = tree_.size();
    shownChildren_.assign(n, {});
    shownRoots_.clear();
    // -1 marks a hidden node; IndexOf answers an invalid index for it.
    row_.assign(n, -1);
    for (int root : tree_.Roots()) {
        if (keep[root]) {
            row_[root] = int(shownRoots_.size());
            shownRoots_.append(root);
        }
    }
    // Rows count only kept siblings, in the tree's child order: if node v has children 4, 7 and 9
    // and only 4 and 9 are kept, 4 gets row 0 and 9 gets row 1.
    for (int v = 0; v < n; ++v) {
        for (int c : tree_.Children(v)) {
            if (keep[c]) {
                row_[c] = int(shownChildren_[v].size());
                shownChildren_[v].append(c);
            }
        }
    }
    endResetModel();
}

int MenuTreeModel::NodeOf(const QModelIndex& index) const
{
    // Indexes of another model, or invalid ones, give -1.
    return index.isValid() && index.model() == this ? int(index.internalId()) : -1;
}

QModelIndex MenuTreeModel::IndexOf(int node, int column) const
{
    if (node < 0 || node >= int(row_.size()) || row_[node] < 0)
        return QModelIndex();
    return createIndex(row_[node], column, quintptr(node));
}

QList<int> MenuTreeModel::ShownNodes() const
{
    QList<int> out;
    // Depth-first walk with an explicit stack: roots are pushed reversed and children last to
    // first, so the first root and first child come out first, in the order a fully expanded tree
    // shows them.
    QList<int> stack(shownRoots_.rbegin(), shownRoots_.rend());
    while (!stack.isEmpty()) {
        const int v = stack.takeLast();
        out.append(v);
        const QList<int>& kids = shownChildren_[v];
        for (qsizetype k = kids.size() - 1; k >= 0; --k)
            stack.append(kids[k]);
    }
    return out;
}

QModelIndex MenuTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= MenuFieldCount || row < 0)
        return QModelIndex();
    // An invalid parent means top level.
    const QList<int>& list = parent.isValid() ? shownChildren_[NodeOf(parent)] : shownRoots_;
    if (row >= list.size())
        return QModelIndex();
    return createIndex(row, column, quintptr(list[row]));
}

QModelIndex MenuTreeModel::parent(const QModelIndex& child) const
{
    const int node = NodeOf(child);
    if (node < 0)
        return QModelIndex();
    // When the parent node has no shown row, IndexOf answers an invalid index, which Qt reads as
    // top level.
    return IndexOf(tree_.Parent(node));
}

int MenuTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(shownRoots_.size());
    // Only column 0 has children, so the view hangs branches off the first column.
    if (parent.column() != 0)
        return 0;
    return int(shownChildren_[NodeOf(parent)].size());
}

int MenuTreeModel::columnCount(const QModelIndex&) const
{
    return MenuFieldCount;
}

QVariant MenuTreeModel::data(const QModelIndex& index, int role) const
{
    const int node = NodeOf(index);
    if (node < 0)
        return QVariant();
    // The view column maps through MenuTreeFields to a field; MenuColumnOf gives its label and
    // whether it is a flag shown as a check box.
    const MenuColumn& column = MenuColumnOf(MenuTreeFields().at(index.column()));
    const QString& value = entries_[node][column.field];
    switch (role) {
    case Qt::DisplayRole:
        // Flag columns show no text, only the check indicator.
        return column.checkBox ? QVariant() : QVariant(value);
    case Qt::CheckStateRole:
        if (!column.checkBox)
            return QVariant();
        return MenuFlagTicked(value) ? Qt::Checked : Qt::Unchecked;
    case Qt::AccessibleTextRole:
        // Flag cells have no display text, so their spoken text is 是 or 否.
        if (column.checkBox)
            return MenuFlagTicked(value) ? QStringLiteral("是") : QStringLiteral("否");
        return value;
    case Qt::ToolTipRole:
    // The tooltip and MarkRole share one test: MarkRole answers the bool, the tooltip the tree's
    // explanation for marked nodes only.
    case MarkRole: {
        const bool marked = tree_.Mark(node) != MenuNodeMark::None;
        if (role == MarkRole)
            return marked;
        return marked ? QVariant(tree_.MarkText(node)) : QVariant();
    }
    case Qt::ForegroundRole:
        if (tree_.Mark(node) != MenuNodeMark::None)
            return QColor(0x80, 0x80, 0x80);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant MenuTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= MenuFieldCount)
        return QVariant();
    if (role == Qt::DisplayRole)
        return MenuColumnOf(MenuTreeFields().at(section)).label;
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return QVariant();
}

Qt::ItemFlags MenuTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Neither editable nor checkable, so check boxes can't be toggled in the tree; entries change
    // through the detail panel.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
