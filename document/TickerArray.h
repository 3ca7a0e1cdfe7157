#pragma once
// The portfolio's records in list order, owned. It reads like a vector of owning
// pointers; the pointers themselves are changed only through the few operations below,
// which keep an index of the first record of each symbol, so finding a ticker by its
// symbol does not scan a long portfolio. A record's symbol does not change once it is
// in the array.
//
// The index is one flat table of (hash, record) slots with linear probing: a look-up
// reads a slot and the record it finds, which a refresh touches next anyway, and
// rebuilding it after records are taken out allocates nothing per record. With 100,000
// records both matter more than the hashing itself.

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "document/StkTicker.h"

class CTickerArray {
public:
    using Items = std::vector<std::unique_ptr<CStkTicker>>;
    using const_iterator = Items::const_iterator;

    CTickerArray() = default;
    CTickerArray(const CTickerArray&) = delete;
    CTickerArray& operator=(const CTickerArray&) = delete;

    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const std::unique_ptr<CStkTicker>& operator[](std::size_t i) const { return m_items[i]; }
    const std::unique_ptr<CStkTicker>& front() const { return m_items.front(); }
    const std::unique_ptr<CStkTicker>& back() const { return m_items.back(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    void reserve(std::size_t count) { m_items.reserve(count); }
    // Appends a record; returns it.
    CStkTicker* push_back(std::unique_ptr<CStkTicker> ticker);
    // Inserts a record before position at (past the end: at the end); returns it.
    CStkTicker* Insert(std::size_t at, std::unique_ptr<CStkTicker> ticker);
    // Takes the given records out of the array in one pass and hands them over; records
    // that are not in the array are ignored.
    Items Remove(const std::unordered_set<const CStkTicker*>& tickers);
    // Takes out, in one pass, every record for which remove returns true.
    template <class Pred>
    Items RemoveIf(Pred remove);
    void clear();

    // The first record in list order whose symbol equals symbol exactly, or null.
    CStkTicker* FindFirst(const CString& symbol) const;

private:
    struct CSlot {
        std::size_t hash = 0;
        CStkTicker* ticker = nullptr; // null: an empty slot
    };

    void Changed() { m_bIndexed = false; }
    void Reindex() const;
    // Indexes ticker unless a record of its symbol is indexed already.
    void IndexIfFirst(CStkTicker* ticker) const;
    static std::size_t Hash(std::string_view symbol);

    Items m_items;
    mutable std::vector<CSlot> m_slots; // a power of two in size, at most half full
    mutable std::size_t m_nIndexed = 0;
    mutable bool m_bIndexed = false;
};

template <class Pred>
CTickerArray::Items CTickerArray::RemoveIf(Pred remove)
{
    Items removed;
    std::size_t kept = 0;
    for (auto& item : m_items) {
        if (remove(*item))
            removed.push_back(std::move(item));
        else
            m_items[kept++] = std::move(item);
    }
    m_items.resize(kept);
    if (!removed.empty())
        Changed();
    return removed;
}
