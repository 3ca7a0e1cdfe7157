/*
 * Serves market data from files. A quotes CSV is parsed into quotes in file order plus an index by
 * symbol, and kept behind a shared pointer. Current reads the file again when its modification
 * time or size changes, checking at most once per recheck interval. Per-symbol history CSVs are
 * read from a folder on each History call. Lookups dereference the pointer Current returns, so the
 * quotes need to have been read (Load) first.
 */
#include "services/FileMarket.h"

#include "services/Csv.h"
#include "services/PriceText.h"
#include "services/Text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace {

// Symbols the quote pages can carry and a history file can be named after: letters,
// digits and . - ^ = _ (BRK.B, BRK-B, ^DJI, EURUSD=X), at most 32 of them. A '/'
// never, so a symbol cannot lead out of the history folder.
bool IsSymbol(std::string_view symbol)
{
    // Past the length check, every character must be a letter, a digit or one of the five marks; a
    // slash never passes.
    if (symbol.empty() || symbol.size() > 32)
        return false;
    return std::all_of(symbol.begin(), symbol.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '^' || c == '=' || c == '_';
    });
}

// An empty or OTC exchange means unlisted. Text matching none of the five listing names gives
// nullopt, which the caller reports as an error.
std::optional<EListing> ListingOf(std::string_view text)
{
    std::string upper = NormalizeSymbol(text);
    if (upper.empty() || upper == "OTC")
        return EListing::Unlisted;
    for (EListing listing : { EListing::NYSE, EListing::NASDAQ, EListing::AMEX, EListing::Fund, EListing::Index })
        if (upper == ListingName(listing))
            return listing;
    return std::nullopt;
}

// Calls f with the fields of every record of a CSV text but a heading (a first
// record whose first field is the word heading); an error names the record's line.
template <typename F>
std::optional<std::string> ForEachRecord(std::string_view text, std::string_view heading, F&& f)
{
    CCsvReader reader(text);
    SCsvRecord record;
    std::string error;
    bool first = true;
    while (reader.Next(record, error)) {
        // Only the first record may be a heading, compared after Lower. A later record with that
        // first field is parsed as data.
        const bool isHeading = first && Lower(record.m_fields.front()) == heading;
        first = false;
        if (isHeading)
            continue;
        // The first fault stops the reading; its message gets the record's starting line.
        if (auto fault = f(record.m_fields))
            return "line " + std::to_string(record.m_nLine) + ": " + *fault;
    }
    // An error from the reader already carries its own "line N:" prefix.
    if (!error.empty())
        return error;
    return std::nullopt;
}

// A calendar date "YYYY-MM-DD" that exists (no February 30th).
std::optional<SDate> ReadDate(const std::string& text)
{
    SDate date;
    char dash1 = 0;
    char dash2 = 0;
    std::istringstream in(text);
    // The stream reads year, dash, month, dash, day as numbers, and the eof check rejects any text
    // after the day. Anything outside 1900..9999, 1..12 or 1..31 is refused before the calendar
    // check.
    if (!(in >> date.m_nYear >> dash1 >> date.m_nMonth >> dash2 >> date.m_nDay) || dash1 != '-' || dash2 != '-' ||
        !in.eof() || date.m_nYear < 1900 || date.m_nYear > 9999 || date.m_nMonth < 1 || date.m_nMonth > 12 ||
        date.m_nDay < 1 || date.m_nDay > 31)
        return std::nullopt;
    // A day that does not exist rolls over when converted to a day count and back. For example,
    // month 2 day 30 returns in month 3, so the mismatch rejects it.
    const SDate back = CivilFromDays(DaysFromCivil(date));
    if (back.m_nDay != date.m_nDay || back.m_nMonth != date.m_nMonth)
        return std::nullopt;
    return date;
}

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

