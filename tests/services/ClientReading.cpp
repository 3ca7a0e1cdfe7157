/*
 * Restates the client's page reading with plain substring searches and character filters. A quote
 * row is read by cutting one working string cell by cell at each "TD ALIGN" marker. Labelled quote
 * fields are looked up by label on a single-symbol page, and a summary page is split at its "Top
 * 10 " headings. Technical chart pages give up to three "http:" addresses found after the symbol.
 * The working string passed to ClientReadQuoteRow is shared from call to call and only moves
 * forward, so symbols are found only in page order.
 */
#include "tests/services/ClientReading.h"

#include <cctype>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    // isalpha on a negative char value is undefined, hence the cast to unsigned char.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

enum class EFilter { RowPrice, RowChange, RowVolume };

// A slash counts only when '<' follows, as in "1/<SUB>4</SUB>", so a plain "1/2" reads "12".
// Volume keeps commas but no signs or slashes.
bool Keeps(EFilter filter, const std::string& text, std::size_t i)
{
    const char c = text[i];
    const bool slashBeforeTag = c == '/' && i + 1 < text.size() && text[i + 1] == '<';
    switch (filter) {
    case EFilter::RowPrice: return IsDigit(c) || c == ' ' || c == '.' || slashBeforeTag;
    case EFilter::RowChange: return IsDigit(c) || c == ' ' || c == '+' || c == '-' || c == '.' || slashBeforeTag;
    case EFilter::RowVolume: return IsDigit(c) || c == ' ' || c == ',';
    }
    return false;
}

// Scans from start to the first end marker (or the end); returns the kept
// characters and sets stop to where the scan ended.
std::string ScanTo(const std::string& text, std::size_t start, const std::string& endMarker, EFilter filter,
                   std::size_t& stop)
{
    // A missing end marker makes the scan run to the end of the text.
    std::size_t end = text.find(endMarker, start);
    if (end == std::string::npos)
        end = text.size();
    std::string kept;
    for (std::size_t i = start; i < end; ++i)
        if (Keeps(filter, text, i))
            kept += text[i];
    // stop is the marker's position, not past it, so after the caller's erase the marker is still
    // there, and the next CutPast looks for the following "TD ALIGN".
    stop = end;
    return kept;
}

// Erases everything through the marker. On a miss, work is left unchanged.
bool CutPast(std::string& work, const std::string& marker)
{
    const auto at = work.find(marker);
    if (at == std::string::npos)
        return false;
    work.erase(0, at + marker.size());
    return true;
}

// The label price scan: from the label to "</TD>", "<SUP>" giving one blank.
std::string LabelPrice(const std::string& text, std::size_t from)
{
    std::string kept;
    std::size_t i = from;
    while (i < text.size()) {
        if (text.compare(i, 5, "</TD>") == 0)
            break;
        if (text.compare(i, 5, "<SUP>") == 0) {
            kept += ' ';
            i += 5;
            continue;
        }
        const char c = text[i];
        if (IsDigit(c) || c == '.' || (c == '/' && i + 1 < text.size() && text[i + 1] == '<'))
            kept += c;
        ++i;
    }
    return kept;
}

std::string Trim(std::string text)
{
    while (!text.empty() && text.front() == ' ')
        text.erase(0, 1);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Past the marker, on to the next `to` character and one past it, collect up to
// '<'; cut the text at the '<'. Nothing when the marker is missing.
std::optional<std::string> SummaryField(std::string& text, const std::string& marker, char to)
{
    const auto at = text.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    auto from = text.find(to, at + marker.size());
    from = from == std::string::npos ? text.size() : from + 1;
    auto end = text.find('<', from);
    if (end == std::string::npos)
        end = text.size();
    std::string value = Trim(text.substr(from, end - from));
    text.erase(0, end);
    return value;
}

} // namespace

bool ClientAcceptsQuotePage(const std::string& tag, const std::string& page)
{
    // The part before the first '+', losing one leading '$': "$INDU+IBM" gives "INDU".
    std::string first = tag.substr(0, tag.find('+'));
    if (!first.empty() && first.front() == '$')
        first.erase(0, 1);
    return page.find(first) != std::string::npos;
}

