/*
 * Turns a request target into a reply. Handle splits the path from the query, picks a handler by
 * exact path or by prefix, and passes it the rest of the path or the query. Each handler validates
 * its part of the request and asks the shared market for quotes, summaries or price history at the
 * clock's current moment. It then answers with either an HTML page or a GIF chart. Failures become
 * short plain-text replies with a status code through ErrorReply. FirstDayFor sizes how far back
 * history is fetched, so that enough bars remain once they are grouped into the chart's unit.
 */
#include "services/PageService.h"

#include "services/ChartRequests.h"
#include "services/Charts.h"
#include "services/GifEncoder.h"
#include "services/Query.h"
#include "services/QuotePage.h"
#include "services/SummaryPage.h"
#include "services/TechPage.h"

namespace {

// The paths the pages answer to. Handle strips each prefix and passes the remainder of the path to
// the matching handler.
constexpr std::string_view kQuotePath = "/money/quote/qc";
constexpr std::string_view kSummaryPrefix = "/cgi-bin/htx.exe/dbcfiles/";
constexpr std::string_view kIndexChartPrefix = "/money/cgi-data/daily/";
constexpr std::string_view kStockChartPrefix = "/chart/x4_14-";
constexpr std::string_view kSymbolChartPrefix = "/sm/pg/";
constexpr std::string_view kFundChartPrefix = "/sm/mfg/";
constexpr std::string_view kTechPagePath = "/cgi-bin/askcharts.pl";

// substr clamps to the text's length when the start is 0, so a text shorter than the prefix simply
// compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Wraps the encoded image with the GIF content type; the status stays at SReply's default.
SReply GifReply(const CImage& image)
{
    SReply reply;
    reply.m_strContentType = "image/gif";
    reply.m_strBody = EncodeGif(image);
    return reply;
}

// Links one example of each page kind. Inside the HREF attribute the ampersands are written as
// &amp; so the HTML stays valid.
SReply HomePage()
{
    SReply reply;
    reply.m_strBody =
        "<HTML><HEAD><TITLE>Tavrin market services</TITLE></HEAD><BODY>\n"
        "<H1>Tavrin market services</H1>\n<UL>\n"
        "<LI><A HREF=\"/money/quote/qc?symbols=IBM+MSFT+T\">Quotes of several symbols</A>\n"
        "<LI><A HREF=\"/money/quote/qc?symbols=IBM\">Quote of one symbol</A>\n"
        "<LI><A HREF=\"/cgi-bin/htx.exe/dbcfiles/nyset.html?source=core/dbc\">NYSE summary</A>\n"
        "<LI><A HREF=\"/cgi-bin/htx.exe/dbcfiles/nasdaqt.html?source=core/dbc\">NASDAQ summary</A>\n"
        "<LI><A HREF=\"/cgi-bin/htx.exe/dbcfiles/amext.html?source=core/dbc\">AMEX summary</A>\n"
        "<LI><A HREF=\"/money/cgi-data/daily/mwnew.gif\">Dow Jones Industrials today</A>\n"
        "<LI><A HREF=\"/chart/x4_14-IBM-100D\">Stock chart</A>\n"
        "<LI><A HREF=\"/chart/x4_14-(IBM,MSFT)-6M\">Comparison chart</A>\n"
        "<LI><A HREF=\"/sm/pg/I/IBM.gif\">Year chart</A>\n"
        "<LI><A HREF=\"/sm/mfg/F/FMAGX.gif\">Fund chart</A>\n"
        "<LI><A HREF=\"/cgi-bin/askcharts.pl?symbol=IBM&amp;type=Bar&amp;size=640x480&amp;moving1=50%20day"
        "&amp;moving2=100%20day&amp;moving3=200%20day&amp;time=6%20months&amp;chart=sto&amp;sto=15-1-5-5\">"
        "Technical chart</A>\n"
        "</UL>\n</BODY></HTML>\n";
    return reply;
}

} // namespace

