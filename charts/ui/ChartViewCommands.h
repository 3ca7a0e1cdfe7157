#pragma once
// The chart commands of the quotes view: price, comparison and technical charts of the
// selected rows or of the whole portfolio, the technical chart dialog, the window on
// the chart folder and the folder in the file manager. The requests are built and
// queued by the charts' own code (CChartCommands); this target keeps what the commands
// leave behind: the chart window, the charts that could not be written, and how many
// did not since the update pane began to say so. The quotes view asks it after its own
// tables and hands it the technical chart pages and the notes of empty replies.

#include <QPointer>

#include "charts/ChartFailures.h"
#include "charts/ChartCommands.h"
#include "charts/TickerSelection.h"
#include "document/DocumentListener.h"
#include "platform/CString.h"
#include "platform/CmdTarget.h"

class CChartWindow;
class CQuoteFeed;
class CStkTicker;
class CTavrinDoc;
class QWidget;
struct CReplyNote;

// What the chart commands ask of the list they serve.
class CChartListHost {
public:
    virtual ~CChartListHost() = default;
    // The tickers of the selected rows in list order, up to the first placeholder row.
    virtual CTickerSelection SelectedTickers() const = 0;
    // The first selected row's ticker, or null.
    virtual CStkTicker* FirstSelectedTicker() const = 0;
    virtual int SelectedRowCount() const = 0;
    virtual int RowCount() const = 0;
    // The window the dialog and the chart window open over.
    virtual QWidget* ChartParent() const = 0;
    // Keeps a text in the update pane until the user's next command.
    virtual void HoldUpdateText(const CString& text) = 0;
};

class CChartViewCommands : public CCmdTarget, public CDocumentListener {
public:
    // All three must outlive this object, which listens to the document.
    CChartViewCommands(CTavrinDoc& doc, CQuoteFeed& feed, CChartListHost& list);
    ~CChartViewCommands() override;
    CChartViewCommands(const CChartViewCommands&) = delete;
    CChartViewCommands& operator=(const CChartViewCommands&) = delete;

    bool OnCmdMsg(unsigned id) override;
    bool OnUpdateCmdUI(unsigned id, CCmdUI& ui) const override;

    void OnGetChart();
    void OnCompareCharts();
    void OnRefreshGraphs();
    void OnTechnicalCharting();
    void OnGetSelectedTechCharts();
    void OnGetAllTechCharts();
    void RequestTechChart(CStkTicker* ticker);
    // The window on the chart folder, and the folder in the file manager.
    void OnShowCharts();
    void OnOpenChartFolder();
    // Enabled while at least one row is selected.
    void OnUpdateNeedSelection(CCmdUI& ui) const;
    // Compare Charts needs more than one selected row.
    void OnUpdateCompareCharts(CCmdUI& ui) const;
    // Refresh Graphs needs at least one row.
    void OnUpdateRefreshGraphs(CCmdUI& ui) const;

    // Technical chart pages are written here as they arrive; a note of an empty reply
    // says whether a price chart was written.
    void OnTechChartPage(const CString& symbol, const CString& page);
    void OnEmptyReply(const CReplyNote& note);

    // A new or opened portfolio: the failures were the closed one's. (The chart window
    // listens too, after this, and reads the new portfolio's folder.)
    void OnTickersReset() override;
    // The update pane no longer keeps the failure: the count starts again.
    void OnUpdateTextReleased() { m_nUnwrittenCharts = 0; }

    // The chart window while it is open, else null.
    CChartWindow* ChartWindow() const;

private:
    CChartCommands Charts() { return CChartCommands(m_doc, m_feed); }
    // A chart file could not be written: the update pane keeps saying so until the
    // next command, and the chart window lists it.
    void OnChartNotWritten(const CString& path, const CString& failure);
    void OnChartWrittenTo(const CString& path);

    CTavrinDoc& m_doc;
    CQuoteFeed& m_feed;
    CChartListHost& m_list;
    QPointer<CChartWindow> m_pChartWindow;
    CChartFailures m_chartFailures; // this portfolio's charts that could not be written
    int m_nUnwrittenCharts = 0;     // since the pane began to keep it
};
