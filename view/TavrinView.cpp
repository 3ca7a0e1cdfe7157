/*
 * Shows the portfolio as list rows that read each ticker's texts in place, and keeps those rows in
 * step with the document's announcements (reset, insert, remove, change) and with the quote feed's
 * replies. The constructor makes the feed and the five feature command targets; OnInitialUpdate
 * builds the columns and first rows once, then starts workers and timers for every document;
 * OnDestroy saves the column widths and stops everything once. Commands go to the view's own
 * tables first, then to each feature target in a fixed order. Two QTimers drive automatic refresh:
 * the update tick asks the feed for quotes, and the clock tick shows the countdown and runs the
 * alert step. Each ticker's m_nListRow caches its row so rewrites can find it.
 */
#include "view/TavrinView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <climits>

#include "alerts/ui/AlertCommands.h"
#include "options/ui/OptionsCommands.h"
#include "platform/Clock.h"
#include "platform/DisplayText.h"
#include "platform/Numbers.h"
#include "platform/SettingsStore.h"
#include "platform/StatusText.h"
#include "platform/TextOrder.h"
#include "alerts/PriceAlert.h"
#include "quotes/UpdateSchedule.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "summary/ui/SummaryCommands.h"
#include "trading/ui/TradeCommands.h"
#include "widgets/RowImages.h"
#include "widgets/ViewHost.h"

namespace {
// Where the column widths persist: read by the first OnInitialUpdate, written by OnDestroy.
const char* const kMainWindowSection = "Settings\\Main Window";
const char* const kColumnWidthEntry = "Column Width";

// Comparators return this sign rather than a raw double difference, which would truncate to int: a
// difference of 0.4 would become 0 and wrongly sort as equal.
int Sign(double value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The decimal digits of a text read as one number (thousands separators dropped).
long long DigitsValue(const CString& text)
{
    // Every non-digit is dropped, separators included: "123,456,789" gives the digits 123456789.
    std::string digits;
    for (char ch : std::string_view(text))
        if (ch >= '0' && ch <= '9')
            digits += ch;
    return AtoI(digits);
}

// A quotes row's cell: the ticker's own text for the column.
std::string_view TickerCell(const void* item, int column)
{
    // item is the row's data, the CStkTicker that ShowTickerRow stored; column 0 gives nothing
    // here because the symbol is the row's label. The views point into the ticker's own strings
    // and are only good while the ticker lives.
    const auto& ticker = *static_cast<const CStkTicker*>(item);
    switch (column) {
    case 1: return ticker.m_strLast;
    case 2: return ticker.m_strChange;
    case 3: return ticker.m_strVolume;
    case 4: return ticker.m_strHigh;
    case 5: return ticker.m_strLow;
    case 6: return ticker.m_strLastUpdated;
    default: return {};
    }
}
}

// One flag per column, toggled by each header click; starting false, the first click on any column
// sorts ascending.
BOOL CTavrinView::s_bSortAscending[CTavrinView::kColumns] = {};

// The feed is built in the initializer with this view as its observer, so it exists before the
// feature targets below take references to it.
CTavrinView::CTavrinView(CTavrinDoc* doc, std::shared_ptr<CReplyReceiver> receiver, CViewHost* host, QWidget* parent)
    : CListViewEx(parent)
    , m_pDoc(doc)
    , m_pHost(host)
    , m_pFeed(std::make_unique<CQuoteFeed>(doc, std::move(receiver), this))
{
    setObjectName(QStringLiteral("TavrinView"));
    // Registered here and removed in the destructor, so document announcements reach only a live
    // view.
    m_pDoc->AddListener(this);
    Model().SetImages(RowImages());
    // A row shows its ticker's texts as they are: 100,000 rows keep no copies of them.
    Model().SetCellSource(&TickerCell);
    m_nImageBase = 0;
    // The feed keeps its own copy of the image base, so the icons it sets on rows use the same
    // offset as the view.
    m_pFeed->m_nImageBase = m_nImageBase;
    m_bShowSelAlways = true;
    // Each timer passes its member id, which StopTimer resets to 0; OnTimer tells the two ticks
    // apart by comparing with m_nUpdateTimer.
    connect(&m_updateTimer, &QTimer::timeout, this, [this] { OnTimer(m_nUpdateTimer); });
    connect(&m_clockTimer, &QTimer::timeout, this, [this] { OnTimer(m_nClockTimer); });
    m_pCharts = std::make_unique<CChartViewCommands>(*doc, *m_pFeed, *this);
    m_pSummary = std::make_unique<CSummaryCommands>(*doc, *m_pFeed, host, *this);
    // The trade commands see the view only through these two callbacks: the first selected row's
    // ticker (null for a placeholder or no selection) and the window to parent dialogs on.
    m_pTrades = std::make_unique<CTradeCommands>(
        *doc,
        [this] {
            CStkTicker* ticker = nullptr;
            GetSelectedTicker(ticker, -1);
            return ticker;
        },
        [this] { return m_pHost ? m_pHost->Window() : window(); });
    m_pAlerts = std::make_unique<CAlertCommands>(*doc, *this);
    m_pOptions = std::make_unique<COptionsCommands>(
        *doc, *this, [this](const COptionsOutcome& outcome) { OnOptionsApplied(outcome); });
}

CTavrinView::~CTavrinView()
{
    m_pDoc->RemoveListener(this);
    // OnDestroy is guarded by m_bDestroyed, so calling it here after an explicit call at program
    // end does its work once.
    OnDestroy();
}

void CTavrinView::OnInitialUpdate()
{
    // Columns are built only for the first document; later ones (File New, File Open) keep them
    // and only restart workers and timers below.
    if (!m_bColumnsBuilt) {
        m_bColumnsBuilt = true;
        m_strColumnWidths = CSettingsStore::GetProfileString(kMainWindowSection, kColumnWidthEntry);
        BuildColumns(LoadResString(IDS_QUOTE_COLUMNS));
        // Fitting is wanted only when no widths were saved; saved widths are used as they stand.
        m_bFitColumns = m_strColumnWidths.IsEmpty();
        // Rows are built here only the first time; for later documents OnTickersReset rebuilds
        // them once the columns exist.
        OnRebuildList();
    }
    // Also called from every OnSize, since fitting waits until the list is shown with a width.
    FitFirstRunColumns();
    m_pFeed->CreateWorkers();
    StartTimers();
    ReleaseUpdateText();
    OnSelectionChanged();
}

void CTavrinView::OnDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    // Saved before the feed shuts down; an empty text (no columns) leaves the stored widths as
    // they were.
    CString widths = ColumnWidthText();
    if (!widths.IsEmpty())
        CSettingsStore::WriteProfileString(kMainWindowSection, kColumnWidthEntry, widths);
    StopTimer(m_nUpdateTimer);
    StopTimer(m_nClockTimer);
    m_pFeed->Shutdown();
}

