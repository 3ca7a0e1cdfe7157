#pragma once
// The market summary commands of the quotes view: asking for the summary of NYSE,
// NASDAQ or AMEX, showing the summary view when a summary page arrives (it is made on
// the first and added to the window), and switching to it. The quotes view asks this
// target after its own tables and hands it the summary pages.

#include "platform/CString.h"
#include "platform/CmdTarget.h"
#include "platform/Types.h"

class CMktSumVw;
class CQuoteFeed;
class CTavrinDoc;
class CViewHost;
class QWidget;

class CSummaryCommands : public CCmdTarget {
public:
    // doc, feed and quotesView (where View Quotes goes back to) must outlive this
    // object; host is the window both views live in, or null for a view without one.
    CSummaryCommands(CTavrinDoc& doc, CQuoteFeed& feed, CViewHost* host, QWidget& quotesView)
        : m_doc(doc)
        , m_feed(feed)
        , m_pHost(host)
        , m_quotesView(quotesView)
    {
    }

    bool OnCmdMsg(unsigned id) override;
    bool OnUpdateCmdUI(unsigned id, CCmdUI& ui) const override;

    // kind: kSummaryNYSE, kSummaryNASDAQ or kSummaryAMEX; any other kind queues nothing.
    void RequestMarketSummary(int kind);
    // Makes the summary view on first use and switches the window to it; FALSE when
    // there is no window to live in.
    BOOL ShowSummaryView();
    // A summary page: shows the summary view and hands it the page.
    void OnSummaryPage(const CString& page);
    // View Market Summary: back to the summary view, once it exists.
    void OnViewSummary();
    // A summary is awaited (the three summary commands are disabled meanwhile).
    bool SummaryPending() const;

    // The market summary view, null until the first summary page arrives; the window
    // owns it.
    CMktSumVw* m_pSummaryView = nullptr;

private:
    CTavrinDoc& m_doc;
    CQuoteFeed& m_feed;
    CViewHost* m_pHost;
    QWidget& m_quotesView;
};
