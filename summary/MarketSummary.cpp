#include "summary/MarketSummary.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr auto npos = std::string_view::npos;

constexpr std::string_view kTopTen = "Top 10 ";
// The exchanges in the order a page without a clear heading is tested for them.
constexpr std::array<std::string_view, 3> kExchanges = { "NASDAQ", "AMEX", "NYSE" };
// What follows "Top 10 " + exchange in the headings of the three lists, in list order.
constexpr std::array<std::string_view, 3> kSections = { " Volume Leaders", " Percentage Gainers",
                                                        " Percentage Losers" };

constexpr std::string_view kTicker = "TICKER=";
constexpr std::string_view kSmallFont = "-1";
constexpr std::string_view kColour = "font color=";

// One "Top 10 " of a page: where it begins and, when it heads one of the three lists of
// an exchange, which exchange (index in kExchanges) and which list (index in kSections).
struct CHeading {
    size_t m_nAt = 0;
    int m_nExchange = -1;
    int m_nSection = -1;
};

// The next marker in page at or after from, or npos. "Top 10 " and "TICKER=" begin
// with the letter that begins most tags, where a search for the first character would
// stop again and again: memmem skips on the whole marker instead.
size_t FindMarker(std::string_view page, std::string_view marker, size_t from)
{
    if (from >= page.size())
        return npos;
    const void* at = ::memmem(page.data() + from, page.size() - from, marker.data(), marker.size());
    return at ? static_cast<size_t>(static_cast<const char*>(at) - page.data()) : npos;
}

// Every "Top 10 " of the page, in order, found in one pass. ("Top 10 " cannot overlap
// itself, so the search goes on after each one.)
std::vector<CHeading> FindHeadings(std::string_view page)
{
    std::vector<CHeading> headings;
    for (size_t at = FindMarker(page, kTopTen, 0); at != npos; at = FindMarker(page, kTopTen, at + kTopTen.size())) {
        CHeading heading;
        heading.m_nAt = at;
        const std::string_view rest = page.substr(at + kTopTen.size());
        for (size_t exchange = 0; exchange < kExchanges.size() && heading.m_nSection < 0; ++exchange) {
            if (!rest.starts_with(kExchanges[exchange]))
                continue;
            const std::string_view title = rest.substr(kExchanges[exchange].size());
            for (size_t section = 0; section < kSections.size(); ++section) {
                if (title.starts_with(kSections[section])) {
                    heading.m_nExchange = static_cast<int>(exchange);
                    heading.m_nSection = static_cast<int>(section);
                    break;
                }
            }
        }
        headings.push_back(heading);
    }
    return headings;
}

// The page's exchange (index in kExchanges), or -1 when it names none.
int ExchangeOf(std::string_view page, const std::vector<CHeading>& headings)
{
    int headed = -1;
    bool several = false;
    for (const CHeading& heading : headings) {
        if (heading.m_nExchange < 0)
            continue;
        if (headed < 0)
            headed = heading.m_nExchange;
        else if (headed != heading.m_nExchange)
            several = true;
    }
    if (headed >= 0 && !several)
        return headed;
    // The first exchange mentioned, in the fixed order: the page may name an exchange
    // without heading its lists, or head the lists of several.
    for (size_t exchange = 0; exchange < kExchanges.size(); ++exchange)
        if (page.find(kExchanges[exchange]) != npos)
            return static_cast<int>(exchange);
    return -1;
}

bool IsLetter(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\v';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Reads one value: finds marker, goes on to the next lead character and past it, and
// takes the text up to the next "<" (or the end, for a value that ends the text),
// trimmed, into field (none: the value is dropped); the text is then cut at that "<".
// A value without its lead character is not read: its field stays as it is and the
// text is cut past the marker. A marker not found leaves field and text as they are.
void ReadValue(std::string_view& text, std::string_view marker, char lead, CString* field)
{
    const size_t at = text.find(marker);
    if (at == npos)
        return;
    const size_t past = at + marker.size();
    const size_t start = text.find(lead, past);
    if (start == npos) {
        text.remove_prefix(past);
        return;
    }
    const size_t end = std::min(text.find('<', start + 1), text.size());
    if (field)
        *field = CString(Trim(text.substr(start + 1, end - start - 1)));
    text.remove_prefix(end);
}

} // namespace

void CMarketSummary::ClearSummary()
{
    m_arrVolume.clear();
    m_arrGainers.clear();
    m_arrLosers.clear();
}

int CMarketSummary::DetectExchange(std::string_view page)
{
    const int exchange = ExchangeOf(page, FindHeadings(page));
    m_strExchange = exchange < 0 ? CString() : CString(kExchanges[static_cast<size_t>(exchange)]);
    return m_strExchange.GetLength();
}

void CMarketSummary::ParseSummarySection(std::string_view text, COwningArray<CStkTicker>& list)
{
    CStkTicker* entry = nullptr; // the entry this call appended last
    for (int pass = 0; pass < kSummaryRows; ++pass) {
        if (const size_t at = FindMarker(text, kTicker, 0); at != npos) {
            const size_t open = text.find('>', at + kTicker.size());
            if (open == npos) {
                text.remove_prefix(at + kTicker.size());
            } else {
                // The symbol is the letters after the ">": "BRK.A" is cut at its dot.
                size_t end = open + 1;
                while (end < text.size() && IsLetter(text[end]))
                    ++end;
                if (end > open + 1) {
                    const std::string symbol(text.substr(open + 1, end - open - 1));
                    list.push_back(std::make_unique<CStkTicker>(symbol.c_str()));
                    entry = list.back().get();
                }
                text.remove_prefix(end);
            }
        }
        ReadValue(text, kSmallFont, ' ', entry ? &entry->m_strLast : nullptr);
        ReadValue(text, kColour, ' ', entry ? &entry->m_strChange : nullptr);
        ReadValue(text, kColour, '>', entry ? &entry->m_strPctChange : nullptr);
        ReadValue(text, kSmallFont, '>', entry ? &entry->m_strVolume : nullptr);
    }
}

bool CMarketSummary::LoadSummaryPage(std::string_view page)
{
    ClearSummary();
    // One pass over the page finds every heading: they name the exchange and bound the
    // sections.
    const std::vector<CHeading> headings = FindHeadings(page);
    const int exchange = ExchangeOf(page, headings);
    if (exchange < 0) {
        m_strExchange.Empty();
        return false;
    }
    m_strExchange = CString(kExchanges[static_cast<size_t>(exchange)]);

    const std::array<COwningArray<CStkTicker>*, 3> lists = { &m_arrVolume, &m_arrGainers, &m_arrLosers };
    for (size_t section = 0; section < lists.size(); ++section) {
        for (size_t i = 0; i < headings.size(); ++i) {
            const CHeading& heading = headings[i];
            if (heading.m_nExchange != exchange || heading.m_nSection != static_cast<int>(section))
                continue;
            // A section ends where the next heading begins, so a short list does not
            // take the first rows of the next.
            const size_t end = i + 1 < headings.size() ? headings[i + 1].m_nAt : page.size();
            ParseSummarySection(page.substr(heading.m_nAt, end - heading.m_nAt), *lists[section]);
            break;
        }
    }
    return true;
}