void CTavrinView::OnTickersAboutToReset()
{
    ClearList(TRUE, FALSE);
    m_pFeed->DropRequests();
    // Cleared so the next portfolio reports no quotes until its own first page arrives.
    m_timeLastQuotes = 0;
}

void CTavrinView::OnTickersReset()
{
    // Until the columns are built there are no rows to show.
    if (m_bColumnsBuilt)
        OnRebuildList();
}

void CTavrinView::OnTickerInserted(std::size_t, CStkTicker&)
{
    // Back in the portfolio's order, with the new ticker where it was put.
    OnRebuildList();
}

void CTavrinView::OnTickersAboutToBeRemoved(const std::unordered_set<const CStkTicker*>& tickers)
{
    // Rows are matched by ticker address, not symbol: every row showing a removed ticker goes, and
    // placeholder rows (null data) stay.
    Model().DeleteItemsIf([&tickers](const CListModel::CRow& row) {
        return tickers.count(static_cast<const CStkTicker*>(row.lParam)) != 0;
    });
    InvalidateList();
    ReportQuotesState();
}

void CTavrinView::OnTickerChanged(CStkTicker& ticker, ETickerChange)
{
    // Row -1 makes ShowTickerRow look the row up itself.
    ShowTickerRow(&ticker, -1);
}

CString CTavrinView::ColumnWidthText() const
{
    // Each width followed by a blank: columns of 80, 60 and 120 pixels give "80 60 120 ".
    CString text;
    for (int column = 0; column < GetColumnCount(); ++column)
        text += FormatString("%d ", GetColumnWidth(column));
    return text;
}

