#pragma once
// A market read from the user's own files instead of the simulation.
//
// The quotes file is CSV as spreadsheets write it (a name with a comma in double
// quotes), one instrument a record:
//   symbol,last,change,high,low,volume[,exchange[,name]]
// with symbols of letters, digits and . - ^ = _ (BRK.B, BRK-B), prices such as
// 12, 12.375 or 12 3/8, changes with an optional sign, volumes with or without
// thousands separators, the exchange NYSE, NASDAQ, AMEX, OTC, FUND or INDEX (OTC
// when left out). A first record whose first field is "symbol" is a heading; blank lines and lines starting with '#'
// are skipped. The file is read again when it changes; a file with a fault is reported with its line and the data read
// before stays in service.
//
// The history folder holds one SYMBOL.csv per instrument with lines
//   date,open,high,low,close,volume   (date as YYYY-MM-DD, a day of the calendar)
// for the charts.

#include "services/ChartRequests.h"
#include "services/Market.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

struct SFileQuotes {
    std::vector<SQuote> m_quotes;
    std::map<std::string, std::size_t> m_bySymbol; // upper-case symbol to index
};

// Reads a quotes file's text; day and minute stamp every quote. An error names
// the line ("line 7: ...").
CParsed<SFileQuotes> ParseQuotesCsv(std::string_view text, int day, int minuteOfDay);
// Reads a history file's text, in date order.
CParsed<std::vector<SBar>> ParseHistoryCsv(std::string_view text);

class CFileMarket final : public CLocalMarket {
public:
    // The quotes file is looked at again at most once every recheck.
    CFileMarket(std::string quotesPath, std::string historyDir, std::ostream& log,
                std::chrono::steady_clock::duration recheck = std::chrono::seconds(1));

    // The first reading of the quotes file; false with the message when it fails.
    bool Load(std::string& error);

    std::optional<SInstrument> Find(std::string_view symbol) override;
    std::optional<SQuote> QuoteOf(std::string_view symbol, TimePoint now) override;
    std::vector<SQuote> ListedQuotes(EListing exchange, TimePoint now) override;
    using CLocalMarket::History;
    std::vector<SBar> History(std::string_view symbol, TimePoint now) override;
    std::optional<SIntraday> Intraday(std::string_view symbol, TimePoint now) override;

private:
    struct SFileStamp {
        long long m_nModified = -1;
        long long m_nSize = -1;
        bool operator==(const SFileStamp&) const = default;
    };
    static std::optional<SFileStamp> StampOf(const std::string& path);
    bool ReadQuotes(const SFileStamp& stamp, std::string& error);
    std::shared_ptr<const SFileQuotes> Current();

    std::string m_strQuotesPath;
    std::string m_strHistoryDir;
    std::ostream& m_log;
    std::mutex m_mutex;
    std::shared_ptr<const SFileQuotes> m_quotes;
    SFileStamp m_stamp;       // of the data in service
    SFileStamp m_failedStamp; // of the last file that could not be read, reported once
    std::chrono::steady_clock::duration m_recheck;
    std::chrono::steady_clock::time_point m_lastCheck;
};
