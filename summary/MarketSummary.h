#pragma once
// The market summary of one exchange: its top ten by volume, by percentage gain and by
// percentage loss, read from the exchange's summary page. The summary view shows it
// and tavrin-cli prints it. Nothing here parses HTML: fixed, case-sensitive markers are
// found by plain substring search, each section is read in one forward pass, and
// nothing is read past the text given, whatever it holds.

#include <string_view>

#include "document/StkTicker.h"
#include "platform/Arrays.h"
#include "platform/CString.h"

// The rows read from one section at most.
constexpr int kSummaryRows = 10;

class CMarketSummary {
public:
    // Deletes every entry and empties the three lists.
    void ClearSummary();

    // Sets m_strExchange to the exchange of the page, or empties it when the page names
    // none, and returns its length. The exchange is the one name among "NASDAQ", "AMEX"
    // and "NYSE" whose "Top 10 " heading of a list the page holds; a page with no such
    // heading, or with headings of several exchanges, takes the first of them (in that
    // order) that it mentions at all.
    int DetectExchange(std::string_view page);

    // Reads up to ten rows from the front of text and appends their entries to list:
    // each row is a symbol after "TICKER=" and the next ">", the last price after "-1",
    // the change and the percentage change after "font color=", and the volume after
    // the next "-1". A value read before this call's first symbol is dropped; a value
    // of a row without a symbol goes to the entry appended last.
    static void ParseSummarySection(std::string_view text, COwningArray<CStkTicker>& list);

    // Clears the lists, detects the exchange and reads its three sections, each from
    // its heading to the next "Top 10 " heading (or the end of the page); a missing
    // section leaves its list empty. Returns false when the page names no exchange: the
    // lists stay empty and a view keeps showing what it showed before.
    bool LoadSummaryPage(std::string_view page);

    COwningArray<CStkTicker> m_arrVolume;  // volume leaders
    COwningArray<CStkTicker> m_arrGainers; // percentage gainers
    COwningArray<CStkTicker> m_arrLosers;  // percentage losers
    CString m_strExchange;                 // "NYSE", "NASDAQ" or "AMEX", or empty
};
