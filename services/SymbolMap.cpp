/*
 * Turns a portfolio symbol into the symbol a live source is asked for, and loads the user's map
 * file into that translation. SourceSymbol normalizes the symbol and tries the rules in order.
 * First come the user's entries, filled by AddMapFile. A standard index ticker is then looked up
 * only in the source's own index table. Any other symbol must pass the character rules and may
 * have a one-letter class suffix rewritten from a dot to a dash. Each source's rules come from a
 * named constructor.
 */
#include "services/SymbolMap.h"

#include "services/Csv.h"
#include "services/Market.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// IsStandardIndex compares a normalized symbol against these exact strings, so an entry here and a
// key of a source's index table must be spelled the same way.
constexpr std::array<std::string_view, 10> kStandardIndexes { "COMPX", "INDU", "NYA.X", "INX",   "XAX.X",
                                                              "OEX",   "IUX",  "MMX",   "VLE.X", "WSX.X" };

// True only for a non-empty run of letters, so for a class-share symbol "BRK.B" passes while ".B"
// or "BRK." fail on the empty half.
bool IsLetters(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

} // namespace

// An empty text or one longer than 32 characters fails; AddMapFile and SourceSymbol both rely on
// this check for every symbol sent to a source.
bool IsSourceSymbol(std::string_view text)
{
    if (text.empty() || text.size() > 32)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '^' || c == '=' || c == '_';
    });
}

bool IsStandardIndex(std::string_view ours)
{
    const std::string symbol = NormalizeSymbol(ours);
    return std::find(kStandardIndexes.begin(), kStandardIndexes.end(), symbol) != kStandardIndexes.end();
}

CSymbolMap::CSymbolMap(std::map<std::string, std::string> indexSymbols, bool classSharesWithDash)
    : m_indexes(std::move(indexSymbols))
    , m_bClassSharesWithDash(classSharesWithDash)
{
}

CSymbolMap CSymbolMap::Yahoo()
{
    // The index symbols the site quotes; IUX, MMX and VLE.X have none there.
    return CSymbolMap({ { "INDU", "^DJI" },
                        { "INX", "^GSPC" },
                        { "COMPX", "^IXIC" },
                        { "NYA.X", "^NYA" },
                        { "OEX", "^OEX" },
                        { "XAX.X", "^XAX" },
                        { "WSX.X", "^W5000" } },
                      true);
}

// With an empty index table and no dash rewrite, a standard index gets nothing unless the user's
// map names it, and "BRK.B" is asked as is.
CSymbolMap CSymbolMap::Finnhub()
{
    return CSymbolMap({}, false);
}

// Stops at the first bad record and returns its message, keeping the records already added before
// it. A later record for the same normalized symbol overwrites an earlier one.
std::optional<std::string> CSymbolMap::AddMapFile(std::string_view csvText)
{
    CCsvReader reader(csvText);
    SCsvRecord record;
    std::string error;
    while (reader.Next(record, error)) {
        const std::string where = "line " + std::to_string(record.m_nLine) + ": ";
        if (record.m_fields.size() != 2)
            return where + "expected OURS,THEIRS but found " + std::to_string(record.m_fields.size()) + " fields";
        const std::string ours = NormalizeSymbol(record.m_fields[0]);
        const std::string& theirs = record.m_fields[1];
        if (ours.empty())
            return where + "the first field is empty";
        if (!IsSourceSymbol(theirs))
            return where + "\"" + theirs + "\" is not a symbol (letters, digits and . - ^ = _, at most 32)";
        m_user[ours] = theirs;
    }
    // The loop ends when Next returns false; an error it set then is returned as is.
    if (!error.empty())
        return error;
    return std::nullopt;
}

std::optional<std::string> CSymbolMap::SourceSymbol(std::string_view ours) const
{
    const std::string symbol = NormalizeSymbol(ours);
    // The user's map comes before everything, so it can give a standard index a symbol the
    // built-in table lacks.
    if (const auto it = m_user.find(symbol); it != m_user.end())
        return it->second;
    // A standard index is never asked under its own ticker: without a table entry it yields
    // nothing.
    if (IsStandardIndex(symbol)) {
        const auto it = m_indexes.find(symbol);
        if (it == m_indexes.end())
            return std::nullopt;
        return it->second;
    }
    if (!IsSourceSymbol(symbol))
        return std::nullopt;
    // Class shares: letters, a dot and one letter (BRK.B) are written with a dash.
    const auto dot = symbol.find('.');
    // With dashes on, "BRK.B" has its dot at 3 and size 5, so 3 + 2 == 5 and both halves are
    // letters, giving "BRK-B". "AB.CD" keeps its dot, since 2 + 2 != 5.
    if (m_bClassSharesWithDash && dot != std::string::npos && dot + 2 == symbol.size() &&
        IsLetters(std::string_view(symbol).substr(0, dot)) && IsLetters(std::string_view(symbol).substr(dot + 1)))
        return symbol.substr(0, dot) + "-" + symbol.substr(dot + 1);
    return symbol;
}
