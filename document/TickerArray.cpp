#include "document/TickerArray.h"

#include <algorithm>

CStkTicker* CTickerArray::push_back(std::unique_ptr<CStkTicker> ticker)
{
    CStkTicker* added = ticker.get();
    m_items.push_back(std::move(ticker));
    // An appended record is first of its symbol only when none came before it.
    if (m_bIndexed)
        m_firstBySymbol.emplace(added->m_strSymbol.str(), added);
    return added;
}

CStkTicker* CTickerArray::Insert(std::size_t at, std::unique_ptr<CStkTicker> ticker)
{
    CStkTicker* added = ticker.get();
    at = std::min(at, m_items.size());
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
    m_firstBySymbol.clear();
    m_bIndexed = true;
}

CStkTicker* CTickerArray::FindFirst(const CString& symbol) const
{
    if (!m_bIndexed) {
        m_firstBySymbol.clear();
        m_firstBySymbol.reserve(m_items.size());
        for (const auto& item : m_items)
            m_firstBySymbol.emplace(item->m_strSymbol.str(), item.get());
        m_bIndexed = true;
    }
    auto it = m_firstBySymbol.find(symbol.str());
    return it == m_firstBySymbol.end() ? nullptr : it->second;
}