CParsed<SFileQuotes> ParseQuotesCsv(std::string_view text, int day, int minuteOfDay)
{
    SFileQuotes data;
    const auto error =
        ForEachRecord(text, "symbol", [&](const std::vector<std::string>& f) -> std::optional<std::string> {
            // Exchange and name are optional, which allows six to eight fields.
            if (f.size() < 6 || f.size() > 8)
                return "expected symbol,last,change,high,low,volume[,exchange[,name]] but found " +
                       std::to_string(f.size()) + " fields";
            if (!IsSymbol(f[0]))
                return "the symbol \"" + f[0] + "\" is not a symbol (letters, digits and . - ^ = _, at most 32)";
            SQuote q;
            q.m_instrument.m_strSymbol = NormalizeSymbol(f[0]);
            // Duplicates are found after NormalizeSymbol, so two spellings that normalize alike
            // count as listed twice.
            if (data.m_bySymbol.count(q.m_instrument.m_strSymbol))
                return "the symbol " + q.m_instrument.m_strSymbol + " is listed twice";
            const auto last = ParsePriceText(f[1]);
            if (!last)
                return "the last price \"" + f[1] + "\" is not a price (such as 12, 12.375 or 12 3/8)";
            const auto change = ParseChangeText(f[2]);
            if (!change)
                return "the change \"" + f[2] + "\" is not a change (such as +1 1/4, -0.5 or 0)";
            const auto high = ParsePriceText(f[3]);
            if (!high)
                return "the high \"" + f[3] + "\" is not a price";
            const auto low = ParsePriceText(f[4]);
            if (!low)
                return "the low \"" + f[4] + "\" is not a price";
            const auto volume = ParseVolumeText(f[5]);
            if (!volume)
                return "the volume \"" + f[5] + "\" is not a number of shares";
            // A missing exchange becomes the empty text, which ListingOf takes as unlisted, so
            // f[6] is read only when it exists.
            const auto listing = ListingOf(f.size() > 6 ? f[6] : "");
            if (!listing)
                return "the exchange \"" + f[6] + "\" is not NYSE, NASDAQ, AMEX, OTC, FUND or INDEX";
            q.m_instrument.m_listing = *listing;
            // Without a name column, the symbol serves as the name.
            q.m_instrument.m_strName = f.size() > 7 ? NormalizeSymbol(f[7]) : q.m_instrument.m_strSymbol;
            q.m_strLast = last->m_strText;
            q.m_strChange = change->m_strText;
            q.m_strHigh = high->m_strText;
            q.m_strLow = low->m_strText;
            q.m_strVolume = VolumeText(*volume);
            q.m_dLast = last->m_dValue;
            q.m_dChange = change->m_dValue;
            // The previous price is taken as last minus change. Last 12.5 with change +0.5 gives
            // 12, so the percent is 0.5 / 12 * 100 ≈ 4.17. A previous price of zero or below gives
            // 0 percent instead of a division.
            const double previous = last->m_dValue - change->m_dValue;
            q.m_dPctChange = previous > 0 ? change->m_dValue / previous * 100.0 : 0.0;
            q.m_strPctChange = PercentText(q.m_dPctChange);
            q.m_nVolume = *volume;
            // Every quote of the file carries the same day and minute, which ReadQuotes takes from
            // the file's modification time.
            q.m_nDay = day;
            q.m_nMinuteOfDay = minuteOfDay;
            // The index is recorded before push_back, so it holds the quote's position in
            // m_quotes.
            data.m_bySymbol.emplace(q.m_instrument.m_strSymbol, data.m_quotes.size());
            data.m_quotes.push_back(std::move(q));
            return std::nullopt;
        });
    if (error)
        return CParsed<SFileQuotes>::Error(*error);
    return data;
}

CParsed<std::vector<SBar>> ParseHistoryCsv(std::string_view text)
{
    std::vector<SBar> bars;
    const auto error =
        ForEachRecord(text, "date", [&](const std::vector<std::string>& f) -> std::optional<std::string> {
            if (f.size() != 6)
                return "expected date,open,high,low,close,volume but found " + std::to_string(f.size()) + " fields";
            const auto date = ReadDate(f[0]);
            if (!date)
                return "the date \"" + f[0] + "\" is not a date of the calendar as YYYY-MM-DD";
            SBar bar;
            bar.m_nDay = DaysFromCivil(*date);
            // The pointers let one loop fill open, high, low and close from fields 1 to 4 in that
            // order.
            const std::array<double*, 4> prices { &bar.m_dOpen, &bar.m_dHigh, &bar.m_dLow, &bar.m_dClose };
            for (std::size_t i = 0; i < 4; ++i) {
                const auto price = ParsePriceText(f[i + 1]);
                if (!price)
                    return "\"" + f[i + 1] + "\" is not a price";
                *prices[i] = price->m_dValue;
            }
            const auto volume = ParseVolumeText(f[5]);
            if (!volume)
                return "the volume \"" + f[5] + "\" is not a number of shares";
            bar.m_nVolume = *volume;
            bars.push_back(bar);
            return std::nullopt;
        });
    if (error)
        return CParsed<std::vector<SBar>>::Error(*error);
    // Rows may come in any order. They are sorted by day, and rows with the same day keep their
    // file order.
    std::stable_sort(bars.begin(), bars.end(), [](const SBar& a, const SBar& b) { return a.m_nDay < b.m_nDay; });
    return bars;
}

CFileMarket::CFileMarket(std::string quotesPath, std::string historyDir, std::ostream& log,
                         std::chrono::steady_clock::duration recheck)
    : m_strQuotesPath(std::move(quotesPath))
    , m_strHistoryDir(std::move(historyDir))
    , m_log(log)
    , m_recheck(recheck)
{
}

