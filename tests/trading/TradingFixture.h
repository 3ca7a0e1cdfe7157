#pragma once
// Trades written as a user would have entered them, and a ticker holding them.

#include <memory>
#include <string>
#include <vector>

#include "document/TavrinDoc.h"
#include "tests/support/PortfolioBuilder.h"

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