std::vector<int> CTavrinView::ColumnNeeds() const
{
    // A typical value of each column, prices in the form the portfolio stores them.
    const bool decimals = m_pDoc->m_nPriceFormat == 1;
    // Samples follow the document's price format, since fractions such as "123 15/16" are wider
    // than their decimal form.
    const char* const price = decimals ? "123.937500" : "123 15/16";
    const char* const samples[kColumns] = {
        "GOOGL", price, decimals ? "+12.937500" : "+12 15/16", "123,456,789", price, price, "Wed Sep 30 22:22:22 2000"
    };
    const QFontMetrics metrics = ReportList()->fontMetrics();
    std::vector<int> needs;
    for (int column = 0; column < GetColumnCount(); ++column) {
        const QString sample = column < kColumns ? QString::fromLatin1(samples[column]) : QString();
        // A row draws its label right of the 16-pixel icon and keeps 4 pixels beside it
        // (25 in all); every other cell keeps 12.
        const int margin = column == 0 ? 25 : 12;
        // A column needs the larger of its header's hint and its sample plus margin; e.g. a
        // 70-pixel price sample in column 1 needs 82 unless its title is wider.
        needs.push_back(
            std::max(ReportList()->header()->sectionSizeHint(column), metrics.horizontalAdvance(sample) + margin));
    }
    return needs;
}

QSize CTavrinView::sizeHint() const
{
    QSize hint = CListViewEx::sizeHint();
    // Both frame borders and one scroll bar, to which each column's need is added.
    int width = 2 * ReportList()->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int need : ColumnNeeds())
        width += need;
    hint.setWidth(std::max(hint.width(), width));
    return hint;
}

void CTavrinView::OnSize()
{
    FitFirstRunColumns();
}

void CTavrinView::FitFirstRunColumns()
{
    QTreeView* list = ReportList();
    // Returning here leaves m_bFitColumns set, so a later OnSize tries again; once the list is
    // visible with a width, the fit runs at most once.
    if (!m_bFitColumns || !list->isVisible() || list->viewport()->width() <= 0)
        return;
    m_bFitColumns = false;
    // Room is kept for the scroll bar a longer portfolio brings.
    int room = list->viewport()->width();
    // A visible scroll bar already takes its width from the viewport; otherwise its extent is
    // reserved.
    if (!list->verticalScrollBar()->isVisible())
        room -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    std::vector<int> needs = ColumnNeeds();
    std::vector<int> widths;
    long long total = 0;
    long long needed = 0;
    for (int column = 0; column < GetColumnCount(); ++column) {
        widths.push_back(GetColumnWidth(column));
        int& need = needs[static_cast<std::size_t>(column)];
        // Each need is capped at the column's current width, so fitting never widens a column.
        need = std::min(need, widths.back());
        total += widths.back();
        needed += need;
    }
    // Nothing to do when the columns already fit, or when no room is left at all.
    if (total <= room || room <= 0)
        return;
    for (int column = 0; column < GetColumnCount(); ++column) {
        const auto i = static_cast<std::size_t>(column);
        // Widths 100 and 100 (total 200), needs 60 and 80 (needed 140): with room 170 each keeps
        // its need plus its share of the 30 spare pixels over the 60 surplus, giving 80 and 90;
        // with room 70 the needs are scaled, giving 30 and 40. Integer division can leave a pixel
        // or two unused.
        const long long width = needed <= room ? needs[i] + (widths[i] - needs[i]) * (room - needed) / (total - needed)
                                               : needs[i] * room / needed;
        SetColumnWidth(column, static_cast<int>(width));
    }
}

int CTavrinView::OnRebuildList()
{
    // The document's mutex is held while its ticker array is walked and the rows are built from
    // it.
    CSingleLock lock(m_pDoc->m_mutex);
    // Back in the portfolio's order: no column is sorted.
    ReportList()->header()->setSortIndicator(-1, Qt::AscendingOrder);
    Model().BeginBatch();
    Model().DeleteAllItems();
    for (std::size_t i = 0; i < m_pDoc->m_arrTickers.size(); ++i)
        ShowTickerRow(m_pDoc->m_arrTickers[i].get(), static_cast<int>(i));
    Model().EndBatch();
    ReportQuotesState();
    return 0;
}

