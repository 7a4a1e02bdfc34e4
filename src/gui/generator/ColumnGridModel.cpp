/*
 * Connects a Qt table view to a list of ColumnConfig rows, one grid column per option, through the
 * pointer-to-member table in boolField and the switch in data. Plain edits change only a copy of
 * one row (pendingRow_), and data shows that copy in place of the row in rows_. Checking a coupled
 * option instead calls a ColumnStore rule at once. StorePendingEdit writes the copy through
 * store_.Update and copies it into rows_ only when the store succeeds, so rows_ holds only values
 * that were stored.
 */
#include "ColumnGridModel.h"

#include "core/base/AppError.h"
#include "gui/frame/MessageBoxes.h"

namespace {

// Gives the ColumnConfig member behind each checkbox column and nullptr for every other column.
// IsBoolean, data, flags, setData and setCheck all rely on this, so a new checkbox column needs a
// case here.
bool ColumnConfig::*boolField(int column)
{
    switch (column) {
    case ColumnGridModel::ColField:
        return &ColumnConfig::Field;
    case ColumnGridModel::ColSearch:
        return &ColumnConfig::Search;
    case ColumnGridModel::ColImport:
        return &ColumnConfig::Import;
    case ColumnGridModel::ColExport:
        return &ColumnConfig::Export;
    case ColumnGridModel::ColNotRepeat:
        return &ColumnConfig::Validate_NotRepeat;
    case ColumnGridModel::ColNotNull:
        return &ColumnConfig::Validate_NotNull;
    case ColumnGridModel::ColEmail:
        return &ColumnConfig::Validate_Email;
    case ColumnGridModel::ColListFixOut:
        return &ColumnConfig::List_FixOut;
    case ColumnGridModel::ColListOut:
        return &ColumnConfig::List_Out;
    case ColumnGridModel::ColEditOut:
        return &ColumnConfig::Edit_Out;
    default:
        return nullptr;
    }
}

} // namespace

const QList<ColumnGridModel::Band>& ColumnGridModel::Bands()
{
    // Each band covers the grid columns first..last inclusive; e.g. 基本信息 spans ColTitle (3) to
    // ColExport (6). Together the bands cover columns 0..13 with no overlap, so BandOf gives one
    // answer per column.
    static const QList<Band> bands = {
        {QStringLiteral("字段"), ColField, ColFieldType},
        {QStringLiteral("基本信息"), ColTitle, ColExport},
        {QStringLiteral("验证 Hibernate Validtor"), ColNotRepeat, ColEmail},
        {QStringLiteral("JSP配置(list.jsp)"), ColListFixOut, ColListOut},
        {QStringLiteral("JSP配置(edit.jsp)"), ColEditOut, ColEditOut},
    };
    return bands;
}

// Linear search over the bands; e.g. column 9 (ColLength) falls in band 2, while ColumnCount or a
// negative column gives -1.
int ColumnGridModel::BandOf(int column)
{
    const QList<Band>& bands = Bands();
    for (int i = 0; i < bands.size(); ++i) {
        if (column >= bands[i].first && column <= bands[i].last)
            return i;
    }
    return -1;
}

QString ColumnGridModel::Caption(int column)
{
    // Indexed by the Column enum, so the order here must match the enum's order.
    static const char* const captions[ColumnCount] = {
        "字段",     "名称",     "类型", "中文",     "参加查询",   "参加导入", "参加导出",
        "不能重复", "不能为空", "长度", "邮件格式", "Grid固定列", "Grid列",   "可编辑字段",
    };
    // Returns an empty caption for an out-of-range column instead of reading past the array.
    return column >= 0 && column < ColumnCount ? QString::fromUtf8(captions[column]) : QString();
}

bool ColumnGridModel::IsBoolean(int column)
{
    return boolField(column) != nullptr;
}

// rows_ is a reference to a list the model does not own, so that list must outlive the model; the
// store is moved in.
ColumnGridModel::ColumnGridModel(ColumnRows& rows, ColumnStore store, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), store_(std::move(store))
{
}

int ColumnGridModel::rowCount(const QModelIndex& parent) const
{
    // Flat table: only the invalid root index has rows.
    return parent.isValid() ? 0 : int(rows_.size());
}

int ColumnGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ColumnGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return QVariant();
    const int column = index.column();
    // While a row has a pending edit, its unstored copy is shown, so the grid reflects edits that
    // have not reached rows_ yet.
    const ColumnConfig& r = pendingRow_ && index.row() == pendingIndex_ ? *pendingRow_ : rows_[index.row()];

    // Checkbox columns answer only the check state and an accessible 是/否. They return nothing for
    // DisplayRole, so no text is drawn beside the box.
    if (bool ColumnConfig::*field = boolField(column)) {
        if (role == Qt::CheckStateRole)
            return (r.*field) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::AccessibleTextRole)
            return (r.*field) ? QStringLiteral("是") : QStringLiteral("否");
        return QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole)
        return QVariant();
    switch (column) {
    case ColFieldName:
        return r.FieldName;
    case ColFieldType:
        return r.FieldType;
    case ColTitle:
        return r.Title;
    case ColLength:
        // Without a length, the editor gets an empty string so it opens blank, and the display
        // gets no value, which leaves the cell empty.
        if (!r.Validate_Length)
            return role == Qt::EditRole ? QVariant(QString()) : QVariant();
        return *r.Validate_Length;
    default:
        return QVariant();
    }
}

