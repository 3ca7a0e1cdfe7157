/*
 * Keeps the program's fixed texts as a table of id and string pairs and looks them up by id
 * through LoadResString.
 */
#include "resources/StringTable.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
// The server addresses are the loopback ports of tavrin-services.
constexpr std::array<std::pair<unsigned, const char*>, 30> kStrings { {
    { IDS_APP_NAME, "Tavrin" },
    { IDS_MARKET_OPEN, "9:30" },
    { IDS_MARKET_CLOSE, "16:30" },
    { IDS_SERVER_SUMMARY, "127.0.0.1:8610" },
    { IDS_SERVER_QUOTE, "127.0.0.1:8611" },
    { IDS_SERVER_CHART, "127.0.0.1:8612" },
    { IDS_SERVER_CHART2, "127.0.0.1:8613" },
    { IDS_SERVER_SPARE, "127.0.0.1:8614" },
    { IDS_CHART_DURATION, "100" },
    { IDS_CHART_UNIT, "Days" },
    { IDS_INDEX_COMPX, "COMPX" },
    { IDS_INDEX_INDU, "INDU" },
    { IDS_INDEX_NYA, "NYA.X" },
    { IDS_INDEX_INX, "INX" },
    { IDS_INDEX_XAX, "XAX.X" },
    { IDS_INDEX_IUX, "IUX" },
    { IDS_INDEX_MMX, "MMX" },
    { IDS_INDEX_VLE, "VLE.X" },
    { IDS_INDEX_WSX, "WSX.X" },
    { IDS_MARKER_NASDAQ, "nasdaqt" },
    { IDS_MARKER_AMEX, "amext" },
    { IDS_MARKER_NYSE, "nyset" },
    { IDS_INDEX_OEX, "OEX" },
    { IDS_UNTITLED, "Untitled" },
    { IDS_UNEXPECTED_FORMAT, "Unexpected file format." },
    { IDS_DOC_TEMPLATE, "Tavrin Application\n\nTavrin\nTavrin Files (*.tvn)\n.tvn\nTavrin.Document\nTavrin Document" },
    { IDS_UPDATE_PANE, "No Updates.                                                                              " },
    { IDS_READY, "Ready" },
    { IDS_QUOTE_COLUMNS, "Ticker,Last,Change,Volume,High,Low,Last Updated" },
    { IDS_NOT_IN_COMPANY_TABLE, "not found in company table" },
} };
}

// Finds the text for an id by a linear search over the 30 pairs. The first matching pair wins, and
// an id the table does not hold yields an empty CString.
CString LoadResString(unsigned id)
{
    auto it = std::find_if(kStrings.begin(), kStrings.end(), [id](const auto& entry) { return entry.first == id; });
    // The text comes back whole: IDS_DOC_TEMPLATE keeps its line breaks and IDS_UPDATE_PANE its
    // trailing spaces, so any splitting or trimming is left to the caller.
    return it == kStrings.end() ? CString() : CString(it->second);
}
