/*
 * Keeps a list's rows for Qt views as a flat table: each row owns its texts, an icon index, an
 * overflow flag and an opaque pointer, and records its own position in nPos. Column 0 is the row's
 * label, found case-insensitively through an open-addressed hash index (linear probing, a
 * power-of-two table kept at most half full) that every insert, relabel and delete keeps in step
 * with the rows. Single-row changes are gathered into one pending range and announced later from
 * the event loop, or earlier when a structural change needs the signals in order. Between
 * BeginBatch and EndBatch all changes fall under one model reset and send no signals of their own.
 */
#include "widgets/ListModel.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "platform/DisplayText.h"

CListModel::CListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

const QIcon& CListModel::Image(int index) const
{
    // An index outside the list, such as -1 for a row without an image, yields this shared empty
    // icon.
    static const QIcon none;
    if (index < 0 || index >= static_cast<int>(m_images.size()))
        return none;
    return m_images[static_cast<std::size_t>(index)];
}

void CListModel::SetColumns(std::vector<CColumn> columns)
{
    // A pending changed range names rows of the old layout, so it is sent before the reset rather
    // than after it.
    FlushChanges();
    beginResetModel();
    m_columns = std::move(columns);
    for (auto& row : m_rows)
        row->texts.Resize(std::max<std::size_t>(m_columns.size(), 1));
    endResetModel();
}

void CListModel::SetCellSource(CellSource source)
{
    FlushChanges();
    beginResetModel();
    m_cellSource = std::move(source);
    endResetModel();
}

std::string_view CListModel::CellText(const CRow& row, int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= row.texts.size())
        return {};
    // Column 0 always comes from the stored label, so what a row shows there is the same text the
    // index hashes and FindItem compares.
    if (column > 0 && row.lParam && m_cellSource)
        return m_cellSource(row.lParam, column);
    return row.texts[static_cast<std::size_t>(column)];
}

void* CListModel::GetItemData(int row) const
{
    if (row < 0 || row >= GetItemCount())
        return nullptr;
    return m_rows[static_cast<std::size_t>(row)]->lParam;
}

std::size_t CListModel::KeyHash(std::string_view label)
{
    // FNV-1a over the lower-cased bytes.
    std::size_t hash = 14695981039346656037ull;
    for (char ch : label) {
        // Lower-casing here matches SameKey, so two labels SameKey treats as equal always land on
        // the same home slot.
        hash ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(ch)));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool CListModel::SameKey(std::string_view x, std::string_view y)
{
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](char c, char d) {
               return std::tolower(static_cast<unsigned char>(c)) == std::tolower(static_cast<unsigned char>(d));
           });
}

bool CListModel::HasLabel(const CIndexSlot& slot, std::size_t hash, std::string_view label)
{
    // The stored hash is compared first, so most slots of a run are passed over without comparing
    // strings.
    return slot.hash == hash && SameKey(slot.row->texts[0], label);
}

void CListModel::IndexRow(CRow* row)
{
    // Grows before the new entry would fill more than half the table: with 8 entries in 16 slots,
    // a ninth gives 2*9 = 18 > 16, so the table becomes 32 slots. An empty table grows straight to
    // 16.
    if (2 * (m_nIndexed + 1) > m_index.size()) {
        const std::vector<CIndexSlot> old = std::move(m_index);
        m_index.assign(std::max<std::size_t>(16, 2 * old.size()), CIndexSlot {});
        const std::size_t mask = m_index.size() - 1;
        for (const CIndexSlot& slot : old) {
            if (!slot.row)
                continue;
            // Old entries are placed again by the hash they carry, so no label is hashed twice;
            // the mask works because the size stays a power of two.
            std::size_t i = slot.hash & mask;
            while (m_index[i].row)
                i = (i + 1) & mask;
            m_index[i] = slot;
        }
    }
    const std::string_view label = row->texts[0];
    const std::size_t hash = KeyHash(label);
    const std::size_t mask = m_index.size() - 1;
    std::size_t i = hash & mask;
    bool repeated = false;
    // Walks the whole run to its first empty slot, noting on the way whether another row already
    // has the label; the new entry ends the run.
    for (; m_index[i].row; i = (i + 1) & mask)
        repeated = repeated || HasLabel(m_index[i], hash, label);
    m_index[i] = { hash, row };
    ++m_nIndexed;
    if (repeated)
        ++m_nRepeatedLabels;
}