Qt::ItemFlags ColumnGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // The read-only test comes before the checkbox test, so ColField shows its check state but
    // offers no ItemIsUserCheckable and cannot be toggled.
    if (IsReadOnly(index.column()))
        return f;
    if (IsBoolean(index.column()))
        return f | Qt::ItemIsUserCheckable;
    return f | Qt::ItemIsEditable;
}

QVariant ColumnGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return Caption(section);
    // Vertical headers number the rows from 1; section 0 shows 1.
    return section + 1;
}

bool ColumnGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= rows_.size() || IsReadOnly(index.column()))
        return false;
    const int row = index.row();
    const int column = index.column();
    if (IsBoolean(column)) {
        if (role != Qt::CheckStateRole && role != Qt::EditRole)
            return false;
        // A check-state value counts as checked only when it equals Qt::Checked, so
        // Qt::PartiallyChecked clears the option. EditRole values go through toBool.
        const bool checked = role == Qt::CheckStateRole ? value.toInt() == Qt::Checked : value.toBool();
        return setCheck(row, column, checked);
    }
    if (role != Qt::EditRole)
        return false;
    if (column == ColTitle) {
        // Longer titles are cut; e.g. 300 characters keep the first 255.
        const QString title = value.toString().left(MaxTitleLength);
        return editRow(row, [&](ColumnConfig& r) { r.Title = title; });
    }
    if (column == ColLength) {
        // Empty text clears the length; anything else must be a whole number.
        const QString text = value.toString().trimmed();
        std::optional<int> length;
        if (!text.isEmpty()) {
            bool ok = false;
            // E.g. " 12 " gives 12. "1.5", "abc" or "-3" return false and leave the row unchanged.
            const int n = text.toInt(&ok);
            if (!ok || n < 0)
                return false;
            length = n;
        }
        return editRow(row, [&](ColumnConfig& r) { r.Validate_Length = length; });
    }
    return false;
}

// At most one row is pending. An edit on another row first stores the current pending row. If
// Guard reports that store failed, the new edit is not applied and false goes back to the view.
bool ColumnGridModel::editRow(int row, const std::function<void(ColumnConfig&)>& edit)
{
    if (pendingRow_ && pendingIndex_ != row) {
        if (!MessageBoxes::Guard([this] { StorePendingEdit(); }))
            return false;
    }
    if (!pendingRow_) {
        pendingIndex_ = row;
        // The stored row is copied only when a pending edit begins. Further edits to the same row
        // build on that copy.
        pendingRow_ = rows_[row];
    }
    edit(*pendingRow_);
    rowChanged(row);
    return true;
}

// The three coupled columns map to ColumnStore member functions. Every other checkbox becomes a
// plain pending edit through editRow.
bool ColumnGridModel::setCheck(int row, int column, bool checked)
{
    using Rule = QList<int> (ColumnStore::*)(ColumnRows&, int, bool) const;
    Rule rule = nullptr;
    if (column == ColListFixOut)
        rule = &ColumnStore::SetListFixOut;
    else if (column == ColListOut)
        rule = &ColumnStore::SetListOut;
    else if (column == ColNotRepeat)
        rule = &ColumnStore::SetValidateNotRepeat;
    if (!rule) {
        bool ColumnConfig::*field = boolField(column);
        return editRow(row, [&](ColumnConfig& r) { r.*field = checked; });
    }

    // A rule stores its rows at once; the row's own pending edit goes first.
    QList<int> changed;
    // Both hooks are optional. EndRule is called after Guard returns, whatever ok is.
    if (BeginRule)
        BeginRule();
    const bool ok = MessageBoxes::Guard([&] {
        // Storing first means the rule works on rows_ that already contain this row's earlier
        // edits. If that store throws, the rule does not run.
        StorePendingEdit();
        changed = (store_.*rule)(rows_, row, checked);
    });
    if (EndRule)
        EndRule();
    // Repaints every row the rule reports, which can include rows other than the clicked one.
    for (int r : changed)
        rowChanged(r);
    return ok;
}

void ColumnGridModel::StorePendingEdit()
{
    if (!pendingRow_)
        return;
    const int row = pendingIndex_;
    const ColumnConfig edited = *pendingRow_;
    // Pending state is cleared before the store is tried, so a failed store drops the edit instead
    // of leaving it pending.
    pendingRow_.reset();
    pendingIndex_ = -1;
    // The rows may have shrunk since the edit began; then the edit is discarded unstored.
    if (row >= rows_.size())
        return;
    try {
        store_.Update(edited);
    } catch (...) {
        // rows_[row] still holds the stored values, so this repaint shows them again before the
        // error goes on to the caller.
        rowChanged(row); // back to the stored values
        throw;
    }
    rows_[row] = edited;
}

void ColumnGridModel::RowsReplaced()
{
    // The pending edit is dropped without being stored, and the reset makes views query every row
    // and column again.
    beginResetModel();
    pendingRow_.reset();
    pendingIndex_ = -1;
    endResetModel();
}

void ColumnGridModel::RowsUpdated()
{
    // Skipped for an empty list, where the last-row index would be -1 and invalid.
    if (!rows_.isEmpty())
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, ColumnCount - 1));
}

void ColumnGridModel::rowChanged(int row)
{
    // Marks every column of the row, 0 to ColumnCount - 1, as changed.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}
