#pragma once
// The report the summary view shows: a title row with the exchange and the time, then
// the volume leaders, the percentage gainers and the percentage losers, each under its
// heading rows. The view lays these rows out as they are; tavrin-cli prints them.

#include <array>
#include <string_view>
#include <vector>

#include "platform/CString.h"
#include "summary/MarketSummary.h"

// The report's columns: "Ticker", "Last", "Change", "Pct Change", "Volume".
constexpr int kSummaryColumns = 5;
extern const std::array<const char*, kSummaryColumns> kSummaryColumnHeadings;

// Row images, as offsets from the first of the three change images.
constexpr int kImageUnchanged = 0;
constexpr int kImageDown = 1;
constexpr int kImageUp = 2;

// The image of a change text: up when it holds "+", else down when it holds "-", else
// unchanged (a change without a sign).
int ChangeImage(std::string_view change);

struct CSummaryRow {
    std::array<CString, kSummaryColumns> m_strCells; // the texts of the five columns
    int m_nImage = kImageUnchanged;                  // offset of the row's image
    bool m_bHeading = true;                          // the title, a heading or an empty row
};

// The rows of the report: the title (m_strExchange + " ( As of " + the local time as
// HH:MM:SS from the program's clock + " )"), then for each list an empty row (not
// before the first), two heading rows and an empty row, then one row per entry: 4 + 10
// + 4 + 10 + 4 + 10 = 42 rows for full lists, 12 for empty ones. Title, heading and
// empty rows carry the unchanged image and leave column 0 empty.
std::vector<CSummaryRow> SummaryRows(const CMarketSummary& summary);