// Worked numbers: 100 days gives 100*7/5+10 = 150 calendar days back, 26 weeks gives 26*7+7 = 189,
// and 6 months gives 7*31 = 217. The result is a day number on the same scale as LocalMomentOf's
// m_nDay.
int FirstDayFor(TimePoint now, int count, EChartUnit unit)
{
    // Calendar days that hold count bars of the unit, with room for holidays.
    int days = 0;
    switch (unit) {
    case EChartUnit::Days: days = count * 7 / 5 + 10; break;
    case EChartUnit::Weeks: days = count * 7 + 7; break;
    case EChartUnit::Months: days = (count + 1) * 31; break;
    }
    return LocalMomentOf(now).m_nDay - days;
}

// Takes the local day, converts it to a calendar date, steps back the given months, and converts
// the result back to a day number. It then subtracts 550 days of lead, so a six-month window asks
// for history from six months plus 550 days ago.
int FirstDayFor(TimePoint now, int months)
{
    // The window's months, and a year and a half before them from which the
    // indicators start (the longest average is 250 days).
    const int today = LocalMomentOf(now).m_nDay;
    return DaysFromCivil(AddMonths(CivilFromDays(today), -months)) - 550;
}

// A newline is appended so the plain-text body ends as a complete line.
SReply ErrorReply(int status, std::string_view message)
{
    SReply reply;
    reply.m_nStatus = status;
    reply.m_strContentType = "text/plain";
    reply.m_strBody = std::string(message) + "\n";
    return reply;
}

CPageService::CPageService(std::shared_ptr<CMarket> market, ClockFunction clock)
    : m_market(std::move(market))
    , m_clock(std::move(clock))
{
}

// BeginPage runs once at the start of every request, before any routing, so it runs even for
// requests that end in 404. Only the quote page and the technical page receive the query, and only
// the technical page receives the link host and port.
SReply CPageService::Handle(std::string_view target, const std::string& linkHost, int linkPort) const
{
    m_market->BeginPage();
    const auto [path, query] = SplitTarget(target);
    if (path == kQuotePath)
        return QuotePage(query);
    if (StartsWith(path, kSummaryPrefix))
        return SummaryPage(path.substr(kSummaryPrefix.size()));
    if (StartsWith(path, kIndexChartPrefix))
        return IndexChart(path.substr(kIndexChartPrefix.size()));
    if (StartsWith(path, kStockChartPrefix))
        return StockChart(path.substr(kStockChartPrefix.size()));
    if (StartsWith(path, kSymbolChartPrefix))
        return SymbolChart(path.substr(kSymbolChartPrefix.size()), false);
    if (StartsWith(path, kFundChartPrefix))
        return SymbolChart(path.substr(kFundChartPrefix.size()), true);
    if (path == kTechPagePath)
        return TechPage(query, linkHost, linkPort);
    if (StartsWith(path, kTechImagePrefix))
        return TechImage(path.substr(kTechImagePrefix.size()));
    if (path == "/" || path == "/index.html")
        return HomePage();
    return ErrorReply(404, "Not found: this server has no such page.");
}

