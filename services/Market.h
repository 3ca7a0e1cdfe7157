#pragma once
// What the pages and charts ask of a market source: quotes of a list of symbols as
// the texts the pages show, a daily history for one symbol, the three top-ten lists
// of an exchange and the day's intraday path. Four sources stand behind it: the
// simulated market, the user's own data files, and two live public sources.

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
    int m_nDay = 0;         // the trading day the quote belongs to
    int m_nMinuteOfDay = 0; // time of the last trade
};

// What a page shows where the source gave no value: the client reads it as an
// empty field, as it read the old services' missing values.
inline constexpr const char* kMissingValue = "N/A";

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

// The rows of each of the market summary's three lists.
constexpr std::size_t kSummaryRows = 10;

// The three top-ten lists of an exchange's stocks; a list may be shorter when the
// source knows fewer stocks.
struct SSummaryLists {
    std::vector<SQuote> m_volume;
    std::vector<SQuote> m_gainers;
    std::vector<SQuote> m_losers;
};

// The three lists ranked from every quote of an exchange (ties go by symbol).
SSummaryLists RankSummary(std::vector<SQuote> quotes);

// The seam between the pages and a source. Symbols match without regard to case;
// a leading '$' is ignored. A live source answers within its own waiting time,
// from what it has, so that no page waits past the client's time-out.
class CMarket {
public:
    virtual ~CMarket() = default;

    // The instrument a symbol stands for, or nothing when the source does not know it.
    virtual std::optional<SInstrument> Find(std::string_view symbol) = 0;
    // A quote for each symbol, in order; nothing for a symbol without one.
    virtual std::vector<std::optional<SQuote>> Quotes(const std::vector<std::string>& symbols, TimePoint now) = 0;
    // Daily bars in date order up to and including the day of now (a session in
    // progress gives its bar so far), reaching back at least to firstDay where the
    // source has them (a source may give more). Empty when the symbol is unknown or
    // has none.
    virtual std::vector<SBar> History(std::string_view symbol, TimePoint now, int firstDay) = 0;
    // The three lists of an exchange, or nothing when the source cannot give them
    // now, with the reason.
    virtual std::optional<SSummaryLists> Summary(EListing exchange, TimePoint now, std::string& reason) = 0;
    virtual std::optional<SIntraday> Intraday(std::string_view symbol, TimePoint now) = 0;
    // False for a source that has no price histories at all (no chart can be drawn).
    virtual bool HasHistory() const { return true; }
    // A page begins on this thread: a source that waits for its upstream bounds the
    // whole page's waiting by one deadline, however many things the page asks for.
    virtual void BeginPage() { }
};

// A source that holds every quote at once (the simulation, the user's files): the
// lists come from ranking an exchange's quotes, several quotes from one at a time.
class CLocalMarket : public CMarket {
public:
    virtual std::optional<SQuote> QuoteOf(std::string_view symbol, TimePoint now) = 0;
    // Every quote of an exchange's stocks.
    virtual std::vector<SQuote> ListedQuotes(EListing exchange, TimePoint now) = 0;
    // The whole history.
    virtual std::vector<SBar> History(std::string_view symbol, TimePoint now) = 0;

    std::vector<std::optional<SQuote>> Quotes(const std::vector<std::string>& symbols, TimePoint now) override;
    std::vector<SBar> History(std::string_view symbol, TimePoint now, int firstDay) override;
    std::optional<SSummaryLists> Summary(EListing exchange, TimePoint now, std::string& reason) override;
};

// The symbol as a market looks it up: upper case, one leading '$' dropped.
std::string NormalizeSymbol(std::string_view symbol);
