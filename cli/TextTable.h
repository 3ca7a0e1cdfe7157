#pragma once
// Plain-text tables for the terminal: columns padded to their widest cell, counted in
// characters; stored bytes are shown as the desktop shows them, control characters
// escaped (TerminalUtf8), so a cell can neither drive the terminal nor break its row.

#include <string>
#include <vector>

#include "document/TavrinDoc.h"

class CTextTable {
public:
    explicit CTextTable(std::vector<std::string> headings);
    // Blanks between columns (2 unless told).
    void SetGap(size_t gap) { m_nGap = gap; }
    void AddRow(std::vector<std::string> cells);
    std::string Render() const;
    // The same, appended to out.
    void AppendTo(std::string& out) const;

private:
    std::vector<std::vector<std::string>> m_rows;
    size_t m_nGap = 2;
};

// How a table lays out quotes for a narrow terminal: the blanks between columns, and
// how much of each quote's time stamp it shows.
struct CQuoteLayout {
    enum class EStamp {
        Whole, // as stored: "Wed Sep 30 22:22:22 2000"
        Day,   // without weekday and year: "Sep 30 22:22:22"
        Time,  // the time alone: "22:22:22"
    };
    size_t nGap = 2;
    EStamp stamp = EStamp::Whole;
};

// A stored time stamp in the layout's form; a stamp not in the form the quotes are
// stamped with ("Wed Sep 30 22:22:22 2000") is shown whole.
std::string StampText(const std::string& stamp, CQuoteLayout::EStamp form);

// The portfolio's quotes: symbol, last, change, volume, high, low, last updated.
std::string QuoteTable(const CTavrinDoc& doc, const CQuoteLayout& layout = {});
