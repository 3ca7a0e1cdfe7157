/*
 * Holds list rows as owned CRow objects, in display order, behind a Qt table model. A
 * case-insensitive multimap from each row's label (its column 0 text) to the row serves FindItem.
 * Each insert, delete and sort renumbers nPos so that it equals the row's position, and the index
 * is updated around every label change. Views are told of changes row by row, except between
 * BeginBatch and EndBatch, where m_nBatch suppresses per-change signals and one model reset covers
 * them all.
 */
#include "view/ListModel.h"

#include <algorithm>
#include <cctype>

#include "platform/DisplayText.h"

CListModel::CListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

const QIcon& CListModel::Image(int index) const
{
    // An index out of range, such as -1, gives an empty icon instead of reading past the vector.
    static const QIcon none;
    if (index < 0 || index >= static_cast<int>(m_images.size()))
        return none;
    return m_images[static_cast<std::size_t>(index)];
}

void CListModel::SetColumns(std::vector<CColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    // Existing rows grow or shrink to the new column count but keep at least one text for the
    // label, even with no columns.
    for (auto& row : m_rows)
        row->texts.resize(std::max<std::size_t>(m_columns.size(), 1));
    endResetModel();
}

void* CListModel::GetItemData(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return m_rows[static_cast<std::size_t>(row)]->lParam;
}

std::string CListModel::Key(const CString& label)
{
    // Each byte is lowered with std::tolower, so "IBM" and "ibm" share a key.
    std::string key = label.str();
    for (char& ch : key)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return key;
}

void CListModel::IndexRow(CRow* row)
{
    // A multimap allows several rows with the same label; each row has exactly one entry.
    m_index.emplace(Key(row->texts[0]), row);
}

void CListModel::UnindexRow(CRow* row)
{
    // The entry is found by pointer among rows sharing the key, so it must be removed while the
    // row still holds the label it was indexed under.
    auto [first, last] = m_index.equal_range(Key(row->texts[0]));
    for (auto it = first; it != last; ++it) {
        if (it->second == row) {
            m_index.erase(it);
            return;
        }
    }
}

void CListModel::Renumber(std::size_t from)
{
    // Rows before `from` have not moved, so only positions from there on are rewritten.
    for (std::size_t i = from; i < m_rows.size(); ++i)
        m_rows[i]->nPos = static_cast<int>(i);
}

int CListModel::InsertItem(int index, const CString& label, int image, void* lParam)
{
    // An out-of-range index is clamped: -5 inserts at the top, and 99 with 3 rows appends at
    // position 3.
    index = std::clamp(index, 0, GetItemCount());
    auto row = std::make_unique<CRow>();
    row->lParam = lParam;
    row->texts.resize(std::max<std::size_t>(m_columns.size(), 1));
    row->texts[0] = label;
    row->iImage = image;
    // Inside a batch the outer model reset announces the row, so no insert signal is sent here.
    if (!m_nBatch)
        beginInsertRows({}, index, index);
    IndexRow(row.get());
    m_rows.insert(m_rows.begin() + index, std::move(row));
    Renumber(static_cast<std::size_t>(index));
    if (!m_nBatch)
        endInsertRows();
    return index;
}

int CListModel::SetItem(int index, const CString& label, int image, void* lParam, const std::vector<CString>& cells)
{
    // A negative index is clamped to 0, so the new row goes at the top; an index past the end
    // appends.
    const bool added = index < 0 || index >= GetItemCount();
    if (added) {
        // Filled before it is announced, so the new row shows whole at once.
        bool batch = m_nBatch > 0;
        index = std::clamp(index, 0, GetItemCount());
        if (!batch)
            beginInsertRows({}, index, index);
        // Raising m_nBatch keeps the nested InsertItem silent, so one begin/end pair covers both
        // the insert and the filling of its cells.
        ++m_nBatch;
        InsertItem(index, label, image, lParam);
        --m_nBatch;
        CRow& row = *m_rows[static_cast<std::size_t>(index)];
        // cells[0] lands in column 1, since column 0 holds the label; cells beyond the row's
        // columns are dropped.
        for (std::size_t i = 0; i < cells.size() && i + 1 < row.texts.size(); ++i)
            row.texts[i + 1] = cells[i];
        if (!batch)
            endInsertRows();
        return index;
    }
    CRow& row = *m_rows[static_cast<std::size_t>(index)];
    // The row is unindexed under its old label before the texts are overwritten, then indexed
    // again under the new one.
    UnindexRow(&row);
    row.lParam = lParam;
    // Columns not supplied in cells are cleared, not kept from the old row.
    std::fill(row.texts.begin(), row.texts.end(), CString());
    row.texts[0] = label;
    for (std::size_t i = 0; i < cells.size() && i + 1 < row.texts.size(); ++i)
        row.texts[i + 1] = cells[i];
    row.iImage = image;
    IndexRow(&row);
    if (!m_nBatch)
        emit dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
    return index;
}