std::optional<SReadQuote> ClientReadQuoteRow(const std::string& symbol, std::string& work)
{
    // The symbol may match inside markup, as "A" does in "<TABLE"; the reading then starts there.
    const auto at = work.find(symbol);
    if (at == std::string::npos)
        return std::nullopt;
    work.erase(0, at);
    // Three cuts pass the markers of the two filler cells and the high cell. High then reads from
    // "=RIGHT>101</TD>" and keeps "101".
    for (int i = 0; i < 3; ++i)
        if (!CutPast(work, "TD ALIGN"))
            return std::nullopt;
    SReadQuote q;
    std::size_t stop = 0;
    q.m_strHigh = ScanTo(work, 0, "</TD>", EFilter::RowPrice, stop);
    work.erase(0, stop);
    if (!CutPast(work, "TD ALIGN"))
        return std::nullopt;
    q.m_strLow = ScanTo(work, 0, "</TD>", EFilter::RowPrice, stop);
    work.erase(0, stop);
    if (!CutPast(work, "TD ALIGN"))
        return std::nullopt;
    q.m_strLast = ScanTo(work, 0, "</TD>", EFilter::RowPrice, stop);
    work.erase(0, stop);
    if (!CutPast(work, "TD ALIGN"))
        return std::nullopt;
    std::size_t start = 0;
    const auto font = work.find("FONT COLOR");
    if (font != std::string::npos) {
        const auto close = work.find('>', font + 10);
        // A font tag never closed empties the working copy, so no later symbol can be found in it.
        if (close == std::string::npos) {
            work.clear();
            return std::nullopt;
        }
        // The '>' itself is where the scan starts; the filter drops it.
        start = close;
    }
    q.m_strChange = ScanTo(work, start, "</FONT>", EFilter::RowChange, stop);
    work.erase(0, stop);
    if (!CutPast(work, "TD ALIGN"))
        return std::nullopt;
    // The volume cell is not cut away, so the next symbol's search begins at it.
    q.m_strVolume = ScanTo(work, 0, "</TD>", EFilter::RowVolume, stop);
    return q;
}

SReadQuote ClientReadQuoteLabels(const std::string& page)
{
    SReadQuote q;
    // Volume is taken from the whole page, as digits and commas up to its cell's end.
    if (const auto at = page.find("Volume"); at != std::string::npos) {
        auto end = page.find("</TD>", at);
        if (end == std::string::npos)
            end = page.size();
        for (std::size_t i = at; i < end; ++i)
            if (IsDigit(page[i]) || page[i] == ',')
                q.m_strVolume += page[i];
    }
    if (const auto at = page.find("High"); at != std::string::npos)
        q.m_strHigh = LabelPrice(page, at);
    if (const auto at = page.find("Low"); at != std::string::npos)
        q.m_strLow = LabelPrice(page, at);
    const auto updated = page.find("Last updated");
    // Skipping 5 past "Last updated" leaves "updated ...", so the next "Last" found is the real
    // label. Change is also looked for only in this tail.
    const std::string tail = updated == std::string::npos ? page : page.substr(updated + 5);
    if (const auto at = tail.find("Last"); at != std::string::npos)
        q.m_strLast = LabelPrice(tail, at);
    if (const auto at = tail.find("Change"); at != std::string::npos) {
        const std::string text = tail.substr(at);
        std::size_t i = 0;
        if (const auto font = text.find("FONT"); font != std::string::npos) {
            const auto close = text.find('>', font);
            // With a font tag but no '>' after it, nothing is read. With no tag, reading starts at
            // the label, so the blank after "Change" is kept.
            i = close == std::string::npos ? text.size() : close;
        }
        for (; i < text.size(); ++i) {
            const char c = text[i];
            const bool slash = c == '/' && !(i + 1 < text.size() && IsLetter(text[i + 1]));
            if (IsDigit(c) || c == '+' || c == '-' || c == ' ' || c == '.' || slash)
                q.m_strChange += c;
            // The scan stops on the character before "</TD>", after that character has been kept
            // or dropped.
            if (text.compare(i + 1, 5, "</TD>") == 0)
                break;
        }
    }
    return q;
}

