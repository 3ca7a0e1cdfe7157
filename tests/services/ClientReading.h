#pragma once
// How the Tavrin client reads the services' pages, restated by hand from its
// documented reading rules (plain substring searches and character filters), so
// the tests see a page exactly as the client would. No client code is used.

#include <optional>
#include <string>
#include <vector>

struct SReadQuote {
    std::string m_strLast, m_strChange, m_strHigh, m_strLow, m_strVolume;
};

// Whether the client parses a quote page at all: it must hold the first symbol of
// the tag (one leading '$' removed for this test).
bool ClientAcceptsQuotePage(const std::string& tag, const std::string& page);
// Several-symbol page: one row read for the symbol from the working copy, which is
// cut as the row is read. Nothing when the symbol is skipped or a cell is missing.
std::optional<SReadQuote> ClientReadQuoteRow(const std::string& symbol, std::string& work);
// Single-symbol page, read by its labels.
SReadQuote ClientReadQuoteLabels(const std::string& page);

struct SReadSummaryRow {
    std::string m_strSymbol, m_strLast, m_strChange, m_strPctChange, m_strVolume;
};
std::string ClientDetectExchange(const std::string& page);
std::vector<SReadSummaryRow> ClientReadSummarySection(const std::string& text);
// The three lists of a summary page, as the client's summary view loads them.
struct SReadSummary {
    std::string m_strExchange;
    std::vector<SReadSummaryRow> m_volume, m_gainers, m_losers;
};
SReadSummary ClientReadSummaryPage(const std::string& page);

// The up-to-three image addresses the client takes from a technical chart page
// (each ends with the '>' it adds), and which of them it keeps (those holding the
// lower-case symbol). Nothing when the page lacks the symbol.
struct SReadTechPage {
    std::vector<std::string> m_addresses;
    std::vector<std::string> m_kept;
};
std::optional<SReadTechPage> ClientReadTechPage(const std::string& symbol, const std::string& page);