void CListModel::SetItemText(int row, int column, const CString& text)
{
    // The column is checked against this row's own text count, which SetColumns keeps equal to the
    // column count.
    if (row < 0 || row >= GetItemCount() || column < 0 || column >= static_cast<int>(m_rows[static_cast<std::size_t>(row)]->texts.size()))
        return;
    CRow& item = *m_rows[static_cast<std::size_t>(row)];
    // Only a label change touches the index, and the old key must be removed before the text
    // changes.
    if (column == 0)
        UnindexRow(&item);
    item.texts[static_cast<std::size_t>(column)] = text;
    if (column == 0)
        IndexRow(&item);
    if (!m_nBatch)
        emit dataChanged(index(row, column), index(row, column));
}

void CListModel::SetItemImage(int row, int image)
{
    if (row < 0 || row >= GetItemCount())
        return;
    m_rows[static_cast<std::size_t>(row)]->iImage = image;
    if (!m_nBatch)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

bool CListModel::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    if (!m_nBatch)
        beginRemoveRows({}, row, row);
    // Unindexed before erasing, because the row is destroyed with its unique_ptr.
    UnindexRow(m_rows[static_cast<std::size_t>(row)].get());
    m_rows.erase(m_rows.begin() + row);
    Renumber(static_cast<std::size_t>(row));
    if (!m_nBatch)
        endRemoveRows();
    return true;
}

int CListModel::DeleteItemsIf(const std::function<bool(const CRow& row)>& remove)
{
    // The rows to delete, and their runs as [first, last].
    std::vector<char> doomed(m_rows.size(), 0);
    std::vector<std::pair<int, int>> runs;
    // m_rows is in position order, so runs come out ascending; e.g. rows 2, 3, 4 and 7 give the
    // runs [2,4] and [7,7], and 4 rows are deleted.
    for (const auto& row : m_rows) {
        if (!remove(*row))
            continue;
        // The flag is indexed by nPos, which relies on nPos equalling the row's position.
        doomed[static_cast<std::size_t>(row->nPos)] = 1;
        if (!runs.empty() && runs.back().second == row->nPos - 1)
            runs.back().second = row->nPos;
        else
            runs.emplace_back(row->nPos, row->nPos);
    }
    if (runs.empty())
        return 0;
    int deleted = 0;
    for (const auto& [first, last] : runs)
        deleted += last - first + 1;

    // A few runs keep the views' selection, focus and scroll position; many would cost
    // a pass over the rows each, so they become one reset.
    constexpr std::size_t kStepwiseRuns = 16;
    // Inside a batch the compacting path is always taken, because the outer reset already covers
    // it.
    if (m_nBatch || runs.size() > kStepwiseRuns) {
        if (!m_nBatch)
            beginResetModel();
        std::size_t kept = 0;
        // Kept rows are moved down in their existing order; removed rows are unindexed as they are
        // passed over.
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (doomed[i])
                UnindexRow(m_rows[i].get());
            else
                m_rows[kept++] = std::move(m_rows[i]);
        }
        m_rows.resize(kept);
        Renumber(0);
        if (!m_nBatch)
            endResetModel();
        return deleted;
    }
    // Runs are removed from last to first, so the earlier runs' positions are still valid when
    // their turn comes.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        beginRemoveRows({}, run->first, run->second);
        for (int row = run->first; row <= run->second; ++row)
            UnindexRow(m_rows[static_cast<std::size_t>(row)].get());
        m_rows.erase(m_rows.begin() + run->first, m_rows.begin() + run->second + 1);
        Renumber(static_cast<std::size_t>(run->first));
        endRemoveRows();
    }
    return deleted;
}

void CListModel::DeleteAllItems()
{
    if (!m_nBatch)
        beginResetModel();
    m_rows.clear();
    m_index.clear();
    if (!m_nBatch)
        endResetModel();
}