void CTavrinView::ShowTickerRow(CStkTicker* ticker, int row)
{
    if (!ticker)
        return;
    if (row == -1) {
        // The ticker's cached row is passed with its symbol; a ticker not found in the list is
        // left alone.
        row = Model().FindItem(ticker->m_strSymbol, ticker->m_nListRow);
        if (row == -1)
            return;
    }
    // The cells are read from the ticker itself (TickerCell). Rewritten in place, so the
    // row keeps its selection and focus: a quote arriving must not change which rows the
    // user's next command acts on.
    Model().SetItem(row, ticker->m_strSymbol, ticker->m_lvItem.iImage, ticker);
    // Cached so the next lookup of this ticker can start from this row.
    ticker->m_nListRow = row;
}

void CTavrinView::OnLastReply()
{
    InvalidateList();
    ReportList()->viewport()->repaint();
    // Runs the clock step at once with the clock id, which never equals an update id, so the pane
    // and alerts catch up without waiting for the next second, even while the clock timer is
    // stopped.
    OnTimer(kClockTimerId);
    ReportQuotesState();
    // Commands that wait for the replies (the summary commands) are free again.
    if (m_pHost)
        m_pHost->OnCommandStateChanged();
}

void CTavrinView::OnQuotePage(const CString&)
{
    m_timeLastQuotes = CurrentTime();
}

void CTavrinView::ReportQuotesState()
{
    // Once the event loop is back: the last reply is counted before its page is read,
    // and several changes in one turn are reported once.
    if (!m_pHost || m_bStateReportQueued)
        return;
    // Cleared by ReportQuotesStateNow as it runs, so changes after it queue a fresh report.
    m_bStateReportQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { ReportQuotesStateNow(); }, Qt::QueuedConnection);
}

void CTavrinView::ReportQuotesStateNow()
{
    m_bStateReportQueued = false;
    // An alert stands while any ticker's image is the lamp at this view's image base.
    const int lamp = m_nImageBase + kAlertLampImage;
    const bool standing = std::any_of(m_pDoc->m_arrTickers.begin(), m_pDoc->m_arrTickers.end(),
                                      [lamp](const auto& ticker) { return ticker->m_lvItem.iImage == lamp; });
    m_pHost->OnQuotesState(standing, m_timeLastQuotes);
}

int CTavrinView::GetSelectedTicker(CStkTicker*& ticker, int after) const
{
    int row = GetNextSelectedItem(after);
    // A placeholder row has no data, so ticker comes back null with a valid row.
    ticker = row == -1 ? nullptr : static_cast<CStkTicker*>(Model().GetItemData(row));
    return row;
}

std::vector<CStkTicker*> CTavrinView::SelectedTickers() const
{
    // Up to the first selected row without a ticker (a placeholder being typed).
    std::vector<CStkTicker*> tickers;
    // Selected rows 0, 2 (a placeholder) and 5 give only row 0's ticker, because the loop stops
    // rather than skips.
    for (const int row : SelectedRows()) {
        auto* ticker = static_cast<CStkTicker*>(Model().GetItemData(row));
        if (!ticker)
            break;
        tickers.push_back(ticker);
    }
    return tickers;
}

// --- commands ------------------------------------------------------------------------

namespace {
// Each entry gives a first and last command id, the handler (called with the id) and an optional
// update handler that enables or checks the menu item.
const CCommandEntry<CTavrinView> kViewCommands[] = {
    { ID_VIEW_REFRESH, ID_VIEW_REFRESH, [](CTavrinView& v, unsigned) { v.OnRefreshPrices(); },
      // Refresh Prices needs at least one row, as Refresh Graphs does.
      [](const CTavrinView& v, unsigned, CCmdUI& ui) { ui.Enable(v.RowCount() > 0); } },
    { ID_VIEW_LARGEICON, ID_VIEW_LARGEICON, [](CTavrinView& v, unsigned) { v.OnViewStyle(LVS_ICON); },
      [](const CTavrinView& v, unsigned, CCmdUI& ui) { ui.SetCheck(v.GetViewStyle() == LVS_ICON); } },
    { ID_VIEW_SMALLICON, ID_VIEW_SMALLICON, [](CTavrinView& v, unsigned) { v.OnViewStyle(LVS_SMALLICON); },
      [](const CTavrinView& v, unsigned, CCmdUI& ui) { ui.SetCheck(v.GetViewStyle() == LVS_SMALLICON); } },
    { ID_VIEW_LIST, ID_VIEW_LIST, [](CTavrinView& v, unsigned) { v.OnViewStyle(LVS_LIST); },
      [](const CTavrinView& v, unsigned, CCmdUI& ui) { ui.SetCheck(v.GetViewStyle() == LVS_LIST); } },
    { ID_VIEW_DETAILS, ID_VIEW_DETAILS, [](CTavrinView& v, unsigned) { v.OnViewStyle(LVS_REPORT); },
      [](const CTavrinView& v, unsigned, CCmdUI& ui) { ui.SetCheck(v.IsFullRowDetails()); } },
    { ID_VIEW_WIDESELECT, ID_VIEW_WIDESELECT, [](CTavrinView& v, unsigned) { v.OnClientWidthSelection(); },
      [](const CTavrinView& v, unsigned, CCmdUI& ui) {
          ui.Enable(v.IsFullRowDetails());
          ui.SetCheck(v.m_bWideSelect ? 1 : 0);
      } },
};
}

