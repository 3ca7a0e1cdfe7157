/*
 * Turns an exchange name into a summary page kind and builds the request for that page.
 * SummaryKindOf compares the name, ignoring case, with each tag in kPages and returns that tag's
 * index. MarketSummaryRequest turns the index into a request for the server's URL plus the page
 * path, tagged with the exchange name.
 */
#include "summary/SummaryRequest.h"

#include <array>
#include <cctype>

#include "quotes/ServerAddress.h"

namespace {

struct CSummaryPage {
    const char* m_pszTag;
    const char* m_pszPath;
};

// Indexed by kind.
constexpr std::array<CSummaryPage, 3> kPages = { {
    { "NYSE", "/cgi-bin/htx.exe/dbcfiles/nyset.html?source=core/dbc" },
    { "NASDAQ", "/cgi-bin/htx.exe/dbcfiles/nasdaqt.html?source=core/dbc" },
    { "AMEX", "/cgi-bin/htx.exe/dbcfiles/amext.html?source=core/dbc" },
} };

// Only upper-cased text is compared, so upper must itself be upper case: "nyse" matches "NYSE".
bool SameLetters(std::string_view text, std::string_view upper)
{
    if (text.size() != upper.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != upper[i])
            return false;
    return true;
}

} // namespace

int SummaryKindOf(std::string_view exchange)
{
    for (size_t kind = 0; kind < kPages.size(); ++kind)
        if (SameLetters(exchange, kPages[kind].m_pszTag))
            return static_cast<int>(kind);
    return -1;
}

std::unique_ptr<CRequest> MarketSummaryRequest(const CTavrinDoc& doc, int kind)
{
    // Any kind out of range, including SummaryKindOf's -1, yields null.
    if (kind < 0 || kind >= static_cast<int>(kPages.size()))
        return nullptr;
    const CSummaryPage& page = kPages[static_cast<size_t>(kind)];
    auto request = std::make_unique<CRequest>();
    request->m_strURL = ServerUrl(ServerAddress(doc, 0)) + page.m_pszPath;
    request->m_strTag = page.m_pszTag;
    return request;
}