void CListModel::UnindexRow(CRow* row)
{
    // No table means no row was ever indexed.
    if (m_index.empty())
        return;
    const std::string_view label = row->texts[0];
    const std::size_t hash = KeyHash(label);
    const std::size_t mask = m_index.size() - 1;
    // Every row of a label lies in the run from the label's home slot to the next empty
    // one; the row is found there, and whether another row keeps its label.
    std::size_t i = m_index.size();
    bool repeated = false;
    for (std::size_t j = hash & mask; m_index[j].row; j = (j + 1) & mask) {
        if (m_index[j].row == row)
            i = j;
        else
            repeated = repeated || HasLabel(m_index[j], hash, label);
    }
    // A row that is not in the index leaves the counts untouched.
    if (i == m_index.size())
        return;
    if (repeated)
        --m_nRepeatedLabels;
    // Takes the slot out and moves later slots of its run back into the gap, so every
    // entry stays reachable from its home slot without markers for removed ones.
    for (;;) {
        m_index[i] = CIndexSlot {};
        std::size_t j = i;
        for (;;) {
            j = (j + 1) & mask;
            if (!m_index[j].row) {
                // The count drops only once the gap reaches an empty slot and the run is whole
                // again.
                --m_nIndexed;
                return;
            }
            const std::size_t home = m_index[j].hash & mask;
            // The entry at j stays when its home lies cyclically within (i, j].
            const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!stays)
                break;
        }
        // The moved entry fills the gap and its old slot becomes the new gap, which is cleared at
        // the top of the loop.
        m_index[i] = m_index[j];
        i = j;
    }
}

void CListModel::ClearIndex()
{
    m_index.clear();
    m_nIndexed = 0;
    m_nRepeatedLabels = 0;
}

void CListModel::Renumber(std::size_t from)
{
    // nPos must equal each row's place after any insert, erase or sort from that place on, because
    // FindItem, FindItemData and DeleteItemsIf read positions from it.
    for (std::size_t i = from; i < m_rows.size(); ++i)
        m_rows[i]->nPos = static_cast<int>(i);
}

int CListModel::InsertItem(int index, const CString& label, int image, void* lParam)
{
    // Out-of-range places are pulled in: -1 inserts at the top, a place past the end appends.
    index = std::clamp(index, 0, GetItemCount());
    auto row = std::make_unique<CRow>();
    row->lParam = lParam;
    // Every column starts out holding the label text.
    row->texts.Assign(std::max<std::size_t>(m_columns.size(), 1), label);
    row->iImage = image;
    // Inside a batch the open reset covers the insert, so no insert signals are sent.
    if (!m_nBatch) {
        FlushChanges();
        beginInsertRows({}, index, index);
    }
    // Indexing before the move into m_rows is sound because the row lives on the heap and keeps
    // its address.
    IndexRow(row.get());
    m_rows.insert(m_rows.begin() + index, std::move(row));
    Renumber(static_cast<std::size_t>(index));
    if (!m_nBatch)
        endInsertRows();
    return index;
}

int CListModel::SetItem(int index, const CString& label, int image, void* lParam, const std::vector<CString>& cells)
{
    // A negative place inserts at the top and a place past the end appends, through the same clamp
    // as InsertItem.
    const bool added = index < 0 || index >= GetItemCount();
    if (added) {
        // Filled before it is announced, so the new row shows whole at once.
        bool batch = m_nBatch > 0;
        index = std::clamp(index, 0, GetItemCount());
        if (!batch) {
            FlushChanges();
            beginInsertRows({}, index, index);
        }
        // Raising the batch count keeps the inner InsertItem silent, so only this call's insert
        // signals bracket the row once its cells are filled.
        ++m_nBatch;
        InsertItem(index, label, image, lParam);
        --m_nBatch;
        CRow& row = *m_rows[static_cast<std::size_t>(index)];
        row.texts.Assign(std::max<std::size_t>(m_columns.size(), 1), label, cells);
        if (!batch)
            endInsertRows();
        return index;
    }
    CRow& row = *m_rows[static_cast<std::size_t>(index)];
    // A quote rewrites a row under the label it has: its index entry stays as it is.
    const bool relabelled = !SameKey(row.texts[0], label);
    if (relabelled)
        UnindexRow(&row);
    row.lParam = lParam;
    // Copied into the buffer the row has, so a rewrite reuses its storage.
    row.texts.Assign(std::max<std::size_t>(m_columns.size(), 1), label, cells);
    row.iImage = image;
    if (relabelled)
        IndexRow(&row);
    // Goes into the pending range rather than sending dataChanged at once, so many rewritten rows
    // in a row make one signal.
    if (!m_nBatch)
        NoteRowChanged(index);
    return index;
}

