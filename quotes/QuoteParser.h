#pragma once
// Reading quote pages. Nothing here parses HTML: fixed markers are found by plain,
// case-sensitive substring search and the characters between them are filtered.
// A page for several symbols holds one table row per symbol, read by position; a page
// for one symbol holds labelled fields, read by label. Values stay texts as the page
// writes them (prices in fraction form such as "12 1/2").

#include <string_view>

#include "platform/CString.h"

struct CQuoteFields {
    CString m_strLast;
    CString m_strChange;
    CString m_strHigh;
    CString m_strLow;
    CString m_strVolume;
};

// Reads symbol's row: the symbol, two skipped cells, then high, low, last, change
// (inside a coloured font) and volume, each cell opened by "TD ALIGN". page is the
// working copy; it is advanced as the row is read, so the next symbol is searched
// after it (a symbol not found leaves it as it was). True when all five cells were read.
bool ReadQuoteRow(std::string_view symbol, std::string_view& page, CQuoteFields& fields);

// Reads the labelled fields of a one-symbol page; a label not found gives an empty text.
CQuoteFields ReadQuotePage(std::string_view page);