std::optional<CFileMarket::SFileStamp> CFileMarket::StampOf(const std::string& path)
{
    struct stat info { };
    if (stat(path.c_str(), &info) != 0)
        return std::nullopt;
    // The stamp pairs the modification time in nanoseconds with the size; a change in either
    // counts as a new file.
    return SFileStamp { static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec,
                        static_cast<long long>(info.st_size) };
}

bool CFileMarket::ReadQuotes(const SFileStamp& stamp, std::string& error)
{
    const auto text = ReadFile(m_strQuotesPath);
    if (!text) {
        error = m_strQuotesPath + ": cannot be read";
        return false;
    }
    // The modification time, converted to a TimePoint, gives the day and minute the quotes carry.
    const SLocalMoment moment = LocalMomentOf(
        TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::nanoseconds(stamp.m_nModified))));
    auto parsed = ParseQuotesCsv(*text, moment.m_nDay, moment.m_nMinuteOfDay);
    if (!parsed) {
        error = m_strQuotesPath + " " + parsed.error();
        return false;
    }
    // Callers that took the old pointer from Current keep their data alive while they use it.
    m_quotes = std::make_shared<const SFileQuotes>(*parsed);
    // The stamp changes only after a successful parse, so a failed read leaves the earlier data
    // and stamp in place.
    m_stamp = stamp;
    return true;
}

bool CFileMarket::Load(std::string& error)
{
    std::lock_guard lock(m_mutex);
    const auto stamp = StampOf(m_strQuotesPath);
    if (!stamp) {
        error = m_strQuotesPath + ": no such file";
        return false;
    }
    // Setting the check time here keeps Current from statting the file again before one interval
    // has passed.
    m_lastCheck = std::chrono::steady_clock::now();
    return ReadQuotes(*stamp, error);
}

std::shared_ptr<const SFileQuotes> CFileMarket::Current()
{
    std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    // Between checks, the pointer is returned as it stands, without touching the file.
    if (now - m_lastCheck >= m_recheck) {
        m_lastCheck = now;
        const auto stamp = StampOf(m_strQuotesPath);
        // A stamp that already failed is skipped, so a broken file is parsed and logged once per
        // change rather than once per interval.
        if (stamp && !(*stamp == m_stamp) && !(*stamp == m_failedStamp)) {
            std::string error;
            if (ReadQuotes(*stamp, error)) {
                m_log << "tavrin-services: read " << m_strQuotesPath << " again (" << m_quotes->m_quotes.size()
                      << " quotes)\n"
                      << std::flush;
            } else {
                // m_quotes is left alone, so the last good data keeps being served.
                m_failedStamp = *stamp;
                m_log << "tavrin-services: " << error << "; still serving the data read before\n" << std::flush;
            }
        }
    }
    // The pointer is copied under the lock; callers use the data without holding it.
    return m_quotes;
}

std::optional<SInstrument> CFileMarket::Find(std::string_view symbol)
{
    const auto data = Current();
    const auto it = data->m_bySymbol.find(NormalizeSymbol(symbol));
    if (it == data->m_bySymbol.end())
        return std::nullopt;
    return data->m_quotes[it->second].m_instrument;
}

// The time is ignored, since the file holds one moment only.
std::optional<SQuote> CFileMarket::QuoteOf(std::string_view symbol, TimePoint)
{
    const auto data = Current();
    const auto it = data->m_bySymbol.find(NormalizeSymbol(symbol));
    if (it == data->m_bySymbol.end())
        return std::nullopt;
    return data->m_quotes[it->second];
}

std::vector<SQuote> CFileMarket::ListedQuotes(EListing exchange, TimePoint)
{
    const auto data = Current();
    std::vector<SQuote> quotes;
    for (const SQuote& q : data->m_quotes)
        if (q.m_instrument.m_listing == exchange)
            quotes.push_back(q);
    return quotes;
}

std::vector<SBar> CFileMarket::History(std::string_view symbol, TimePoint)
{
    const auto instrument = Find(symbol);
    // Only symbols listed in the quotes file have a history, and without a folder there is none.
    if (!instrument || m_strHistoryDir.empty())
        return {};
    // The symbol is a known one (letters, digits and . - ^ = _; no leading dot), so
    // it cannot lead outside the folder.
    if (instrument->m_strSymbol.front() == '.')
        return {};
    const std::string path = m_strHistoryDir + "/" + instrument->m_strSymbol + ".csv";
    // A missing or unreadable history file gives an empty history without a log line.
    const auto text = ReadFile(path);
    if (!text)
        return {};
    auto bars = ParseHistoryCsv(*text);
    if (!bars) {
        // The lock serializes writes to m_log, which Current also uses.
        std::lock_guard lock(m_mutex);
        m_log << "tavrin-services: " << path << " " << bars.error() << "\n" << std::flush;
        return {};
    }
    return *bars;
}

// File data has no intraday series, so the answer is always empty.
std::optional<SIntraday> CFileMarket::Intraday(std::string_view, TimePoint)
{
    return std::nullopt;
}
