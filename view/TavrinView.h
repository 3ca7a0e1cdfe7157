#pragma once
// The quotes list: one row per ticker of the portfolio with its last quote, coloured by
// the direction of the last change. It is the command target of the portfolio and
// quote commands, and holds the command targets of the chart, summary, trade, alert and
// options features (each with its table and its state, in the feature's ui/ folder),
// which it asks after its own tables. It owns the quote feed (the pool of workers and
// the handling of replies) and the two timers of the automatic refresh: the update
// timer (id 1) and the once-a-second clock (id 2).

#include <QTimer>

#include <array>
#include <memory>

#include "charts/ui/ChartViewCommands.h"
#include "document/TavrinDoc.h"
#include "platform/CmdTarget.h"
#include "quotes/QuoteFeed.h"
#include "widgets/ListViewEx.h"

class CAlertCommands;
class CChartWindow;
class COptionsCommands;
class CSummaryCommands;
class CTradeCommands;
class CViewHost;
struct COptionsOutcome;

class CTavrinView : public CListViewEx,
                    public CQuoteFeedObserver,
                    public CDocumentListener,
                    public CCmdTarget,
                    public CChartListHost {
public:
    static constexpr int kColumns = 7;
    static constexpr unsigned kUpdateTimerId = 1;
    static constexpr unsigned kClockTimerId = 2;

    // host: the window the view lives in (menus, context menu, view switching).
    CTavrinView(CTavrinDoc* doc, std::shared_ptr<CReplyReceiver> receiver, CViewHost* host, QWidget* parent = nullptr);
    ~CTavrinView() override;

    CTavrinDoc* GetDocument() const { return m_pDoc; }
    CQuoteFeed& Feed() { return *m_pFeed; }
    const CQuoteFeed& Feed() const { return *m_pFeed; }

    // Workers and timers, for every new or opened document; the first time, the
    // columns with their saved widths and the rows.
    void OnInitialUpdate();
    // Saves the column widths, stops the timers and ends the workers (program end).
    void OnDestroy();

    // The rows follow the document's announcements. When the portfolio is about to be
    // replaced (File New, File Open) its rows go, and its requests with them (those
    // queued are dropped, the replies of those out are ignored); the next one's rows
    // come when it has been read. A new or removed ticker rebuilds or drops its rows,
    // and a changed one is rewritten.
    void OnTickersAboutToReset() override;
    void OnTickersReset() override;
    void OnTickerInserted(std::size_t at, CStkTicker& ticker) override;
    void OnTickersAboutToBeRemoved(const std::unordered_set<const CStkTicker*>& tickers) override;
    void OnTickerChanged(CStkTicker& ticker, ETickerChange what) override;

    int OnRebuildList();
    // Rewrites ticker's row (row -1: finds it by its symbol).
    void ShowTickerRow(CStkTicker* ticker, int row);
    void OnLastReply() override;
    // A quote page arrived: notes the time, which the tray's tool tip shows.
    void OnQuotePage(const CString& tag) override;
    // Tells the host, once the event loop is back, whether an alert stands (a row shows
    // the lamp) and when quotes last arrived.
    void ReportQuotesState();
    // A summary page: the summary commands show it in the summary view.
    void OnSummaryPage(const CString& page) override;
    // The next selected row after `after` (-1 from the top) or -1; ticker receives that
    // row's ticker, null for a placeholder or when there is none.
    int GetSelectedTicker(CStkTicker*& ticker, int after) const;
    // The tickers of the selected rows in list order, up to the first placeholder row.
    std::vector<CStkTicker*> SelectedTickers() const override;
    // The width text saved at exit: each column's width and a blank.
    CString ColumnWidthText() const;
    // What each column needs to show its title and a typical value whole.
    std::vector<int> ColumnNeeds() const;
    // Wide enough for every column's need beside a scroll bar: the first-run window
    // makes room for it.
    QSize sizeHint() const override;

    // Commands routed from the frame. The view has command tables of its own (display
    // modes and refresh, portfolio), each defined in the file that holds its handlers;
    // then it asks the command target of each feature.
    using CCommandTable = std::span<const CCommandEntry<CTavrinView>>;
    bool OnCmdMsg(unsigned id) override;
    bool OnUpdateCmdUI(unsigned id, CCmdUI& ui) const override;
    static CCommandTable ViewCommands();
    static CCommandTable PortfolioCommands();
    // The features' command targets, with their state.
    CSummaryCommands& Summary() { return *m_pSummary; }
    COptionsCommands& Options() { return *m_pOptions; }

    // Display modes.
    void OnViewStyle(int style);
    void OnClientWidthSelection();
    bool IsFullRowDetails() const;

    // Portfolio commands.
    void OnAddTicker();
    void OnAddFund();
    void OnDeleteTicker();
    void DeleteSelectedTickers();
    void OnUpdateSelected();
    void OnStandardTicker(unsigned id);
    void RemoveStandardTickers();
    void OnRefreshPrices();
    CStkTicker* FindListedTicker(const CString* text) const;
    // Enabled while at least one row is selected.
    void OnUpdateNeedSelection(CCmdUI& ui) const;

    // What the chart commands ask of the list, and the pages and notes the feed hands
    // them.
    CStkTicker* FirstSelectedTicker() const override;
    int SelectedRowCount() const override;
    int RowCount() const override;
    QWidget* ChartParent() const override;
    void HoldUpdateText(const CString& text) override;
    void OnTechChartPage(const CString& symbol, const CString& page) override;
    void OnEmptyReply(const CReplyNote& note) override;
    // The chart window while it is open, else null.
    CChartWindow* ChartWindow() const;

    // Price alerts in the rows: the alert step of the clock tick (TRUE when it drew the
    // user's attention); the attention itself, for the tickers that fired.
    BOOL AlertTick();
    void RaiseAlert(const std::vector<CStkTicker*>& fired);

    // What the options sheet's confirmed values change: the update timers restarted
    // or stopped, the worker pool replaced after a proxy change.
    void OnOptionsApplied(const COptionsOutcome& outcome);

    // Automatic refresh.
    void StartTimers();
    void StopTimer(unsigned& id);
    void OnTimer(unsigned id);
    BOOL InUpdateWindow() const;
    int SecondsToNextUpdate() const;
    // The running update timer's period in milliseconds, 0 when it is stopped.
    int UpdateTimerPeriod() const { return m_updateTimer.isActive() ? m_updateTimer.interval() : 0; }

    // Row order of a column sort: ascending compares a with b, descending b with a.
    static int CompareRows(const CTavrinDoc& doc, const CStkTicker* a, const CStkTicker* b, int column);

    // What a row's ticker gives a column's order, read once per row for a sort instead
    // of at each of its n log n comparisons; CompareRows compares two of these.
    struct CSortValue {
        bool bTicker = false;  // a row without a ticker sorts alike with every row
        double dPrice = 0;     // Last, Change, High: the price as a decimal
        long long nVolume = 0; // Volume: its digits as one number
        int nWhole = 0;        // Low: the whole-number part
        QString strText;       // Symbol, Last Updated: the text as shown
    };
    static CSortValue SortValue(const CTavrinDoc& doc, const CStkTicker* ticker, int column);
    static int CompareSortValues(const CSortValue& a, const CSortValue& b, int column);

    // Shared by every quotes list of the process: the last sort of a column was ascending.
    static BOOL s_bSortAscending[kColumns];

    unsigned m_nUpdateTimer = 0;
    unsigned m_nClockTimer = 0;
    BOOL m_bAddingFund = FALSE;
    int m_nImageBase = 0;

protected:
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    void OnLButtonDblClk() override;
    void OnContextMenu(const QPoint& globalPos) override;
    void OnColumnClick(int column) override;
    void OnEndLabelEdit(int row, const CString* text) override;
    void OnSelectionChanged() override;
    void OnSize() override;

private:
    // Columns built from their titles alone (no saved widths) are brought within the
    // list's width, once it is shown: first what they have beyond their needs goes,
    // then, on a screen too narrow even for that, an even share of every column.
    void FitFirstRunColumns();
    void ReportQuotesStateNow();

    // The command targets of the features, in the order they are asked.
    std::array<CCmdTarget*, 5> FeatureTargets() const;

    void InsertPlaceholder(int row);

    // The clock tick's text in the update pane: the held text, else the countdown.
    void ShowUpdateStatus();
    // The next command: the pane goes back to the countdown.
    void ReleaseUpdateText();

    CTavrinDoc* m_pDoc;
    CViewHost* m_pHost;
    std::unique_ptr<CQuoteFeed> m_pFeed;
    std::unique_ptr<CChartViewCommands> m_pCharts;
    std::unique_ptr<CSummaryCommands> m_pSummary;
    std::unique_ptr<CTradeCommands> m_pTrades;
    std::unique_ptr<CAlertCommands> m_pAlerts;
    std::unique_ptr<COptionsCommands> m_pOptions;
    CString m_strHeldUpdateText; // kept in the update pane until the next command, or empty
    QTimer m_updateTimer;
    QTimer m_clockTimer;
    bool m_bDestroyed = false;
    std::time_t m_timeLastQuotes = 0;  // when this portfolio's last quote page arrived, 0 for none yet
    bool m_bStateReportQueued = false; // ReportQuotesState will run when the event loop is back
    bool m_bFitColumns = false;        // the columns have their first-run widths, not yet fitted
    bool m_bColumnsBuilt = false;      // the first OnInitialUpdate has built the columns
};
