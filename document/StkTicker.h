#pragma once
// One portfolio entry: a symbol with its latest quote as text, its alert band, its
// trades and its technical-chart settings. Also one row of a market summary.

#include <memory>

#include "document/TechChartInf.h"
#include "document/TradeInf.h"
#include "platform/Arrays.h"
#include "platform/BlockPool.h"
#include "platform/Types.h"

class CStkTicker {
public:
    CStkTicker();
    explicit CStkTicker(const char* symbol);
    CStkTicker(const CStkTicker&) = delete;
    CStkTicker& operator=(const CStkTicker&) = delete;

    // The file's order, but for the two numbers placed here among their like so that a
    // ticker wastes no padding: a portfolio holds them by the hundred thousand.
    std::int32_t m_nSchema = kSchema;
    BOOL m_bIndex = FALSE;
    BOOL m_bAlert = FALSE;
    LV_ITEM m_lvItem;
    BOOL m_bMutualFund = FALSE;
    std::uint32_t m_nSharesOnHand = 0; // not stored
    // Not stored: the list row that showed the ticker last, which the window tries
    // before it searches its rows by symbol. Held in what would be padding.
    std::int32_t m_nListRow = -1;
    CString m_strSymbol;
    CString m_strLast;
    CString m_strChange;
    CString m_strPctChange; // not stored
    CString m_strVolume;
    CString m_strHigh;
    CString m_strLow;
    CString m_strLastUpdated;
    CString m_strHighTarget;
    CString m_strLowTarget;
    CCompactOwningArray<CTradeInf> m_arrTrades;
    CTechChartSlot m_techChart;

    static constexpr std::int32_t kSchema = 2;

    void Serialize(CArchive& ar);

    // A portfolio holds tickers by the hundred thousand: they come from a pool.
    static void* operator new(std::size_t) { return CBlockPool<sizeof(CStkTicker)>::Instance().Allocate(); }
    static void operator delete(void* p) noexcept { CBlockPool<sizeof(CStkTicker)>::Instance().Free(p); }
};
