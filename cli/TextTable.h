#pragma once
// Plain-text tables for the terminal: columns padded to their widest cell, counted in
// characters; stored bytes are shown as the desktop shows them, control characters
// escaped (TerminalUtf8), so a cell can neither drive the terminal nor break its row.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/TavrinDoc.h"

// The layout of a table written as it is made: every row is measured, then the rows
// are written one by one. Only the column widths are kept, so a table of 100,000 rows
// costs no more memory than a table of one.
class CTableWidths {
public:
    // Blanks between columns (2 unless told).
    explicit CTableWidths(size_t gap = 2)
        : m_nGap(gap)
    {
    }
    void Measure(std::span<const std::string_view> cells);
    // The cells padded to the widths measured, and a line end.
    void AppendRow(std::string& out, std::span<const std::string_view> cells) const;

private:
    std::vector<size_t> m_widths;
    size_t m_nGap;
};

// A table kept whole until it is written, for tables of a few rows.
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