CTavrinView::CCommandTable CTavrinView::ViewCommands()
{
    return kViewCommands;
}

namespace {
// Every command table of the view, in the order they are asked.
std::span<const CTavrinView::CCommandTable> CommandTables()
{
    // The view's tables are asked in this order before any feature target; the first that handles
    // an id ends the search.
    static const CTavrinView::CCommandTable tables[] = {
        CTavrinView::ViewCommands(),
        CTavrinView::PortfolioCommands(),
    };
    return tables;
}
}

std::array<CCmdTarget*, 5> CTavrinView::FeatureTargets() const
{
    // Asked in this order after the view's tables; the first target that handles an id wins.
    return { m_pCharts.get(), m_pSummary.get(), m_pTrades.get(), m_pAlerts.get(), m_pOptions.get() };
}

bool CTavrinView::OnCmdMsg(unsigned id)
{
    // Any command routed here releases a held update text, even one that no table handles.
    ReleaseUpdateText();
    for (const CCommandTable& table : CommandTables())
        if (DispatchCommand<CTavrinView>(*this, table, id))
            return true;
    for (CCmdTarget* feature : FeatureTargets())
        if (feature->OnCmdMsg(id))
            return true;
    return false;
}

bool CTavrinView::OnUpdateCmdUI(unsigned id, CCmdUI& ui) const
{
    for (const CCommandTable& table : CommandTables())
        if (DispatchUpdate<CTavrinView>(*this, table, id, ui))
            return true;
    for (const CCmdTarget* feature : FeatureTargets())
        if (feature->OnUpdateCmdUI(id, ui))
            return true;
    return false;
}

void CTavrinView::OnSummaryPage(const CString& page)
{
    m_pSummary->OnSummaryPage(page);
}

CStkTicker* CTavrinView::FirstSelectedTicker() const
{
    CStkTicker* ticker = nullptr;
    GetSelectedTicker(ticker, -1);
    return ticker;
}

int CTavrinView::SelectedRowCount() const
{
    return GetSelectedCount();
}

int CTavrinView::RowCount() const
{
    return Model().GetItemCount();
}

QWidget* CTavrinView::ChartParent() const
{
    return m_pHost ? m_pHost->Window() : window();
}

void CTavrinView::HoldUpdateText(const CString& text)
{
    m_strHeldUpdateText = text;
    // Kept until the next command; meanwhile each clock tick shows it instead of the countdown.
    SetUpdateText("%s", m_strHeldUpdateText.c_str());
}

void CTavrinView::OnTechChartPage(const CString& symbol, const CString& page)
{
    m_pCharts->OnTechChartPage(symbol, page);
}

void CTavrinView::OnEmptyReply(const CReplyNote& note)
{
    m_pCharts->OnEmptyReply(note);
}

CChartWindow* CTavrinView::ChartWindow() const
{
    return m_pCharts->ChartWindow();
}

void CTavrinView::OnOptionsApplied(const COptionsOutcome& outcome)
{
    // Both timers stop first, so their ids return to 0 and they stay stopped if StartTimers then
    // declines to start them.
    StopTimer(m_nUpdateTimer);
    StopTimer(m_nClockTimer);
    if (outcome.bUpdatesOff)
        SetUpdateText("%s", kUpdatesOffText);
    else
        StartTimers();
    // Workers read the proxy as they start: only a new pool uses a new proxy.
    if (outcome.bProxyChanged)
        m_pFeed->CreateWorkers();
}
bool CTavrinView::IsFullRowDetails() const
{
    return GetViewStyle() == LVS_REPORT && IsRowSelect();
}

