#pragma once
// The rows of a list: each row keeps its label, its image and the item it stands for
// (a plain, non-owning pointer), and either copies of its cell texts or, when the list
// has a cell source, reads them from its item. Rows are found by label
// without regard to case through an index, so rewriting one row of a long list does
// not scan it. The index is one flat table of (hash, row) slots with linear probing,
// rows of equal labels side by side in it: a look-up reads a run of slots and the rows
// they name, where a node-based map would chase a few pointers more into memory that
// a list of 100,000 rows no longer keeps in the cache.

#include <QAbstractTableModel>
#include <QIcon>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/BlockPool.h"
#include "platform/CString.h"
#include "widgets/RowTexts.h"

class CListModel : public QAbstractTableModel {
public:
    // Role that gives a row's image index (an int).
    static constexpr int ImageRole = Qt::UserRole + 1;

    struct CColumn {
        CString strTitle;
        bool bRight = false; // right-aligned (every column but the first)
    };

    struct CRow {
        void* lParam = nullptr; // the item the row shows; null for a placeholder
        CRowTexts texts;        // label and cell texts, one per column
        int iImage = 0;
        int nPos = 0;           // current index in the list
        bool bOverflow = false; // a cell's text may run on over empty cells to its right

        // A list holds rows by the hundred thousand: they come from a pool.
        static void* operator new(std::size_t) { return CBlockPool<sizeof(CRow)>::Instance().Allocate(); }
        static void operator delete(void* p) noexcept { CBlockPool<sizeof(CRow)>::Instance().Free(p); }
    };

    using CompareFunc = std::function<int(void* a, void* b)>;

    explicit CListModel(QObject* parent = nullptr);

    // Where the cells of a row that stands for an item are read (every column but the
    // label), for a list whose items keep their texts themselves: it then keeps no
    // copies, and a row shows its item as the item is whenever it is painted. The
    // item's owner still says when a row changed (SetItem). Rows without an item
    // keep texts of their own.
    using CellSource = std::function<std::string_view(const void* item, int column)>;
    void SetCellSource(CellSource source);
    // A cell's text as shown: the label, the row's own text or its item's.
    std::string_view CellText(const CRow& row, int column) const;
    std::string_view CellText(int row, int column) const { return CellText(Row(row), column); }

    // Images by index, as the views show them.
    void SetImages(std::vector<QIcon> images) { m_images = std::move(images); }
    const QIcon& Image(int index) const;

    void SetColumns(std::vector<CColumn> columns);
    const std::vector<CColumn>& Columns() const { return m_columns; }

    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    const CRow& Row(int row) const { return *m_rows[static_cast<std::size_t>(row)]; }
    void* GetItemData(int row) const;

    // Inserts a row at index (past the end: at the end); returns its index.
    int InsertItem(int index, const CString& label, int image, void* lParam);
    // Rewrites a row in place (label, image, item and the other cells), or adds it
    // when index is the row count.
    int SetItem(int index, const CString& label, int image, void* lParam, const std::vector<CString>& cells = {});
    void SetItemText(int row, int column, const CString& text);
    void SetItemImage(int row, int image);
    // Lets the cell texts of a row (a heading) run on over the empty cells to their
    // right when they do not fit their own.
    void SetItemOverflow(int row, bool overflow);
    bool DeleteItem(int row);
    // Deletes every row for which remove returns true, in one pass over the rows: as a
    // few removals when the rows form a few runs, else as one reset. Returns how many.
    int DeleteItemsIf(const std::function<bool(const CRow& row)>& remove);
    void DeleteAllItems();
    // The first row whose label equals text without regard to case, or -1. A caller
    // that knows where the row was last may pass it as hint: when it still holds the
    // label, and no two rows share one, the search is skipped.
    int FindItem(const CString& text, int hint = -1) const;
    // The row showing lParam, or -1 (a scan).
    int FindItemData(const void* lParam) const;
    // Sorts the rows with compare (a stable merge sort that stays within the rows
    // whatever compare returns); items keep their selection.
    void SortItems(const CompareFunc& compare);
    // The same, comparing the rows by the places they had before the sort, so that a
    // caller can read what it sorts by once per row beforehand.
    void SortRows(const std::function<int(int a, int b)>& compare);

    // Rows rewritten in place (SetItem, SetItemImage) are announced together: adjacent
    // rows as one dataChanged, sent when a row away from them changes, before any
    // insertion, removal, reset or sort, and at the latest when control returns to the
    // event loop. A full refresh thus sends one signal per run of rows, not per row.
    // FlushChanges sends what is pending now.
    void FlushChanges();

    // Collects many changes into one reset, for rebuilding a long list.
    void BeginBatch();
    void EndBatch();
    bool InBatch() const { return m_nBatch > 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    struct CIndexSlot {
        std::size_t hash = 0;
        CRow* row = nullptr; // null: an empty slot
    };

    // Labels compare and hash without regard to case (byte by byte, as tolower has it).
    static std::size_t KeyHash(std::string_view label);
    static bool SameKey(std::string_view a, std::string_view b);
    // Whether the slot's row has label, whose KeyHash is hash.
    static bool HasLabel(const CIndexSlot& slot, std::size_t hash, std::string_view label);
    void IndexRow(CRow* row);
    void UnindexRow(CRow* row);
    void ClearIndex();
    void Renumber(std::size_t from);
    void NoteRowChanged(int row);

    std::vector<CColumn> m_columns;
    std::vector<std::unique_ptr<CRow>> m_rows;
    std::vector<CIndexSlot> m_index; // a power of two in size (or empty), at most half full
    std::size_t m_nIndexed = 0;
    std::size_t m_nRepeatedLabels = 0; // rows indexed less labels: rows that share a label
    int m_nChangedFirst = -1;          // rows rewritten and not yet announced, or -1
    int m_nChangedLast = -1;
    bool m_bFlushQueued = false;
    std::vector<QIcon> m_images;
    CellSource m_cellSource;
    int m_nBatch = 0;
};
