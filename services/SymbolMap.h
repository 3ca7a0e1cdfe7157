#pragma once
// How a portfolio's symbol is asked of a live source. The ten standard index
// tickers are asked only under the source's own symbol for them (built in, or
// given by the user); a symbol such as BRK.B may be asked in the source's form
// for class shares (BRK-B); the user's map file (CSV records OURS,THEIRS) comes
// first. A source symbol is letters, digits and . - ^ = _, at most 32 of them, so
// it is safe in an address.

#include "services/ChartRequests.h" // CParsed

#include <map>
#include <optional>
#include <string>
#include <string_view>

class CSymbolMap {
public:
    // A source's own rules. indexSymbols: our standard index ticker to the source's.
    CSymbolMap(std::map<std::string, std::string> indexSymbols, bool classSharesWithDash);

    // The rules of each live source.
    static CSymbolMap Yahoo();
    static CSymbolMap Finnhub();

    // Adds the records of a map file's text; the error names the line.
    std::optional<std::string> AddMapFile(std::string_view csvText);

    // The source's symbol for one of ours (any case, a leading '$' ignored), or
    // nothing when it is not to be asked: a standard index the source has no
    // symbol for, or a symbol no source symbol can be made of.
    std::optional<std::string> SourceSymbol(std::string_view ours) const;

private:
    std::map<std::string, std::string> m_user;
    std::map<std::string, std::string> m_indexes;
    bool m_bClassSharesWithDash;
};

// Whether text is a symbol a source may be asked for.
bool IsSourceSymbol(std::string_view text);
// The ten standard index tickers of the portfolio.
bool IsStandardIndex(std::string_view ours);