SReply CPageService::QuotePage(std::string_view query) const
{
    // A missing symbols parameter is a 400. The raw value is split into symbols, and the count is
    // checked against kMaxSymbols before the market is asked.
    const auto raw = RawQueryValue(query, "symbols");
    if (!raw)
        return ErrorReply(400, "Bad request: the quote page needs symbols=SYMBOL+SYMBOL...");
    const std::vector<std::string> symbols = SplitSymbols(*raw);
    if (symbols.empty())
        return ErrorReply(400, "Bad request: no symbols given.");
    if (symbols.size() > kMaxSymbols)
        return ErrorReply(413, "Too many symbols: one request may carry at most " + std::to_string(kMaxSymbols) + ".");

    // The quotes line up with the symbols by index. The loop stops at the shorter of the two
    // lists, and unknown symbols are left out of the rows.
    std::vector<std::optional<SQuote>> quotes = m_market->Quotes(symbols, m_clock());
    std::vector<SQuoteRow> rows;
    rows.reserve(symbols.size());
    for (std::size_t i = 0; i < symbols.size() && i < quotes.size(); ++i)
        if (quotes[i])
            rows.push_back({ symbols[i], std::move(*quotes[i]) });

    SReply reply;
    // A single symbol gets either its label page or a 404 page for an unknown symbol. Several
    // symbols always get the rows page, even when none was known and the rows are empty.
    if (symbols.size() == 1) {
        if (rows.empty()) {
            reply.m_nStatus = 404;
            reply.m_strBody = WriteUnknownQuotePage(symbols.front());
        } else {
            reply.m_strBody = WriteQuoteLabelPage(rows.front());
        }
        return reply;
    }
    reply.m_strBody = WriteQuoteRowsPage(rows);
    return reply;
}

SReply CPageService::SummaryPage(std::string_view pageName) const
{
    const auto exchange = SummaryExchangeOf(pageName);
    if (!exchange)
        return ErrorReply(404, "Not found: the summary pages are nyset.html, nasdaqt.html and amext.html.");
    const TimePoint now = m_clock();
    std::string reason;
    const auto lists = m_market->Summary(*exchange, now, reason);
    if (!lists)
        return ErrorReply(503, "Summary unavailable: " + reason);
    // The page is as of its latest quote; a summary without rows, as of now.
    const SLocalMoment moment = LocalMomentOf(now);
    // Finds the latest quote across the three lists, comparing by day and then by minute. Quotes
    // at (day 10, minute 960) and (day 11, minute 570) give day 11, minute 570. Starting at day -1
    // lets any quote win the first comparison.
    int day = -1;
    int minute = 0;
    for (const auto* list : { &lists->m_volume, &lists->m_gainers, &lists->m_losers }) {
        for (const SQuote& q : *list) {
            if (q.m_nDay > day || (q.m_nDay == day && q.m_nMinuteOfDay > minute)) {
                day = q.m_nDay;
                minute = q.m_nMinuteOfDay;
            }
        }
    }
    // No quote in any list leaves day at -1, so the page falls back to the clock's local day and
    // minute.
    if (day < 0) {
        day = moment.m_nDay;
        minute = moment.m_nMinuteOfDay;
    }
    SReply reply;
    reply.m_strBody = WriteSummaryPage(*exchange, *lists, day, minute);
    return reply;
}

SReply CPageService::IndexChart(std::string_view imageName) const
{
    const auto symbol = IndexChartSymbol(imageName);
    if (!symbol)
        return ErrorReply(404, "Not found: the index charts are mwnew.gif, mwnewsp.gif and mwnewnasd.gif.");
    // The chart needs three things: the index's intraday prices, the instrument, and at least one
    // price. Missing any of them gives a 404.
    const auto intraday = m_market->Intraday(*symbol, m_clock());
    const auto instrument = m_market->Find(*symbol);
    if (!intraday || !instrument || intraday->m_prices.empty())
        return ErrorReply(404, "Not found: no prices for this index.");
    return GifReply(DrawIntradayChart(*instrument, *intraday));
}