std::string ClientDetectExchange(const std::string& page)
{
    // The first name found in this order wins, so a page naming both NASDAQ and NYSE counts as
    // NASDAQ.
    for (const char* name : { "NASDAQ", "AMEX", "NYSE" })
        if (page.find(name) != std::string::npos)
            return name;
    return "";
}

std::vector<SReadSummaryRow> ClientReadSummarySection(const std::string& section)
{
    std::vector<SReadSummaryRow> rows;
    std::string text = section;
    // Each pass may start a row at a "TICKER=" tag, taking the letters right after the tag's '>',
    // then reads four fields in order. Each field cuts the text, so the second "font color="
    // search finds a later tag than the first.
    for (int pass = 0; pass < 10; ++pass) {
        if (const auto at = text.find("TICKER="); at != std::string::npos) {
            auto i = text.find('>', at + 7);
            i = i == std::string::npos ? text.size() : i + 1;
            std::string letters;
            while (i < text.size() && IsLetter(text[i]))
                letters += text[i++];
            if (!letters.empty())
                rows.push_back({ Trim(letters), "", "", "", "" });
            text.erase(0, i);
        }
        SReadSummaryRow dropped;
        // Fields met before any ticker go into a row that is thrown away.
        SReadSummaryRow& row = rows.empty() ? dropped : rows.back();
        if (auto v = SummaryField(text, "-1", ' '))
            row.m_strLast = *v;
        if (auto v = SummaryField(text, "font color=", ' '))
            row.m_strChange = *v;
        if (auto v = SummaryField(text, "font color=", '>'))
            row.m_strPctChange = *v;
        if (auto v = SummaryField(text, "-1", '>'))
            row.m_strVolume = *v;
    }
    return rows;
}

SReadSummary ClientReadSummaryPage(const std::string& page)
{
    SReadSummary summary;
    summary.m_strExchange = ClientDetectExchange(page);
    if (summary.m_strExchange.empty())
        return summary;
    const std::string top = "Top 10 " + summary.m_strExchange;
    // A section ends where the next "Top 10 " heading begins.
    const auto section = [&](const std::string& heading) {
        const auto at = page.find(top + heading);
        if (at == std::string::npos)
            return std::vector<SReadSummaryRow> {};
        // Searching from at + 1 keeps the section's own heading from matching, so the section ends
        // at the next heading or the page end.
        const auto next = page.find("Top 10 ", at + 1);
        return ClientReadSummarySection(page.substr(at, next == std::string::npos ? std::string::npos : next - at));
    };
    summary.m_volume = section(" Volume Leaders");
    summary.m_gainers = section(" Percentage Gainers");
    summary.m_losers = section(" Percentage Losers");
    return summary;
}

std::optional<SReadTechPage> ClientReadTechPage(const std::string& symbol, const std::string& page)
{
    const auto at = page.find(symbol);
    if (at == std::string::npos)
        return std::nullopt;
    std::string rest = page.substr(at);
    SReadTechPage read;
    // Each pass takes the text from "http:" to the next '>' and adds the '>'. A miss adds an empty
    // address, so there are always three entries.
    for (int i = 0; i < 3; ++i) {
        const auto q = rest.find("http:");
        if (q == std::string::npos) {
            read.m_addresses.emplace_back();
            continue;
        }
        const auto close = rest.find('>', q);
        read.m_addresses.push_back(rest.substr(q, (close == std::string::npos ? rest.size() : close) - q) + ">");
        rest = close == std::string::npos ? std::string() : rest.substr(close + 1);
    }
    std::string lower = symbol;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Kept addresses are those holding the symbol in lower case, e.g. "ibm" in
    // ".../price/ibm/...".
    for (const std::string& address : read.m_addresses)
        if (address.find(lower) != std::string::npos)
            read.m_kept.push_back(address);
    return read;
}
