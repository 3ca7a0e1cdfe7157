// The quote page path: a page a worker brought is handed to the quote feed's reply
// entry under the tag it was asked with, as the pool does, and applied to a portfolio
// that holds every symbol of the tag. Only the tag's tickers change, each first ticker
// of its symbol, and only the rows of those tickers are redrawn.
//
// Input: a byte of choices (bit 0: prices shown as decimals; bit 1: alerts on), the
// tag, the high and the low alert target of the tag's first symbol, each on a line of
// its own, then the page.

#include <algorithm>
#include <memory>
#include <set>

#include "document/TavrinDoc.h"
#include "fuzz/targets/FuzzCheck.h"
#include "fuzz/targets/FuzzClock.h"
#include "fuzz/targets/FuzzInput.h"
#include "fuzz/targets/FuzzTargets.h"
#include "quotes/QuoteFeed.h"
#include "quotes/RequestTag.h"
#include "quotes/StdReplyReceiver.h"

namespace {

class CRecordingObserver : public CQuoteFeedObserver, public CDocumentListener {
public:
    void OnTickerChanged(CStkTicker& ticker, ETickerChange what) override
    {
        FUZZ_CHECK(what == ETickerChange::Quote, "a reply changes a ticker only by its quote");
        m_shown.push_back(&ticker);
    }
    void OnLastReply() override { ++m_nLastReplies; }

    std::vector<CStkTicker*> m_shown;
    int m_nLastReplies = 0;
};

// The symbols a several-symbol tag names ("A+B+C"); a one-symbol tag names itself.
std::vector<CString> TagSymbols(const CString& tag)
{
    std::vector<CString> symbols;
    int start = 0;
    for (;;) {
        const int plus = tag.Find('+', start);
        const CString symbol = plus < 0 ? tag.Mid(start) : tag.Mid(start, plus - start);
        if (!symbol.IsEmpty())
            symbols.push_back(symbol);
        if (plus < 0)
            break;
        start = plus + 1;
    }
    return symbols;
}

bool Untouched(const CStkTicker& ticker)
{
    return ticker.m_strLast.IsEmpty() && ticker.m_strChange.IsEmpty() && ticker.m_strHigh.IsEmpty() &&
           ticker.m_strLow.IsEmpty() && ticker.m_strVolume.IsEmpty() && ticker.m_strLastUpdated.IsEmpty();
}

} // namespace

void FuzzQuotePage(std::string_view input)
{
    CFuzzInput in(input);
    const std::uint8_t choices = in.TakeByte();
    // A worker replies with its tag as a C string: the tag ends at a NUL byte.
    const std::string_view tagLine = in.TakeLine();
    const CString tag(std::string(tagLine.substr(0, tagLine.find('\0'))));
    const CString highTarget(std::string(in.TakeLine()));
    const CString lowTarget(std::string(in.TakeLine()));
    const CString page(std::string(in.Rest()));

    CFuzzClockScope clock;
    CTavrinDoc doc;
    doc.m_nPriceFormat = (choices & 1) != 0 ? 1 : 0;
    doc.m_nAlertType = (choices & 2) != 0 ? 1 : 0;

    // One ticker per symbol of the tag, a second ticker of the first symbol (a later
    // ticker of a symbol takes no quote), and one whose symbol the tag lacks.
    std::vector<CString> symbols = TagSymbols(tag);
    std::set<CString> named(symbols.begin(), symbols.end());
    std::set<CString> added;
    for (const CString& symbol : symbols)
        if (added.insert(symbol).second)
            doc.AddTicker(std::make_unique<CStkTicker>(symbol.c_str()));
    if (!doc.m_arrTickers.empty()) {
        doc.m_arrTickers[0]->m_strHighTarget = highTarget;
        doc.m_arrTickers[0]->m_strLowTarget = lowTarget;
    }
    const CStkTicker* later =
        symbols.empty() ? nullptr : doc.AddTicker(std::make_unique<CStkTicker>(symbols[0].c_str()));
    const CString outsider = named.count("OUTSIDER") ? "OUTSIDER2" : "OUTSIDER";
    const CStkTicker* bystander = doc.AddTicker(std::make_unique<CStkTicker>(outsider.c_str()));

    CRecordingObserver observer;
    const CDocumentListening listening(doc, observer);
    {
        CQuoteFeed feed(&doc, std::make_shared<CStdReplyReceiver>(), &observer);
        feed.m_nOutstanding = 1;
        CReadMsg msg;
        msg.m_strPage = page;
        const int handled = feed.OnWorkerReply(tag.c_str(), &msg);
        FUZZ_CHECK(handled == (tag.IsEmpty() || page.IsEmpty() ? -1 : 0), "a page under a tag is handled");
        FUZZ_CHECK(feed.m_nOutstanding == 0 && observer.m_nLastReplies == 1, "the reply is counted once");
    }

    const bool techChart = IsTechChartTag(tag);
    std::set<const CStkTicker*> shown(observer.m_shown.begin(), observer.m_shown.end());
    FUZZ_CHECK(shown.size() == observer.m_shown.size() || symbols.size() > 1, "a one-symbol page redraws its row once");
    for (const CStkTicker* ticker : shown) {
        FUZZ_CHECK(!techChart, "a technical chart page applies no quote");
        FUZZ_CHECK(ticker != later && ticker != bystander,
                   "only the first ticker of a symbol of the tag takes a quote, not " + ticker->m_strSymbol.str());
        FUZZ_CHECK(named.count(ticker->m_strSymbol) == 1, "the redrawn ticker's symbol is in the tag");
        FUZZ_CHECK(ticker->m_lvItem.iImage >= 0 && ticker->m_lvItem.iImage <= 3, "the row image is one of four");
        FUZZ_CHECK(ticker->m_strLastUpdated == observer.m_shown.front()->m_strLastUpdated &&
                       !ticker->m_strLastUpdated.IsEmpty(),
                   "an applied quote is stamped with the clock's time");
    }
    for (const auto& ticker : doc.m_arrTickers)
        if (!shown.count(ticker.get()))
            FUZZ_CHECK(Untouched(*ticker), "a ticker not redrawn keeps its values: " + ticker->m_strSymbol.str());
}
