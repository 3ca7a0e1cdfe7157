#pragma once
// Test portfolios, made one way everywhere: tickers with the quotes, price bands and
// trades a stored file holds, written into the records as they are (no rule of the
// program runs on them, nothing is announced and the document stays unmodified), so
// that a test can hand the document to the code under test or save it as a file.

#include <memory>
#include <utility>

#include "document/TavrinDoc.h"

constexpr std::int32_t kBuy = 0;
constexpr std::int32_t kSell = 1;

// One stored trade, as a user would have entered it.
struct CTradeSpec {
    const char* date = "";
    std::int32_t buySell = kBuy;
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

//   CPortfolioBuilder(doc).Ticker("IBM").Quote("12 1/2", "+1/4").Band("15", "").Trade({ "01/02/98", kBuy, "10", "100"
//   })
//       .Ticker("GE");
class CPortfolioBuilder {
public:
    explicit CPortfolioBuilder(CTavrinDoc& doc)
        : m_doc(doc)
    {
    }

    // A new ticker at the end of the portfolio; the calls after it describe it. The
    // symbol is kept whole, control characters and NULs included.
    CPortfolioBuilder& Ticker(const CString& symbol)
    {
        auto ticker = std::make_unique<CStkTicker>(symbol.c_str());
        ticker->m_strSymbol = symbol;
        m_pTicker = m_doc.m_arrTickers.push_back(std::move(ticker));
        return *this;
    }
    CPortfolioBuilder& Quote(const char* last, const char* change = "", const char* high = "", const char* low = "",
                             const char* volume = "", const char* updated = "")
    {
        m_pTicker->m_strLast = last;
        m_pTicker->m_strChange = change;
        m_pTicker->m_strHigh = high;
        m_pTicker->m_strLow = low;
        m_pTicker->m_strVolume = volume;
        m_pTicker->m_strLastUpdated = updated;
        return *this;
    }
    // The price band; armed as the alert dialog arms a ticker with a target.
    CPortfolioBuilder& Band(const char* high, const char* low, BOOL armed = TRUE)
    {
        m_pTicker->m_strHighTarget = high;
        m_pTicker->m_strLowTarget = low;
        m_pTicker->m_bAlert = armed;
        return *this;
    }
    CPortfolioBuilder& Fund(BOOL fund = TRUE)
    {
        m_pTicker->m_bMutualFund = fund;
        return *this;
    }
    CPortfolioBuilder& Index(BOOL index = TRUE)
    {
        m_pTicker->m_bIndex = index;
        return *this;
    }
    CPortfolioBuilder& Trade(const CTradeSpec& spec)
    {
        m_pTicker->m_arrTrades.push_back(MakeTrade(spec));
        return *this;
    }

    // The ticker being described.
    CStkTicker& Current() const { return *m_pTicker; }

private:
    CTavrinDoc& m_doc;
    CStkTicker* m_pTicker = nullptr;
};
