#include "document/TickerArray.h"

#include <algorithm>
#include <functional>

CStkTicker* CTickerArray::push_back(std::unique_ptr<CStkTicker> ticker)
{
    CStkTicker* added = ticker.get();
    m_items.push_back(std::move(ticker));
    // An appended record is first of its symbol only when none came before it.
    if (m_bIndexed)
        IndexIfFirst(added);
    return added;
}

CStkTicker* CTickerArray::Insert(std::size_t at, std::unique_ptr<CStkTicker> ticker)
{
    // Appending keeps the index: an import of many symbols appends one by one and looks
    // each up first.
    if (at >= m_items.size())
        return push_back(std::move(ticker));
    CStkTicker* added = ticker.get();
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(ticker));
    Changed();
    return added;
}

CTickerArray::Items CTickerArray::Remove(const std::unordered_set<const CStkTicker*>& tickers)
{
    if (tickers.empty())
        return {};
    return RemoveIf([&tickers](const CStkTicker& ticker) { return tickers.count(&ticker) != 0; });
}

void CTickerArray::clear()
{
    m_items.clear();
    // Indexed again at the first look-up, in one go: a file being read appends every
    // record first.
    Changed();
}

std::size_t CTickerArray::Hash(std::string_view symbol)
{
    return std::hash<std::string_view> {}(symbol);
}

void CTickerArray::Reindex() const
{
    std::size_t size = 16;
    while (size < 2 * m_items.size())
        size *= 2;
    m_slots.assign(size, CSlot {});
    m_nIndexed = 0;
    // In list order, so the first record of each symbol is the one that stays.
    for (const auto& item : m_items)
        IndexIfFirst(item.get());
    m_bIndexed = true;
}

void CTickerArray::IndexIfFirst(CStkTicker* ticker) const
{
    if (2 * (m_nIndexed + 1) > m_slots.size()) {
        // Grown by moving the slots over as they are: each symbol has one slot, so
        // which record is first does not change.
        const std::vector<CSlot> old = std::move(m_slots);
        m_slots.assign(std::max<std::size_t>(16, 2 * old.size()), CSlot {});
        const std::size_t mask = m_slots.size() - 1;
        for (const CSlot& slot : old) {
            if (!slot.ticker)
                continue;
            std::size_t i = slot.hash & mask;
            while (m_slots[i].ticker)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }
    const std::string_view symbol = ticker->m_strSymbol;
    const std::size_t hash = Hash(symbol);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    for (; m_slots[i].ticker; i = (i + 1) & mask)
        if (m_slots[i].hash == hash && std::string_view(m_slots[i].ticker->m_strSymbol) == symbol)
            return;
    m_slots[i] = { hash, ticker };
    ++m_nIndexed;
}

CStkTicker* CTickerArray::FindFirst(const CString& symbol) const
{
    if (!m_bIndexed)
        Reindex();
    if (m_slots.empty())
        return nullptr;
    const std::size_t hash = Hash(symbol);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask; m_slots[i].ticker; i = (i + 1) & mask)
        if (m_slots[i].hash == hash && m_slots[i].ticker->m_strSymbol == symbol)
            return m_slots[i].ticker;
    return nullptr;
}