int CListModel::FindItem(const CString& text) const
{
    // With duplicate labels the smallest position wins; -1 means no row has the label.
    auto [first, last] = m_index.equal_range(Key(text));
    int found = -1;
    for (auto it = first; it != last; ++it)
        if (found == -1 || it->second->nPos < found)
            found = it->second->nPos;
    return found;
}

int CListModel::FindItemData(const void* lParam) const
{
    // Linear scan that returns the first row holding the pointer.
    for (const auto& row : m_rows)
        if (row->lParam == lParam)
            return row->nPos;
    return -1;
}

void CListModel::SortItems(const CompareFunc& compare)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The persistent indexes are taken while nPos still gives each row's old position.
    QModelIndexList before = persistentIndexList();

    // Bottom-up merge sort: each step reads and writes only inside the two runs it
    // merges, so a comparison that is not a strict order cannot lead it astray.
    std::vector<std::unique_ptr<CRow>> buffer(m_rows.size());
    const std::size_t n = m_rows.size();
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t left = 0; left < n; left += 2 * width) {
            std::size_t mid = std::min(left + width, n);
            std::size_t right = std::min(left + 2 * width, n);
            std::size_t i = left, j = mid, k = left;
            while (i < mid && j < right) {
                // The right-hand row is taken only when it is strictly smaller, so rows that
                // compare equal keep their order.
                if (compare(m_rows[j]->lParam, m_rows[i]->lParam) < 0)
                    buffer[k++] = std::move(m_rows[j++]);
                else
                    buffer[k++] = std::move(m_rows[i++]);
            }
            while (i < mid)
                buffer[k++] = std::move(m_rows[i++]);
            while (j < right)
                buffer[k++] = std::move(m_rows[j++]);
        }
        // After each pass m_rows holds the merged result; buffer now holds only moved-from slots,
        // which the next pass overwrites. With 0 or 1 rows no pass runs.
        m_rows.swap(buffer);
    }

    // Map each persistent index from its old row to the row's new place.
    std::vector<int> newPos(n);
    // nPos is still the old position here, so this maps old to new; e.g. a row that was at 0 and
    // now sits at 2 sets newPos[0] = 2.
    for (std::size_t i = 0; i < n; ++i)
        newPos[static_cast<std::size_t>(m_rows[i]->nPos)] = static_cast<int>(i);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(index.row() < static_cast<int>(n) ? this->index(newPos[static_cast<std::size_t>(index.row())], index.column()) : QModelIndex());
    // Renumbering waits until the old-to-new map has been built from the old numbers.
    Renumber(0);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CListModel::BeginBatch()
{
    // Nested batches share one reset: only the outermost BeginBatch begins it and the matching
    // EndBatch ends it.
    if (m_nBatch++ == 0)
        beginResetModel();
}

void CListModel::EndBatch()
{
    // An EndBatch without a matching BeginBatch is ignored.
    if (m_nBatch > 0 && --m_nBatch == 0)
        endResetModel();
}

int CListModel::rowCount(const QModelIndex& parent) const
{
    // The model is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : GetItemCount();
}

int CListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : std::max(1, static_cast<int>(m_columns.size()));
}

QVariant CListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= GetItemCount())
        return {};
    const CRow& row = Row(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (index.column() < static_cast<int>(row.texts.size()))
            return ToDisplayText(row.texts[static_cast<std::size_t>(index.column())]);
        return {};
    case Qt::DecorationRole:
        // Only the label column shows the row's icon.
        return index.column() == 0 ? QVariant(Image(row.iImage)) : QVariant();
    case ImageRole:
        return row.iImage;
    case Qt::TextAlignmentRole:
        if (index.column() > 0 && index.column() < static_cast<int>(m_columns.size()) && m_columns[static_cast<std::size_t>(index.column())].bRight)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        // The label has no alignment of its own: each view places it, left in the rows
        // of a list, centred under the icon in Large Icons.
        return index.column() == 0 ? QVariant() : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant CListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_columns.size()))
        return {};
    if (role == Qt::DisplayRole)
        return ToDisplayText(m_columns[static_cast<std::size_t>(section)].strTitle);
    if (role == Qt::TextAlignmentRole)
        return QVariant((m_columns[static_cast<std::size_t>(section)].bRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags CListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only the label column can be edited in place.
    if (index.column() == 0)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool CListModel::setData(const QModelIndex&, const QVariant&, int)
{
    // A finished label edit is handed to the view's owner, which decides what the row
    // becomes; the list itself keeps nothing typed.
    return false;
}
