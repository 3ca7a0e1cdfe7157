#pragma once
// One buy or sell of shares of a ticker, kept as the texts typed or computed.

#include "platform/Archive.h"
#include "platform/BlockPool.h"
#include "platform/CString.h"
#include "platform/Types.h"

class CTradeInf {
public:
    // The file's order, but for the side placed beside the schema so that a trade wastes
    // no padding: a portfolio holds them by the hundred thousand.
    std::int32_t m_nSchema = 0;
    std::int32_t m_nBuySell = 0; // 0 buy, 1 sell
    CString m_strDate;
    CString m_strPrice;
    CString m_strShares;
    CString m_strCommission;
    CString m_strAmount;
    CString m_strGain; // not stored

    static constexpr std::int32_t kSchema = 0;

    void Serialize(CArchive& ar);

    // A portfolio holds trades by the hundred thousand: they come from a pool.
    static void* operator new(std::size_t) { return CBlockPool<sizeof(CTradeInf)>::Instance().Allocate(); }
    static void operator delete(void* p) noexcept { CBlockPool<sizeof(CTradeInf)>::Instance().Free(p); }
};
