// add, remove and import: a portfolio's tickers and trades changed from the terminal,
// as the window's Insert and Delete and the Trade dialog change them.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_set>

#include "cli/CliCommand.h"
#include "cli/CsvRecords.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "cli/TradeInput.h"
#include "platform/FileIO.h"
#include "platform/Utf8.h"

namespace {

// Typed keeps the kind that MakeTypedTicker chose; each other value overwrites both kind flags.
enum class EKind { Typed, Stock, Fund, Index };

const char* KindName(const CStkTicker& ticker)
{
    // The index flag is tested first, so a record with both flags set is named an index.
    return ticker.m_bIndex ? "index" : ticker.m_bMutualFund ? "fund" : "stock";
}

// A record for a symbol as the window's Insert makes one (upper-cased as the portfolio
// asks, a standard index symbol marked as an index), then of the kind asked for.
std::unique_ptr<CStkTicker> MakeTicker(const CTavrinDoc& doc, const std::string& symbol, EKind kind)
{
    auto ticker = doc.MakeTypedTicker(symbol.c_str());
    // Stock clears both flags, so a standard index symbol asked for as a stock ends up as a plain
    // stock.
    if (kind != EKind::Typed) {
        ticker->m_bIndex = kind == EKind::Index;
        ticker->m_bMutualFund = kind == EKind::Fund;
    }
    return ticker;
}

// Appends a ticker unless the portfolio lists its symbol already; says which happened.
void AddTicker(CTavrinDoc& doc, const std::string& symbol, EKind kind, std::string& report)
{
    // A symbol already listed is only named on standard error and is not counted as a refusal.
    // Within one add, the second copy of a symbol finds the record that the first copy added.
    if (const CStkTicker* listed = doc.FindTypedTicker(symbol.c_str())) {
        std::fprintf(stderr, "tavrin-cli: %s is listed already; not added again\n",
                     TerminalUtf8(listed->m_strSymbol).c_str());
        return;
    }
    const CStkTicker* added = doc.AddTicker(MakeTicker(doc, symbol, kind));
    // The report uses the symbol as stored, so "ibm" typed in lower case is reported as the
    // upper-cased form that MakeTypedTicker kept.
    report += TerminalUtf8(added->m_strSymbol) + " added (" + KindName(*added) + ")\n";
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    // Only spaces and tabs are trimmed, and a field that is all blanks becomes empty. For example,
    // " AB\t" gives first 1 and last 2, so substr(1, 2) is "AB".
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The header of a CSV file of tickers, and of one of trades. A file of trades may end
// with the amount column export writes; the amount is computed again, as trade does.
const std::vector<std::string> kTickerHeader = { "symbol", "kind" };
// A header may stop after any of the names from the fifth onward, so five to seven columns are
// accepted. The amount column is never read.
const std::vector<std::string> kTradeHeader = { "symbol", "date", "side", "shares", "price", "commission", "amount" };

// What importing a CSV file does to a portfolio, line by line; every refusal is kept.
class CImport {
public:
    // columns is the header's field count, which is the most fields a record may hold.
    CImport(CTavrinDoc& doc, const std::string& path, std::size_t columns)
        : m_doc(doc)
        , m_strPath(path)
        , m_nColumns(columns)
    {
    }

    void Tickers(const std::vector<CCsvRecord>& records)
    {
        // Index 0 is the header, so data starts at 1.
        for (std::size_t i = 1; i < records.size(); ++i) {
            const CCsvRecord& record = records[i];
            // With a one-column header, least and most are both 1, so a line that carries a kind
            // is refused.
            if (!Fields(record, 1, m_nColumns))
                continue;
            const std::string symbol = Trimmed(record.fields[0]);
            const std::string kindText = record.fields.size() > 1 ? Lower(Trimmed(record.fields[1])) : std::string();
            EKind kind = EKind::Typed;
            if (kindText == "stock")
                kind = EKind::Stock;
            else if (kindText == "fund")
                kind = EKind::Fund;
            else if (kindText == "index")
                kind = EKind::Index;
            else if (!kindText.empty())
                Refuse(record, "the kind must be stock, fund or index, not " + kindText);
            if (symbol.empty())
                Refuse(record, "no symbol");
            // Refused lines are skipped but the loop goes on, so every bad line is named before
            // the import fails as a whole.
            if (symbol.empty() || (kind == EKind::Typed && !kindText.empty()))
                continue;
            AddTicker(m_doc, symbol, kind, m_strReport);
        }
    }

    void Trades(const std::vector<CCsvRecord>& records)
    {
        for (std::size_t i = 1; i < records.size(); ++i) {
            const CCsvRecord& record = records[i];
            // Symbol, date, side, shares and price are required; commission is read only when a
            // sixth field is present.
            if (!Fields(record, 5, m_nColumns))
                continue;
            const std::string symbol = Trimmed(record.fields[0]);
            CTradeInput input;
            input.date = Trimmed(record.fields[1]);
            input.side = Lower(Trimmed(record.fields[2]));
            input.shares = Trimmed(record.fields[3]);
            input.price = Trimmed(record.fields[4]);
            if (record.fields.size() > 5)
                input.commission = Trimmed(record.fields[5]);
            std::string refusal;
            // ReadTradeInput checks the texts as the trade command does and fills refusal with its
            // message.
            const std::optional<CTradeEntry> entry = ReadTradeInput(input, refusal);
            if (!entry) {
                // The option names of `trade` read as the columns of the file.
                if (refusal.rfind("--", 0) == 0)
                    refusal.erase(0, 2);
                Refuse(record, refusal);
                continue;
            }
            // Trades attach only to tickers the portfolio already lists; this import never creates
            // a ticker.
            CStkTicker* ticker = m_doc.FindTypedTicker(symbol.c_str());
            if (!ticker) {
                Refuse(record, m_strPath + " holds no ticker " + symbol);
                continue;
            }
            // Lines are recorded in file order, so each RecordTrade call sees the trades of the
            // earlier lines. When it returns false, the line is refused with the message for
            // selling more shares than are held.
            if (!RecordTrade(m_doc, *ticker, *entry)) {
                Refuse(record, std::string(kSellTooManyMessage) + " (" + symbol + ")");
                continue;
            }
            ++m_nTrades;
        }
        if (m_nTrades > 0)
            m_strReport += std::to_string(m_nTrades) + (m_nTrades == 1 ? " trade" : " trades") + " recorded\n";
    }

    void Refuse(const CCsvRecord& record, const std::string& why)
    {
        // record.line is the line number that CCsvRecord keeps; TerminalUtf8 is applied to the
        // text before it reaches the terminal.
        std::fprintf(stderr, "tavrin-cli: line %d: %s\n", record.line, TerminalUtf8(why).c_str());
        ++m_nRefused;
    }

    CTavrinDoc& m_doc;
    std::string m_strPath;
    std::size_t m_nColumns; // in the header
    // This report is printed only when nothing was refused.
    std::string m_strReport;
    int m_nRefused = 0;
    int m_nTrades = 0;

private:
    bool Fields(const CCsvRecord& record, std::size_t least, std::size_t most)
    {
        if (record.fields.size() >= least && record.fields.size() <= most)
            return true;
        // For least 5 and most 7 this gives "expected 5 to 7 fields, found 3"; for 1 and 1 it
        // gives "expected 1 field, found 2".
        Refuse(record, "expected " + std::to_string(least) + (least == most ? "" : " to " + std::to_string(most)) +
                           (most == 1 ? " field" : " fields") + ", found " + std::to_string(record.fields.size()));
        return false;
    }
};

// The header must be a prefix of names, at least `least` long, ignoring case and surrounding
// blanks. A ticker header holds at most two fields and a trade header at least five, so no header
// matches both.
bool HeaderIs(const CCsvRecord& header, const std::vector<std::string>& names, std::size_t least)
{
    if (header.fields.size() < least || header.fields.size() > names.size())
        return false;
    for (std::size_t i = 0; i < header.fields.size(); ++i)
        if (Lower(Trimmed(header.fields[i])) != names[i])
            return false;
    return true;
}

} // namespace

int RunAddCommand(const CCliCall& call)
{
    const std::vector<std::string>& words = call.line.m_words;
    // All checks come before the portfolio is opened, so a usage error leaves the file untouched.
    if (words.empty())
        return call.UsageError("no file given");
    if (words.size() < 2)
        return call.UsageError("no symbol given");
    if (call.line.Has("--fund") && call.line.Has("--index"))
        return call.UsageError("--fund and --index cannot be given together");
    const EKind kind = call.line.Has("--fund") ? EKind::Fund : call.line.Has("--index") ? EKind::Index : EKind::Typed;
    for (std::size_t i = 1; i < words.size(); ++i)
        if (words[i].empty())
            return call.UsageError("an empty symbol");

    CMessageLog log;
    CTavrinDoc doc;
    std::string report;
    // The report is printed only when Change returns kExitOk, so nothing is announced as added
    // when the run fails.
    const int status = CPortfolioRunner(call, words[0]).Change(doc, [&](CTavrinDoc& opened) {
        for (std::size_t i = 1; i < words.size(); ++i)
            AddTicker(opened, words[i], kind, report);
        return kExitOk;
    });
    if (status == kExitOk)
        std::fputs(report.c_str(), stdout);
    return status;
}

int RunRemoveCommand(const CCliCall& call)
{
    const std::vector<std::string>& words = call.line.m_words;
    if (words.empty())
        return call.UsageError("no file given");
    if (words.size() < 2)
        return call.UsageError("no symbol given");

    CMessageLog log;
    CTavrinDoc doc;
    std::string report;
    const int status = CPortfolioRunner(call, words[0]).Change(doc, [&](CTavrinDoc& opened) {
        // FindTypedTicker returns the same record for a symbol given twice, so the set removes and
        // reports that record once.
        std::unordered_set<const CStkTicker*> named;
        bool unknown = false;
        for (std::size_t i = 1; i < words.size(); ++i) {
            const CStkTicker* ticker = opened.FindTypedTicker(words[i].c_str());
            // An unknown symbol does not stop the loop, so every unknown symbol is named before
            // the command fails.
            if (!ticker) {
                std::fprintf(stderr, "tavrin-cli: %s holds no ticker %s\n", words[0].c_str(),
                             TerminalUtf8(words[i]).c_str());
                unknown = true;
            } else if (named.insert(ticker).second) {
                report += TerminalUtf8(ticker->m_strSymbol) + " removed\n";
            }
        }
        // Returning before RemoveTickers leaves the opened portfolio unchanged.
        if (unknown) {
            std::fprintf(stderr, "tavrin-cli: nothing was written\n");
            return kExitFailed;
        }
        // Each symbol's own record goes, with its trades; another of the same symbol stays.
        opened.RemoveTickers(named);
        return kExitOk;
    });
    if (status == kExitOk)
        std::fputs(report.c_str(), stdout);
    return status;
}

int RunImportCommand(const CCliCall& call)
{
    const std::vector<std::string>& words = call.line.m_words;
    // Exactly two words are expected: the portfolio, then the CSV file.
    if (words.size() != 2)
        return call.UsageError(words.size() < 2 ? "import takes a portfolio and a CSV file"
                                                : "more than one CSV file given");
    const std::string& path = words[0];
    const std::string& csvPath = words[1];

    CMessageLog log;
    // The CSV file is read, and its form checked, before the portfolio is touched.
    std::string text;
    CString readError;
    if (!ReadWholeFile(csvPath, text, readError)) {
        std::fprintf(stderr, "tavrin-cli: %s\n", readError.c_str());
        return kExitFailed;
    }
    std::vector<CCsvRecord> records;
    std::string csvError;
    if (!ReadCsvRecords(text, records, csvError)) {
        std::fprintf(stderr, "tavrin-cli: %s: %s; nothing was imported\n", csvPath.c_str(), csvError.c_str());
        return kExitFailed;
    }
    const bool tickers = !records.empty() && records[0].line == 1 && HeaderIs(records[0], kTickerHeader, 1);
    const bool trades = !records.empty() && records[0].line == 1 && HeaderIs(records[0], kTradeHeader, 5);
    if (!tickers && !trades) {
        std::fprintf(stderr,
                     "tavrin-cli: %s: line 1: the header must be symbol[,kind] (tickers) or "
                     "symbol,date,side,shares,price,commission (trades); nothing was imported\n",
                     csvPath.c_str());
        return kExitFailed;
    }

    CTavrinDoc doc;
    std::string report;
    const int status = CPortfolioRunner(call, path).Change(doc, [&](CTavrinDoc& opened) {
        // The header's field count bounds every data line.
        CImport import(opened, path, records[0].fields.size());
        if (tickers)
            import.Tickers(records);
        else
            import.Trades(records);
        // All or nothing: one refused line leaves the portfolio as it was.
        if (import.m_nRefused > 0) {
            std::fprintf(stderr, "tavrin-cli: %d line%s of %s refused; nothing was imported\n", import.m_nRefused,
                         import.m_nRefused == 1 ? "" : "s", csvPath.c_str());
            return kExitFailed;
        }
        // The report is copied out only on success, so the caller prints nothing for a refused
        // import.
        report = import.m_strReport;
        return kExitOk;
    });
    if (status == kExitOk)
        std::fputs(report.c_str(), stdout);
    return status;
}
