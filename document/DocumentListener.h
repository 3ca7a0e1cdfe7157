#pragma once
// What the document announces: each change to its portfolio, its settings and its
// modified flag, once, after the change is made (a removal and a reset: just before,
// while the records still live). The windows and commands that show the portfolio
// listen, so that no caller keeps them in step by hand. Announced on the thread that
// made the change: the user-interface thread, or a command's own.

#include <cstddef>
#include <unordered_set>

class CStkTicker;

// What changed in one record.
enum class ETickerChange { Quote, AlertTargets, ChartSettings, Trades };

class CDocumentListener {
public:
    virtual ~CDocumentListener() = default;

    // Every record is about to go (a new or an opened portfolio): nothing may keep
    // pointing at one afterwards.
    virtual void OnTickersAboutToReset() { }
    // The portfolio and the stored settings were replaced.
    virtual void OnTickersReset() { }
    virtual void OnTickerInserted(std::size_t /*at*/, CStkTicker& /*ticker*/) { }
    // These records are about to leave the portfolio.
    virtual void OnTickersAboutToBeRemoved(const std::unordered_set<const CStkTicker*>& /*tickers*/) { }
    virtual void OnTickerChanged(CStkTicker& /*ticker*/, ETickerChange /*what*/) { }
    // A setting of the document (an option, the alert sound) changed.
    virtual void OnSettingsChanged() { }
    virtual void OnModifiedChanged(bool /*modified*/) { }
};
