#include "services/Market.h"

#include <cctype>

const char* ListingName(EListing listing)
{
    switch (listing) {
    case EListing::NYSE: return "NYSE";
    case EListing::NASDAQ: return "NASDAQ";
    case EListing::AMEX: return "AMEX";
    case EListing::Unlisted: return "OTC";
    case EListing::Fund: return "FUND";
    case EListing::Index: return "INDEX";
    }
    return "";
}

bool IsInCompanyTable(EListing listing)
{
    return listing == EListing::NYSE || listing == EListing::NASDAQ || listing == EListing::AMEX;
}

std::string NormalizeSymbol(std::string_view symbol)
{
    if (!symbol.empty() && symbol.front() == '$')
        symbol.remove_prefix(1);
    std::string upper(symbol);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}
