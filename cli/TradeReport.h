#pragma once
// A portfolio's trades as tavrin-cli prints them: the seven cells of the Trade Details
// list per trade, as a table, as JSON or as CSV.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/JsonWriter.h"
#include "document/TavrinDoc.h"
#include "trading/TradeList.h"

enum class ETradesFormat {
    // For each ticker "SYMBOL - Shares on Hand: N" and a table of its trades, a blank
    // line between tickers.
    Text,
    // {"tickers":[{"m_strSymbol":..,"m_nSharesOnHand":N,"trades":[{"Date":..,...}]}]},
    // each cell's text as the list shows it (empty string for an empty cell).
    Json,
    // The header row "Symbol,Date,Buy,Sell,Shares,Amount,Cum. Gain,Comm" and one row
    // per trade, fields quoted where they hold a comma, a quote or a line break.
    Csv,
};

// Writes tickers' trades, in their present order and with their present gains, to a
// stream, a ticker at a time, so that a ticker is written while its trades are fresh.
class CTradesWriter {
public:
    CTradesWriter(std::FILE* out, ETradesFormat format);
    void Add(const CStkTicker& ticker);
    // Writes what is left; FALSE when any of the output could not be written.
    bool Finish();

private:
    void AppendText(const CStkTicker& ticker);
    void Put();

    std::FILE* m_pOut;
    ETradesFormat m_format;
    // The JSON form goes straight through one writer for the whole output.
    CJsonWriter m_json;
    std::string m_strPending;
    // The text form's rows of one ticker, and their gain texts, kept for their storage.
    std::vector<CTradeRowView> m_rows;
    std::vector<CString> m_gains;
    bool m_bFirst = true;
    bool m_bFailed = false;
};

// The column headings and the one row of a single trade, as a table.
std::string TradeRowText(const CTradeInf& trade);
