#pragma once
// What the pages and charts ask of a market: quotes as the texts the pages show,
// the listed stocks of an exchange, daily history and the day's intraday path.
// Two sources stand behind it: the simulated market and a user's own data files.

#include "services/Calendar.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class EListing { NYSE, NASDAQ, AMEX, Unlisted, Fund, Index };

const char* ListingName(EListing listing);
// Stocks listed on one of the three exchanges; the stock chart server's company table.
bool IsInCompanyTable(EListing listing);

struct SInstrument {
    std::string m_strSymbol;
    std::string m_strName; // in capitals
    EListing m_listing = EListing::Unlisted;
};

// One quote as the pages write it: texts in the form the pages carry them, and
// the numbers behind them for sorting and charts.
struct SQuote {
    SInstrument m_instrument;
    std::string m_strLast;
    std::string m_strChange;
    std::string m_strHigh;
    std::string m_strLow;
    std::string m_strVolume;
    std::string m_strPctChange;
    double m_dLast = 0;
    double m_dChange = 0;
    double m_dPctChange = 0;
    long long m_nVolume = 0;
    int m_nDay = 0;          // the trading day the quote belongs to
    int m_nMinuteOfDay = 0;  // time of the last trade
};

struct SBar {
    int m_nDay = 0;
    double m_dOpen = 0;
    double m_dHigh = 0;
    double m_dLow = 0;
    double m_dClose = 0;
    long long m_nVolume = 0;
};

// Prices of one session, one point per minute from the open.
struct SIntraday {
    int m_nDay = 0;
    double m_dPreviousClose = 0;
    std::vector<double> m_prices; // m_prices[i] is the price at minute i of the session
};

class CMarket {
public:
    virtual ~CMarket() = default;

    // Symbols match without regard to case; a leading '$' is ignored.
    virtual std::optional<SInstrument> Find(std::string_view symbol) = 0;
    virtual std::optional<SQuote> QuoteOf(std::string_view symbol, TimePoint now) = 0;
    virtual std::vector<SQuote> ListedQuotes(EListing exchange, TimePoint now) = 0;
    // Daily bars in date order up to and including the day of now (a session in
    // progress gives its bar so far). Empty when the symbol is unknown or has none.
    virtual std::vector<SBar> History(std::string_view symbol, TimePoint now) = 0;
    virtual std::optional<SIntraday> Intraday(std::string_view symbol, TimePoint now) = 0;
};

// The symbol as a market looks it up: upper case, one leading '$' dropped.
std::string NormalizeSymbol(std::string_view symbol);
