#pragma once
// The gain of every sell of a ticker and the shares it holds, recomputed from its trades.

#include <vector>

#include "document/TavrinDoc.h"

// Walks the trades in their order with a running share count and net cost (the buy
// amounts less the sell amounts so far). A sell while shares are held gains
// shares × (price − net cost per share held) − commission, kept in m_strGain in "%f"
// form; a sell while none are held gets an empty gain and changes nothing. A sell that
// leaves no shares (or would leave fewer than none) closes the position: zero shares and
// zero net cost. Sets m_nSharesOnHand to the shares held after the last trade.
void ComputeGains(CStkTicker& ticker);

// What showing a ticker's trades does first: SortTrades, then ComputeGains.
void SortAndComputeGains(CStkTicker& ticker);

// Removes the given trades from the ticker (each its own entry, found by address) and,
// when any was removed, marks the document modified. Returns how many were removed. The
// caller shows the trades again (SortAndComputeGains) afterwards.
int RemoveTrades(CTavrinDoc& doc, CStkTicker& ticker, const std::vector<const CTradeInf*>& trades);
