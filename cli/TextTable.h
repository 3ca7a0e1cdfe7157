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
    void AddRow(std::vector<std::string> cells);
    std::string Render() const;
    // The same, appended to out.
    void AppendTo(std::string& out) const;

private:
    std::vector<std::vector<std::string>> m_rows;
};

// The portfolio's quotes: symbol, last, change, volume, high, low, last updated.
std::string QuoteTable(const CTavrinDoc& doc);
