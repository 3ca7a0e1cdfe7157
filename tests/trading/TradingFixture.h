#pragma once
// Trades written as a user would have entered them, and a ticker holding them.

#include <memory>
#include <string>
#include <vector>

#include "document/TavrinDoc.h"

constexpr std::int32_t kBuy = 0;
constexpr std::int32_t kSell = 1;

struct CTradeSpec {
    const char* date = "";
    std::int32_t buySell = 0;
    const char* price = "";
    const char* shares = "";
    const char* commission = "";
    const char* amount = "";
};

inline std::unique_ptr<CTradeInf> MakeTrade(const CTradeSpec& spec)
{
    auto trade = std::make_unique<CTradeInf>();
    trade->m_strDate = spec.date;
    trade->m_nBuySell = spec.buySell;
    trade->m_strPrice = spec.price;
    trade->m_strShares = spec.shares;
    trade->m_strCommission = spec.commission;
    trade->m_strAmount = spec.amount;
    return trade;
}

inline std::unique_ptr<CStkTicker> MakeTicker(const std::vector<CTradeSpec>& trades)
{
    auto ticker = std::make_unique<CStkTicker>("IBM");
    for (const CTradeSpec& spec : trades)
        ticker->m_arrTrades.push_back(MakeTrade(spec));
    return ticker;
}

inline std::vector<std::string> DatesOf(const CStkTicker& ticker)
{
    std::vector<std::string> dates;
    for (const auto& trade : ticker.m_arrTrades)
        dates.push_back(trade->m_strDate.str());
    return dates;
}
