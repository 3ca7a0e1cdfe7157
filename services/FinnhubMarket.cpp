/*
 * Turns Finnhub quote answers into the live market's quotes. AskQuote sends one GET for each
 * symbol with the key in a header. It sorts the HTTP status into a quote, an unknown symbol, a
 * throttle or a logged problem, and hands a 200 body to ReadFinnhubQuote. ReadFinnhubQuote parses
 * the JSON, takes the last price and the time, derives the previous close and builds the quote
 * through LiveQuote. History, Summary and Intraday answer empty, as the constructor's log line
 * says, and the destructor calls StopUpstream.
 */
#include "services/FinnhubMarket.h"

#include "services/JsonReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

// Only a finite number above zero counts. A missing field, a string, 0, a negative value, NaN or
// infinity all give nothing, so Finnhub's all-zero answer reads as having no last price.
std::optional<double> PositiveOf(const CJson& value)
{
    const auto number = value.Number();
    if (!number || !std::isfinite(*number) || *number <= 0)
        return std::nullopt;
    return number;
}

} // namespace

// Rejects an empty key and any key over 256 bytes, then checks every byte. The unsigned char cast
// keeps isalnum defined for bytes above 127.
bool IsApiKey(std::string_view key)
{
    if (key.empty() || key.size() > 256)
        return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

CParsed<SFinnhubQuote> ReadFinnhubQuote(std::string_view body, const std::string& symbol)
{
    // A body that is not a JSON object is an error. A '<' anywhere in it is taken as the sign of
    // an HTML page, so the message can say so.
    const auto json = ParseJson(body);
    if (!json || !json->IsObject())
        return CParsed<SFinnhubQuote>::Error(body.find('<') != std::string_view::npos
                                                 ? "the answer is an HTML page, not JSON"
                                                 : "the answer is not a quote");
    SFinnhubQuote read;
    const auto last = PositiveOf((*json)["c"]);
    const auto time = PositiveOf((*json)["t"]);
    if (!last)
        return read; // every number 0: no quote for this symbol
    // The previous close is 'pc' when it is positive, but a finite 'd' wins and gives last minus
    // change: c 101.5 and d 1.5 give 100. With neither, it stays empty.
    std::optional<double> previous = PositiveOf((*json)["pc"]);
    if (const auto change = (*json)["d"].Number(); change && std::isfinite(*change))
        previous = *last - *change;
    // Finnhub's quote carries no name, so the symbol serves as both symbol and name.
    SInstrument instrument;
    instrument.m_strSymbol = symbol;
    instrument.m_strName = symbol;
    // Seconds since the epoch for the quote's moment come from Finnhub's 't' when it is present
    // and below 1e11. Otherwise the current system time is used.
    const long long seconds =
        time && *time < 1e11
            ? static_cast<long long>(*time)
            : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count();
    // The volume is passed as nothing and the moment is shifted to US Eastern time. The last
    // argument is 4 for a price under 1 (0.85) and 2 otherwise (12.3).
    read.m_quote = LiveQuote(instrument, *last, previous, PositiveOf((*json)["h"]), PositiveOf((*json)["l"]),
                             std::nullopt, MomentAtOffset(seconds, UsEasternOffset(seconds)), *last < 1 ? 4 : 2);
    return read;
}

CFinnhubMarket::CFinnhubMarket(SLiveSettings settings, CSymbolMap symbols, std::string key, std::ostream& log)
    : CLiveMarket("finnhub", settings, std::move(symbols), log)
    , m_strBaseUrl(settings.m_strBaseUrl.empty() ? kBaseUrl : settings.m_strBaseUrl)
    , m_strKey(std::move(key))
{
    Log("its free plan gives quotes only: charts are answered \"no chart\", the market summaries are empty, "
        "and quotes carry no volume");
}

CFinnhubMarket::~CFinnhubMarket()
{
    StopUpstream();
}

CLiveMarket::SQuoteAnswer CFinnhubMarket::AskQuote(const std::string& sourceSymbol)
{
    SQuoteAnswer answer;
    // The key goes only in the X-Finnhub-Token header, and the symbol is URL-encoded into the
    // query.
    const SUpstreamAnswer got = Http().Get(m_strBaseUrl + "/api/v1/quote?symbol=" + UrlEncode(sourceSymbol),
                                           { "X-Finnhub-Token: " + m_strKey });
    // With no HTTP answer at all, the kind stays at its default and the transport error is logged
    // under the symbol.
    if (!got.m_bAnswered) {
        answer.m_strReason = got.m_strError;
        LogProblem(sourceSymbol, answer.m_strReason);
        return answer;
    }
    switch (got.m_nStatus) {
    case 200: {
        // A 200 can still carry a body that is not a quote, which is logged. An all-zero quote
        // gives Unknown and is not logged. A real quote clears any problem logged under "key".
        const auto read = ReadFinnhubQuote(got.m_strBody, sourceSymbol);
        if (!read) {
            answer.m_strReason = read.error();
            LogProblem(sourceSymbol, answer.m_strReason);
        } else if (!read->m_quote) {
            answer.m_kind = SQuoteAnswer::EKind::Unknown;
            answer.m_strReason = "finnhub has no quote for this symbol";
        } else {
            answer.m_kind = SQuoteAnswer::EKind::Quote;
            answer.m_quote = *read->m_quote;
            ClearProblem("key");
        }
        return answer;
    }
    // A refused key is logged under the name "key", the same name ClearProblem uses when a later
    // quote succeeds.
    case 401:
        answer.m_strReason = "finnhub refused the key (401 Unauthorized): check --api-key-file or TAVRIN_FINNHUB_KEY";
        LogProblem("key", answer.m_strReason);
        return answer;
    // A 403 or 404 marks the symbol Unknown without logging anything.
    case 403:
        answer.m_kind = SQuoteAnswer::EKind::Unknown;
        answer.m_strReason = "finnhub gives no access to this symbol on your plan (403 Forbidden)";
        return answer;
    case 404:
        answer.m_kind = SQuoteAnswer::EKind::Unknown;
        answer.m_strReason = "finnhub does not know this symbol (404 Not Found)";
        return answer;
    // Throttled passes on the answer's retry-after value to the caller.
    case 429:
        answer.m_kind = SQuoteAnswer::EKind::Throttled;
        answer.m_strReason = "the source answered 429 Too Many Requests";
        answer.m_retryAfter = got.m_retryAfter;
        return answer;
    // Any other status keeps the default kind and is logged under the symbol.
    default:
        answer.m_strReason = "the source answered HTTP " + std::to_string(got.m_nStatus);
        LogProblem(sourceSymbol, answer.m_strReason);
        return answer;
    }
}

// This source has no chart data, so the history is always empty whatever is asked.
std::vector<SBar> CFinnhubMarket::History(std::string_view, TimePoint, int)
{
    return {};
}

// Returns an empty set of lists rather than nothing, and leaves the reason untouched.
std::optional<SSummaryLists> CFinnhubMarket::Summary(EListing, TimePoint, std::string&)
{
    return SSummaryLists {};
}

std::optional<SIntraday> CFinnhubMarket::Intraday(std::string_view, TimePoint)
{
    return std::nullopt;
}
