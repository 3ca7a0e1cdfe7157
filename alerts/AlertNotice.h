#pragma once
// What a price alert says when it reaches the user away from the window (a desktop
// notification): a one-line summary and a body with one line per ticker whose band is
// reached, naming the symbol, the price and the band. Texts are the stored bytes (as
// received or typed); whoever shows them decodes them for the screen.

#include <vector>

#include "document/StkTicker.h"
#include "platform/CString.h"

struct CAlertNotice {
    CString strSummary;
    CString strBody;
};

// At most this many tickers are named one by one; the body then says how many more.
constexpr std::size_t kAlertNoticeLines = 10;

// The line of one ticker, e.g. "IBM at 101 1/4 reached its high target of 100", or
// "IBM at 49 7/8 (day high 50 1/8) reached its high target of 50" when only the day's
// range reached the band. Empty when its band is not reached.
CString AlertNoticeLine(const CStkTicker& ticker);

// The notice of one alert step over the tickers that fired, in their order; tickers
// whose band is no longer reached are left out. Empty texts when none is left.
CAlertNotice MakeAlertNotice(const std::vector<CStkTicker*>& fired);