void CListModel::SetItemText(int row, int column, const CString& text)
{
    if (row < 0 || row >= GetItemCount() || column < 0 ||
        column >= static_cast<int>(m_rows[static_cast<std::size_t>(row)]->texts.size()))
        return;
    CRow& item = *m_rows[static_cast<std::size_t>(row)];
    if (column == 0)
        UnindexRow(&item);
    item.texts.Set(static_cast<std::size_t>(column), text);
    if (column == 0)
        IndexRow(&item);
    if (!m_nBatch) {
        // The pending range goes out first, so the views receive the changes in the order they
        // were made.
        FlushChanges();
        emit dataChanged(index(row, column), index(row, column));
    }
}

void CListModel::SetItemImage(int row, int image)
{
    if (row < 0 || row >= GetItemCount())
        return;
    m_rows[static_cast<std::size_t>(row)]->iImage = image;
    if (!m_nBatch)
        NoteRowChanged(row);
}

void CListModel::SetItemOverflow(int row, bool overflow)
{
    if (row < 0 || row >= GetItemCount())
        return;
    m_rows[static_cast<std::size_t>(row)]->bOverflow = overflow;
    if (!m_nBatch)
        NoteRowChanged(row);
}

bool CListModel::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return false;
    if (!m_nBatch) {
        FlushChanges();
        beginRemoveRows({}, row, row);
    }
    // Done before the erase, which destroys the row the entry points to.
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
    for (const auto& row : m_rows) {
        if (!remove(*row))
            continue;
        // nPos can index the flags because it equals the row's place; rows come in order, so
        // adjacent places join one run: rows 2, 3, 4 and 7 give runs [2,4] and [7,7] and 4
        // deletions.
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
    FlushChanges();

    // A few runs keep the views' selection, focus and scroll position; many would cost
    // a pass over the rows each, so they become one reset.
    constexpr std::size_t kStepwiseRuns = 16;
    // Inside a batch the reset is already open, so this path runs without signals of its own.
    if (m_nBatch || runs.size() > kStepwiseRuns) {
        if (!m_nBatch)
            beginResetModel();
        // Most rows going: the index is built again from the rest.
        const bool reindex = 2 * static_cast<std::size_t>(deleted) > m_rows.size();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            // Kept rows slide forward in their order, so the survivors keep their relative places.
            if (!doomed[i])
                m_rows[kept++] = std::move(m_rows[i]);
            else if (!reindex)
                UnindexRow(m_rows[i].get());
        }
        m_rows.resize(kept);
        if (reindex) {
            ClearIndex();
            for (const auto& row : m_rows)
                IndexRow(row.get());
        }
        Renumber(0);
        if (!m_nBatch)
            endResetModel();
        return deleted;
    }
    // Runs are erased from the last to the first, so the places of the runs still to come are not
    // shifted by earlier erasures.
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
    // Pending changes refer to rows about to be destroyed, so they are sent while those rows still
    // exist.
    FlushChanges();
    if (!m_nBatch)
        beginResetModel();
    m_rows.clear();
    ClearIndex();
    if (!m_nBatch)
        endResetModel();
}

int CListModel::FindItem(const CString& text, int hint) const
{
    if (m_index.empty())
        return -1;
    // With no label on two rows, a hinted row that has the label is the only one.
    if (m_nRepeatedLabels == 0 && hint >= 0 && hint < GetItemCount() &&
        SameKey(m_rows[static_cast<std::size_t>(hint)]->texts[0], text))
        return hint;
    const std::size_t hash = KeyHash(text);
    const std::size_t mask = m_index.size() - 1;
    int found = -1;
    for (std::size_t i = hash & mask; m_index[i].row; i = (i + 1) & mask) {
        // A run can hold several rows of the label in any order, so the smallest position wins:
        // matches at places 5 and 2 give 2.
        if (HasLabel(m_index[i], hash, text) && (found == -1 || m_index[i].row->nPos < found))
            found = m_index[i].row->nPos;
    }
    return found;
}

int CListModel::FindItemData(const void* lParam) const
{
    // A plain scan returning the first row, by place, that carries the pointer.
    for (const auto& row : m_rows)
        if (row->lParam == lParam)
            return row->nPos;
    return -1;
}