void CTavrinView::OnViewStyle(int style)
{
    if (style == LVS_REPORT) {
        // Already full-row details: nothing to change.
        if (GetViewStyle() == LVS_REPORT && IsRowSelect())
            return;
        // Details always turns row select on, which is what IsFullRowDetails checks for its menu
        // tick.
        SetRowSelect(TRUE);
    }
    if (GetViewStyle() != style)
        SetViewStyle(style);
}

void CTavrinView::OnClientWidthSelection()
{
    m_bWideSelect = !m_bWideSelect;
    InvalidateList();
    ReportList()->viewport()->repaint();
}

// --- list behaviour --------------------------------------------------------------------

void CTavrinView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The list looks at the key, whatever modifiers are held (Ctrl+Insert never comes
    // here: it is the window's Add fund).
    (void)modifiers;
    // Insert always puts the placeholder after the last row, unlike Add ticker, which puts it
    // after the first selected row.
    if (key == Qt::Key_Insert)
        InsertPlaceholder(Model().GetItemCount());
    else if (key == Qt::Key_Delete && GetSelectedCount() > 0)
        OnDeleteTicker();
}

void CTavrinView::OnContextMenu(const QPoint& globalPos)
{
    if (m_pHost)
        m_pHost->TrackContextMenu(globalPos);
}

