#pragma once
// A ticker's trades as the Trade Details list shows them: seven columns, one row per
// trade, and the captions of the two trade dialogs.

#include <array>
#include <string_view>

#include "document/StkTicker.h"

struct CTradeColumn {
    const char* m_pszHeader;
    bool m_bRightAligned;
    int m_nWidth; // pixels
};

inline constexpr int kTradeColumnCount = 7;

inline constexpr std::array<CTradeColumn, kTradeColumnCount> kTradeColumns = { {
    { "Date", false, 75 },
    { "Buy", true, 75 },
    { "Sell", true, 75 },
    { "Shares", true, 75 },
    { "Amount", true, 75 },
    { "Cum. Gain", true, 80 },
    { "Comm", true, 75 },
} };

using CTradeRow = std::array<CString, kTradeColumnCount>;

// The cells of a trade's row: the date; the price under Buy or Sell by the trade's
// kind; shares; amount; for a sell its gain as money (empty when it has none); the
// commission. Cells that do not apply are empty.
CTradeRow TradeRowCells(const CTradeInf& trade);

// The same cells without copying them: views of the trade's own texts, and of gain,
// which is given the gain's money text. They last while the trade and gain do.
using CTradeRowView = std::array<std::string_view, kTradeColumnCount>;
CTradeRowView TradeRowView(const CTradeInf& trade, CString& gain);

// "Trade Details for IBM - Shares on Hand: 50", the caption of the details dialog.
CString TradeDetailsCaption(const CStkTicker& ticker);

// "Trade  IBM - Shares on Hand: 50" (two blanks), the caption of the trade dialog.
CString TradeCaption(const CStkTicker& ticker);