void CListModel::SortItems(const CompareFunc& compare)
{
    // The pointers are taken by place before sorting, since SortRows compares by the rows' old
    // places.
    std::vector<void*> items(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        items[i] = m_rows[i]->lParam;
    SortRows([&items, &compare](int a, int b) {
        return compare(items[static_cast<std::size_t>(a)], items[static_cast<std::size_t>(b)]);
    });
}

void CListModel::SortRows(const std::function<int(int a, int b)>& compare)
{
    FlushChanges();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Saved so the views' selection and current item can follow their rows to the new places.
    QModelIndexList before = persistentIndexList();

    // Bottom-up merge sort of the rows' places: each step reads and writes only inside
    // the two runs it merges, so a comparison that is not a strict order cannot lead it
    // astray. Sorting places, not rows, keeps it in two arrays of ints.
    const std::size_t n = m_rows.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> buffer(n);
    // Each pass merges runs of width into runs of twice that, then swaps the arrays, so after the
    // last pass order holds the result; one row or none takes no pass.
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t left = 0; left < n; left += 2 * width) {
            std::size_t mid = std::min(left + width, n);
            std::size_t right = std::min(left + 2 * width, n);
            std::size_t i = left, j = mid, k = left;
            while (i < mid && j < right) {
                // A right element is taken only when strictly smaller, so rows that compare equal
                // keep their order.
                if (compare(order[j], order[i]) < 0)
                    buffer[k++] = order[j++];
                else
                    buffer[k++] = order[i++];
            }
            while (i < mid)
                buffer[k++] = order[i++];
            while (j < right)
                buffer[k++] = order[j++];
        }
        order.swap(buffer);
    }

    std::vector<std::unique_ptr<CRow>> sorted(n);
    std::vector<int> newPos(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto from = static_cast<std::size_t>(order[i]);
        sorted[i] = std::move(m_rows[from]);
        // newPos maps a row's old place to its new one for the persistent indexes below.
        newPos[from] = static_cast<int>(i);
    }
    m_rows.swap(sorted);

    // Map each persistent index from its old row to the row's new place.
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after.push_back(index.row() < static_cast<int>(n)
                            ? this->index(newPos[static_cast<std::size_t>(index.row())], index.column())
                            : QModelIndex());
    Renumber(0);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CListModel::BeginBatch()
{
    // Only the outermost call opens the reset; nested batches only count, and EndBatch closes it
    // when the count returns to zero.
    if (m_nBatch++ == 0) {
        FlushChanges();
        beginResetModel();
    }
}

void CListModel::NoteRowChanged(int row)
{
    // A row inside or next to the pending range widens it: with 3..5 pending, row 6 makes 3..6,
    // while row 8 sends 3..5 and starts a new range at 8.
    if (m_nChangedFirst != -1 && row >= m_nChangedFirst - 1 && row <= m_nChangedLast + 1) {
        m_nChangedFirst = std::min(m_nChangedFirst, row);
        m_nChangedLast = std::max(m_nChangedLast, row);
        return;
    }
    FlushChanges();
    m_nChangedFirst = m_nChangedLast = row;
    // Only one flush is queued at a time; when it runs it sends whatever range is pending then,
    // which may already have been sent by another call.
    if (!m_bFlushQueued) {
        m_bFlushQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_bFlushQueued = false;
                FlushChanges();
            },
            Qt::QueuedConnection);
    }
}

void CListModel::FlushChanges()
{
    if (m_nChangedFirst == -1)
        return;
    const int first = m_nChangedFirst;
    const int last = m_nChangedLast;
    m_nChangedFirst = m_nChangedLast = -1;
    // The range covers every column, since a row change can touch any cell.
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

void CListModel::EndBatch()
{
    // An EndBatch without a matching BeginBatch is ignored.
    if (m_nBatch > 0 && --m_nBatch == 0)
        endResetModel();
}

int CListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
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
            return ToDisplayText(CellText(row, index.column()));
        return {};
    case Qt::DecorationRole: return index.column() == 0 ? QVariant(Image(row.iImage)) : QVariant();
    // The raw image number, for views that need the index rather than the icon.
    case ImageRole: return row.iImage;
    case Qt::TextAlignmentRole:
        if (index.column() > 0 && index.column() < static_cast<int>(m_columns.size()) &&
            m_columns[static_cast<std::size_t>(index.column())].bRight)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        // The label has no alignment of its own: each view places it, left in the rows
        // of a list, centred under the icon in Large Icons.
        return index.column() == 0 ? QVariant() : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant CListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_columns.size()))
        return {};
    if (role == Qt::DisplayRole)
        return ToDisplayText(m_columns[static_cast<std::size_t>(section)].strTitle);
    if (role == Qt::TextAlignmentRole)
        return QVariant((m_columns[static_cast<std::size_t>(section)].bRight ? Qt::AlignRight : Qt::AlignLeft) |
                        Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags CListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Only the label can be edited in place.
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