void CTavrinView::OnColumnClick(int column)
{
    if (column < 0 || column >= kColumns)
        return;
    // Clicking the same column again reverses its order; the flag is shared by every quotes list,
    // so it persists across views.
    s_bSortAscending[column] = !s_bSortAscending[column];
    const bool ascending = s_bSortAscending[column];
    // Sort values are read once per row before sorting, and the comparator looks them up by the
    // row indices SortRows passes it.
    std::vector<CSortValue> values(static_cast<std::size_t>(Model().GetItemCount()));
    for (int row = 0; row < Model().GetItemCount(); ++row)
        values[static_cast<std::size_t>(row)] =
            SortValue(*m_pDoc, static_cast<const CStkTicker*>(Model().GetItemData(row)), column);
    Model().SortRows([&values, column, ascending](int a, int b) {
        const CSortValue& first = values[static_cast<std::size_t>(a)];
        const CSortValue& second = values[static_cast<std::size_t>(b)];
        // Descending swaps the arguments rather than negating the result, so the volume column's
        // clamped INT_MIN cannot overflow on negation.
        return ascending ? CompareSortValues(first, second, column) : CompareSortValues(second, first, column);
    });
    ReportList()->header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int CTavrinView::CompareRows(const CTavrinDoc& doc, const CStkTicker* a, const CStkTicker* b, int column)
{
    // Builds both sort values for a single comparison.
    return CompareSortValues(SortValue(doc, a, column), SortValue(doc, b, column), column);
}

CTavrinView::CSortValue CTavrinView::SortValue(const CTavrinDoc& doc, const CStkTicker* ticker, int column)
{
    CSortValue value;
    // A placeholder row returns with bTicker false and compares equal to every row.
    if (!ticker)
        return value;
    value.bTicker = true;
    // Price texts go through the document's FractionToDecimal before AtoF, so fraction and decimal
    // prices sort on one scale.
    auto price = [&doc](const CString& text) { return AtoF(doc.FractionToDecimal(text)); };
    switch (column) {
    case 0: value.strText = ToDisplayText(ticker->m_strSymbol); break;
    case 1: value.dPrice = price(ticker->m_strLast); break;
    case 2: value.dPrice = price(ticker->m_strChange); break;
    case 3: value.nVolume = DigitsValue(ticker->m_strVolume); break;
    case 4: value.dPrice = price(ticker->m_strHigh); break;
    // The decimal text read with AtoI keeps only its whole-number part.
    case 5: value.nWhole = AtoI(doc.FractionToDecimal(ticker->m_strLow)); break;
    case 6: value.strText = ToDisplayText(ticker->m_strLastUpdated); break;
    default: break;
    }
    return value;
}

int CTavrinView::CompareSortValues(const CSortValue& a, const CSortValue& b, int column)
{
    // Either side a placeholder: the pair compares equal.
    if (!a.bTicker || !b.bTicker)
        return 0;
    switch (column) {
    case 0:
    case 6:
        // Equal texts sort alike whatever the collation; most stamps of a refresh are.
        return a.strText == b.strText ? 0 : CompareNoCase(a.strText, b.strText);
    case 1:
    case 2:
    case 4: return Sign(a.dPrice - b.dPrice);
    case 3: {
        // Deliberately the difference itself, not its sign, as the original list sorted.
        long long difference = a.nVolume - b.nVolume;
        // Clamped so a gap beyond int range keeps its sign: 5,000,000,000 against 0 gives INT_MAX.
        return static_cast<int>(std::clamp<long long>(difference, INT_MIN, INT_MAX));
    }
    case 5:
        // Deliberately the whole-number parts only (12 3/8 and 12 7/8 sort as equal),
        // unlike High beside it: users of the original rely on this order.
        return Sign(a.nWhole - b.nWhole);
    default: return 0;
    }
}

void CTavrinView::OnSelectionChanged()
{
    // The host re-queries the enabled states of commands that depend on the selection.
    if (m_pHost)
        m_pHost->OnCommandStateChanged();
}

// --- automatic refresh -----------------------------------------------------------------

void CTavrinView::StartTimers()
{
    // Update mode 0 or an empty market-open setting starts nothing; both ids stay 0.
    if (m_pDoc->m_nUpdateMode == 0 || m_pDoc->m_strMarketOpen.IsEmpty())
        return;
    m_updateTimer.start(ClampUpdateInterval(m_pDoc->m_nUpdateInterval));
    // Ids are set only once a timer runs, so StopTimer and OnTimer can tell running from stopped.
    m_nUpdateTimer = kUpdateTimerId;
    m_clockTimer.start(1000);
    m_nClockTimer = kClockTimerId;
    // The countdown starts from now.
    m_pFeed->m_timeLastUpdate = CurrentTime();
}

void CTavrinView::StopTimer(unsigned& id)
{
    // Id 0 means the timer is not running.
    if (id == 0)
        return;
    if (id == kUpdateTimerId)
        m_updateTimer.stop();
    else if (id == kClockTimerId)
        m_clockTimer.stop();
    // Reset through the reference, so the member itself shows the timer stopped.
    id = 0;
}

void CTavrinView::OnTimer(unsigned id)
{
    // The id != 0 guard keeps a call with id 0 from being taken as the update tick while the
    // update timer is stopped.
    if (id != 0 && id == m_nUpdateTimer) {
        // An empty portfolio or a time outside the update window sends nothing, but still ends the
        // update tick here.
        if (!m_pDoc->m_arrTickers.empty() && InUpdateWindow())
            m_pFeed->BuildQuoteRequests();
        return;
    }
    // The clock tick: while requests are outstanding the pane keeps the workers' texts.
    if (m_pFeed->m_nOutstanding != 0)
        return;
    // The pane is updated before the alert step, which may redraw rows and draw the user's
    // attention.
    ShowUpdateStatus();
    AlertTick();
}

void CTavrinView::ShowUpdateStatus()
{
    // A held text wins over the countdown until ReleaseUpdateText clears it.
    if (!m_strHeldUpdateText.IsEmpty()) {
        SetUpdateText("%s", m_strHeldUpdateText.c_str());
        return;
    }
    CString text = ClockTickText(*m_pDoc, m_pDoc->m_arrTickers.size(), m_pFeed->m_timeLastUpdate, CurrentTime());
    SetUpdateText("%s", text.c_str());
}

void CTavrinView::ReleaseUpdateText()
{
    if (m_strHeldUpdateText.IsEmpty())
        return;
    m_strHeldUpdateText.Empty();
    // The chart commands are told before the pane returns to the countdown.
    m_pCharts->OnUpdateTextReleased();
    // While requests are outstanding, the pane keeps the workers' texts and no countdown is shown.
    if (m_pFeed->m_nOutstanding == 0)
        ShowUpdateStatus();
}

BOOL CTavrinView::InUpdateWindow() const
{
    return ::InUpdateWindow(*m_pDoc, CurrentTime());
}

int CTavrinView::SecondsToNextUpdate() const
{
    return ::SecondsToNextUpdate(*m_pDoc, m_pFeed->m_timeLastUpdate, CurrentTime());
}
