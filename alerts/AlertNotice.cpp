/*
 * Turns the tickers an alert step found reached into the text of a desktop notification.
 * AlertNoticeLine tests one ticker again with AlertBandReached and writes its symbol, last price
 * and reached target, adding the day's high or low when only that extreme reached it.
 * MakeAlertNotice joins those lines in the given order, names at most kAlertNoticeLines tickers
 * and builds a summary from the named symbols.
 */
#include "alerts/AlertNotice.h"

#include "document/PriceNumber.h"
#include "alerts/PriceAlert.h"

CString AlertNoticeLine(const CStkTicker& ticker)
{
    // A ticker whose quote has moved back inside its band gives an empty line, which
    // MakeAlertNotice then drops.
    const EAlertBand band = AlertBandReached(ticker);
    if (band == EAlertBand::None)
        return {};
    const bool high = band == EAlertBand::High;
    const CString& target = high ? ticker.m_strHighTarget : ticker.m_strLowTarget;
    const double last = PriceNumber(ticker.m_strLast);
    const double goal = PriceNumber(target);
    std::string line = ticker.m_strSymbol.str() + " at " + ticker.m_strLast.str();
    // The last price did not reach the target itself: the day's range did.
    if (high ? goal > last : goal < last)
        line +=
            std::string(high ? " (day high " : " (day low ") + (high ? ticker.m_strHigh : ticker.m_strLow).str() + ")";
    line += std::string(" reached its ") + (high ? "high" : "low") + " target of " + target.str();
    return CString(line);
}

CAlertNotice MakeAlertNotice(const std::vector<CStkTicker*>& fired)
{
    std::vector<const CStkTicker*> named;
    std::string body;
    std::size_t more = 0;
    for (const CStkTicker* ticker : fired) {
        if (!ticker)
            continue;
        const CString line = AlertNoticeLine(*ticker);
        if (line.IsEmpty())
            continue;
        // With 12 reached tickers, 10 are named and more ends at 2.
        if (named.size() == kAlertNoticeLines) {
            ++more;
            continue;
        }
        named.push_back(ticker);
        if (!body.empty())
            body += '\n';
        body += line.str();
    }
    CAlertNotice notice;
    if (named.empty())
        return notice;
    if (more != 0)
        body += "\nand " + std::to_string(more) + (more == 1 ? " more ticker" : " more tickers");
    // Singular only when exactly one ticker is reached in all, counting the unnamed ones.
    std::string summary = named.size() + more == 1 ? "Price alert: " : "Price alerts: ";
    for (std::size_t i = 0; i < named.size(); ++i)
        summary += (i == 0 ? "" : ", ") + named[i]->m_strSymbol.str();
    if (more != 0)
        summary += ", ...";
    notice.strSummary = CString(summary);
    notice.strBody = CString(body);
    return notice;
}
