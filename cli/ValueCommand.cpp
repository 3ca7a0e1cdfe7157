// value: what the positions of a portfolio are worth at their last prices, as a
// table, JSON or CSV. Nothing is fetched and nothing is saved.

#include <cmath>
#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/CsvRecords.h"
#include "cli/JsonWriter.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "cli/TextTable.h"
#include "cli/ValueReport.h"

namespace {

// A JSON number: money to the cent, a price as it reads; null for a value not known.
std::string Number(std::optional<double> value, bool money = true)
{
    // An unknown value becomes JSON null, so it is never confused with zero.
    if (!value)
        return "null";
    if (money) {
        // The value is rounded to cents first. For example, -0.004 becomes -0.0, which compares
        // equal to 0 and is replaced by 0.0, so it prints "0.00" rather than "-0.00".
        const double cents = std::round(*value * 100) / 100;
        return FormatString("%.2f", cents == 0 ? 0.0 : cents).str();
    }
    // %.10g keeps up to ten significant digits and drops trailing zeros, so 12.375 prints as
    // 12.375 and 12.5 as 12.5.
    return FormatString("%.10g", *value).str();
}

// The same in a table or a CSV field: empty for a value not known.
std::string Cell(std::optional<double> value, bool money = true)
{
    // CSV uses the same numbers as JSON, but an unknown value becomes an empty field instead of
    // "null".
    return value ? Number(value, money) : std::string();
}

std::string ValueJson(const CPortfolioValue& value)
{
    // The JSON is built by hand. Only the symbol is a string; every other field is a number or
    // null.
    std::string out = "{\"tickers\":[";
    bool first = true;
    for (const CPositionValue& position : value.positions) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"symbol\":";
        // The symbol is the only stored text here, so it is the only field that needs quoting and
        // escaping.
        AppendJsonString(out, position.pTicker->m_strSymbol.str());
        out += ",\"shares\":" + std::to_string(position.nShares);
        out += ",\"last\":" + Number(position.last, false);
        out += ",\"market_value\":" + Number(position.marketValue);
        out += ",\"cost\":" + Number(position.cost);
        out += ",\"unrealized_gain\":" + Number(position.unrealizedGain);
        out += ",\"day_change\":" + Number(position.dayChange);
        out += '}';
    }
    out += "],\"total\":{\"market_value\":" + Number(value.marketValue) + ",\"cost\":" + Number(value.cost) +
           ",\"unrealized_gain\":" + Number(value.unrealizedGain) + ",\"day_change\":" + Number(value.dayChange) +
           "}}\n";
    return out;
}

std::string ValueCsv(const CPortfolioValue& value)
{
    std::string out = "symbol,shares,last,market_value,cost,unrealized_gain,day_change\n";
    const auto row = [&out](std::string_view symbol, const std::string& shares, const std::string& last,
                            const std::vector<std::string>& money) {
        // Only the symbol can hold a comma or a quote. Shares, prices and amounts are formatted
        // digits, so they are appended unquoted.
        AppendCsvField(out, symbol);
        out += ',' + shares + ',' + last;
        for (const std::string& cell : money)
            out += ',' + cell;
        out += '\n';
    };
    for (const CPositionValue& p : value.positions)
        row(p.pTicker->m_strSymbol.str(), std::to_string(p.nShares), Cell(p.last, false),
            { Cell(p.marketValue), Cell(p.cost), Cell(p.unrealizedGain), Cell(p.dayChange) });
    // The totals, under an empty symbol.
    row("", "", "", { Cell(value.marketValue), Cell(value.cost), Cell(value.unrealizedGain), Cell(value.dayChange) });
    return out;
}

} // namespace

std::string ValueTable(const CPortfolioValue& value)
{
    // Unlike the JSON and CSV forms, the table shows the stored last text and MoneyText amounts.
    CTextTable table({ "Symbol", "Shares", "Last", "Market value", "Cost", "Unrealized gain", "Day change" });
    const auto money = [](std::optional<double> amount) { return amount ? MoneyText(*amount).str() : std::string(); };
    for (const CPositionValue& p : value.positions)
        table.AddRow({ p.pTicker->m_strSymbol.str(), std::to_string(p.nShares), p.pTicker->m_strLast.str(),
                       money(p.marketValue), money(p.cost), money(p.unrealizedGain), money(p.dayChange) });
    // The total row leaves shares and last empty, because those columns have no sum.
    table.AddRow({ "Total", "", "", money(value.marketValue), money(value.cost), money(value.unrealizedGain),
                   money(value.dayChange) });
    return table.Render();
}

std::string QuoteValueTable(const CTavrinDoc& doc, const CQuoteLayout& layout)
{
    const CPortfolioValue value = ValuePortfolio(doc);
    // With no positions, the plain quotes table is shown, with no extra columns and no total row.
    if (value.positions.empty())
        return QuoteTable(doc, layout);
    const auto money = [](std::optional<double> amount) { return amount ? MoneyText(*amount).str() : std::string(); };
    CTextTable table({ "Symbol", "Last", "Change", "Volume", "High", "Low", "Last updated", "Shares", "Value",
                       "Day change", "Gain" });
    table.SetGap(layout.nGap);
    CSingleLock lock(doc.m_mutex);
    // next walks the positions alongside the tickers. A ticker gets the four extra cells only when
    // it is the next position's ticker. With tickers A, B, C and positions for A and C, B keeps
    // seven cells.
    std::size_t next = 0;
    for (const auto& ticker : doc.m_arrTickers) {
        std::vector<std::string> row { ticker->m_strSymbol.str(),
                                       ticker->m_strLast.str(),
                                       ticker->m_strChange.str(),
                                       ticker->m_strVolume.str(),
                                       ticker->m_strHigh.str(),
                                       ticker->m_strLow.str(),
                                       StampText(ticker->m_strLastUpdated.str(), layout.stamp) };
        // The positions come in portfolio order.
        if (next < value.positions.size() && value.positions[next].pTicker == ticker.get()) {
            const CPositionValue& position = value.positions[next++];
            row.insert(row.end(), { std::to_string(position.nShares), money(position.marketValue),
                                    money(position.dayChange), money(position.unrealizedGain) });
        }
        table.AddRow(std::move(row));
    }
    // Eight empty cells line the totals up under Value, Day change and Gain, the ninth to eleventh
    // columns.
    table.AddRow({ "Total", "", "", "", "", "", "", "", money(value.marketValue), money(value.dayChange),
                   money(value.unrealizedGain) });
    return table.Render();
}

int RunValueCommand(const CCliCall& call)
{
    std::string path;
    // OnlyFile supplies the single file word; a nonzero status is returned as it is.
    if (const int status = call.OnlyFile(path))
        return status;
    if (call.line.Has("--json") && call.line.Has("--csv"))
        return call.UsageError("--json and --csv cannot be given together");

    CMessageLog log;
    CTavrinDoc doc;
    if (const int status = CPortfolioRunner(call, path).Read(doc))
        return status;
    // The portfolio is valued once, and all three output forms are built from that value.
    const CPortfolioValue value = ValuePortfolio(doc);
    const std::string out = call.line.Has("--json")  ? ValueJson(value)
                            : call.line.Has("--csv") ? ValueCsv(value)
                                                     : ValueTable(value);
    // Output that does not reach its file fails the command in main, as for every command.
    std::fputs(out.c_str(), stdout);
    return kExitOk;
}
