#pragma once
// The quote server's pages for "/money/quote/qc?symbols=...".
//
// Several symbols: one table row per known symbol, in request order. The symbol's
// own cell has no ALIGN attribute; then come two cells (name, time) and the cells
// high, low, last, change (inside a FONT COLOR element) and volume, each opened by
// "TD ALIGN=..." and holding nothing but its value. Fractions are written with
// SUP and SUB so that every '/' of a value is followed by '<'.
//
// One symbol: a labelled page. "Last updated" comes before the price block, the
// words Last, Change, High, Low and Volume appear only as labels, and each label
// shares one cell with its value.

#include "services/Market.h"

#include <string>
#include <vector>

struct SQuoteRow {
    std::string m_strSymbol; // as the request spelled it
    SQuote m_quote;
};

std::string WriteQuoteRowsPage(const std::vector<SQuoteRow>& rows);
std::string WriteQuoteLabelPage(const SQuoteRow& row);
// The answer for a single symbol the market does not know; it never contains that
// symbol, so a reader looking for it finds nothing.
std::string WriteUnknownQuotePage(const std::string& symbol);