SReply CPageService::StockChart(std::string_view path) const
{
    // The path is percent-decoded before parsing, so encoded parentheses and commas in comparison
    // paths are understood. A parse failure's own message becomes the body of the 400.
    const auto request = ParseStockChartPath(PercentDecode(path));
    if (!request)
        return ErrorReply(400, request.error());
    const TimePoint now = m_clock();
    // One start day serves every symbol, so the series of a comparison cover the same span.
    const int firstDay = FirstDayFor(now, request->m_nCount, request->m_unit);
    std::vector<SChartSeries> series;
    for (const std::string& symbol : request->m_symbols) {
        const auto instrument = m_market->Find(symbol);
        // A symbol that is unknown or outside the company table refuses the whole chart, even when
        // the other symbols are found.
        if (!instrument || !IsInCompanyTable(instrument->m_listing))
            return ErrorReply(404, "Symbol not found in company table.");
        series.push_back({ *instrument, m_market->History(symbol, now, firstDay) });
    }
    // Each series is grouped into the request's unit and cut to its last count bars; one series
    // left empty fails the whole chart.
    for (SChartSeries& s : series) {
        s.m_bars = LastBars(Aggregate(s.m_bars, request->m_unit), request->m_nCount);
        if (s.m_bars.empty())
            return ErrorReply(404, "Not found: no price history for this symbol.");
    }
    // Only a lone symbol that is not a comparison gets the price chart with volume. Any other
    // request, including a single symbol in comparison form, gets the comparison chart.
    if (series.size() == 1 && !request->m_bComparison)
        return GifReply(DrawPriceChart(series.front(), request->m_unit, true));
    return GifReply(DrawComparisonChart(series, request->m_unit));
}

SReply CPageService::SymbolChart(std::string_view rest, bool fundStyle) const
{
    const auto symbol = ParseSymbolChartPath(PercentDecode(rest));
    if (!symbol)
        return ErrorReply(404, "Not found: chart paths look like /sm/pg/I/IBM.gif.");
    const auto instrument = m_market->Find(*symbol);
    if (!instrument)
        return ErrorReply(404, "Not found: no chart for that symbol.");
    const TimePoint now = m_clock();
    // The year chart asks for kYearChartDays daily bars and keeps only the last kYearChartDays of
    // what comes back.
    SChartSeries series {
        *instrument,
        LastBars(m_market->History(*symbol, now, FirstDayFor(now, static_cast<int>(kYearChartDays), EChartUnit::Days)),
                 kYearChartDays)
    };
    if (series.m_bars.empty())
        return ErrorReply(404, "Not found: no price history for this symbol.");
    // Volume is drawn only on the /sm/pg/ path, and only for instruments not listed as funds.
    const bool volume = !fundStyle && instrument->m_listing != EListing::Fund;
    return GifReply(DrawPriceChart(series, EChartUnit::Days, volume));
}

SReply CPageService::TechPage(std::string_view query, const std::string& linkHost, int linkPort) const
{
    const auto request = ParseTechChartQuery(query);
    if (!request)
        return ErrorReply(400, request.error());
    // The page is refused as soon as the market keeps no history, before the symbol is looked up.
    if (!m_market->HasHistory())
        return ErrorReply(404, "Not found: this source gives no price history, so no technical chart.");
    const auto instrument = m_market->Find(request->m_strSymbol);
    if (!instrument)
        return ErrorReply(404, "Not found: no technical chart for that symbol.");
    SReply reply;
    // The page links to its chart images. The link host and port come from the caller, so the
    // links point at the address the request reached.
    reply.m_strBody = WriteTechChartPage(*request, *instrument, linkHost, linkPort);
    return reply;
}

SReply CPageService::TechImage(std::string_view rest) const
{
    const auto image = ParseTechImagePath(PercentDecode(rest));
    if (!image)
        return ErrorReply(404, image.error());
    const auto instrument = m_market->Find(image->m_strSymbol);
    if (!instrument)
        return ErrorReply(404, "Not found: no technical chart for that symbol.");
    const TimePoint now = m_clock();
    // The month-based FirstDayFor adds 550 days before the window, giving the indicators history
    // to start from before the first bar drawn.
    const std::vector<SBar> bars = m_market->History(image->m_strSymbol, now, FirstDayFor(now, image->m_nMonths));
    if (bars.empty())
        return ErrorReply(404, "Not found: no price history for this symbol.");
    return GifReply(DrawTechPanel(*image, *instrument, bars));
}
