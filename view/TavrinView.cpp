#include "view/TavrinView.h"

#include <QCollator>

#include <algorithm>
#include <climits>

#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "platform/SettingsStore.h"
#include "platform/StatusText.h"
#include "quotes/UpdateSchedule.h"
#include "resources/CommandIds.h"
#include "resources/StringTable.h"
#include "view/ConfirmDeleteDlg.h"
#include "view/DisplayText.h"
#include "view/RowImages.h"

namespace {
const char* const kMainWindowSection = "Settings\\Main Window";
const char* const kColumnWidthEntry = "Column Width";

// Position in the document's standard index list of each standard index command.
int StdIndexPosition(unsigned id)
{
    switch (id) {
    case ID_STD_COMPX: return 0;
    case ID_STD_INDU: return 1;
    case ID_STD_NYA: return 2;
    case ID_STD_INX: return 3;
    case ID_STD_XAX: return 4;
    case ID_STD_OEX: return 5;
    case ID_STD_IUX: return 6;
    case ID_STD_MMX: return 7;
    case ID_STD_VLE: return 8;
    case ID_STD_WSX: return 9;
    default: return -1;
    }
}

int Sign(double value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The system's case-insensitive order of two texts.
int CompareNoCase(const CString& a, const CString& b)
{
    static thread_local QCollator collator = [] {
        QCollator made;
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return Sign(collator.compare(ToDisplayText(a), ToDisplayText(b)));
}

// The decimal digits of a text read as one number (thousands separators dropped).
long long DigitsValue(const CString& text)
{
    std::string digits;
    for (char ch : text.str())
        if (ch >= '0' && ch <= '9')
            digits += ch;
    return AtoI(digits);
}
}

BOOL CTavrinView::s_bSortAscending[CTavrinView::kColumns] = {};

CTavrinView::CTavrinView(CTavrinDoc* doc, std::shared_ptr<CReplyReceiver> receiver, QWidget* parent)
    : CListViewEx(parent)
    , m_pDoc(doc)
    , m_pFeed(std::make_unique<CQuoteFeed>(doc, std::move(receiver), this))
{
    setObjectName(QStringLiteral("TavrinView"));
    Model().SetImages(RowImages());
    m_nImageBase = 0;
    m_pFeed->m_nImageBase = m_nImageBase;
    m_bShowSelAlways = true;
    connect(&m_updateTimer, &QTimer::timeout, this, [this] { OnTimer(m_nUpdateTimer); });
    connect(&m_clockTimer, &QTimer::timeout, this, [this] { OnTimer(m_nClockTimer); });
}

CTavrinView::~CTavrinView()
{
    OnDestroy();
}

void CTavrinView::OnInitialUpdate()
{
    m_strColumnWidths = CSettingsStore::GetProfileString(kMainWindowSection, kColumnWidthEntry);
    BuildColumns(LoadResString(IDS_QUOTE_COLUMNS));
    OnRebuildList();
    m_pFeed->CreateWorkers();
    StartTimers();
    OnSelectionChanged();
}

void CTavrinView::OnDestroy()
{
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    CString widths = ColumnWidthText();
    if (!widths.IsEmpty())
        CSettingsStore::WriteProfileString(kMainWindowSection, kColumnWidthEntry, widths);
    StopTimer(m_nUpdateTimer);
    StopTimer(m_nClockTimer);
    m_pFeed->Shutdown();
}

CString CTavrinView::ColumnWidthText() const
{
    CString text;
    for (int column = 0; column < GetColumnCount(); ++column)
        text += FormatString("%d ", GetColumnWidth(column));
    return text;
}

int CTavrinView::OnRebuildList()
{
    CSingleLock lock(m_pDoc->m_mutex);
    Model().BeginBatch();
    Model().DeleteAllItems();
    for (std::size_t i = 0; i < m_pDoc->m_arrTickers.size(); ++i)
        ShowTickerRow(m_pDoc->m_arrTickers[i].get(), static_cast<int>(i));
    Model().EndBatch();
    return 0;
}

void CTavrinView::ShowTickerRow(CStkTicker* ticker, int row)
{
    if (!ticker)
        return;
    if (row == -1) {
        row = Model().FindItem(ticker->m_strSymbol);
        if (row == -1)
            return;
    }
    ticker->m_lvItem.iItem = row;
    row = Model().SetItem(row, ticker->m_strSymbol, ticker->m_lvItem.iImage, ticker,
                          { ticker->m_strLast, ticker->m_strChange, ticker->m_strVolume, ticker->m_strHigh,
                            ticker->m_strLow, ticker->m_strLastUpdated });
    // The row comes back as if deleted and inserted again: unselected, without focus.
    if (!Model().InBatch())
        ResetRowState(row);
}

void CTavrinView::OnLastReply()
{
    InvalidateList();
    ReportList()->viewport()->repaint();
    OnTimer(kClockTimerId);
}

int CTavrinView::GetSelectedTicker(CStkTicker*& ticker, int after) const
{
    int row = GetNextSelectedItem(after);
    ticker = row == -1 ? nullptr : static_cast<CStkTicker*>(Model().GetItemData(row));
    return row;
}

// --- commands ------------------------------------------------------------------------

bool CTavrinView::OnCmdMsg(unsigned id)
{
    switch (id) {
    case ID_ADD_TICKER: OnAddTicker(); break;
    case ID_ADD_FUND: OnAddFund(); break;
    case ID_DELETE_TICKER: OnDeleteTicker(); break;
    case ID_UPDATE_SELECTED: OnUpdateSelected(); break;
    case ID_VIEW_REFRESH: OnRefreshPrices(); break;
    case ID_VIEW_LARGEICON: OnViewStyle(LVS_ICON); break;
    case ID_VIEW_SMALLICON: OnViewStyle(LVS_SMALLICON); break;
    case ID_VIEW_LIST: OnViewStyle(LVS_LIST); break;
    case ID_VIEW_DETAILS: OnViewStyle(LVS_REPORT); break;
    case ID_VIEW_WIDESELECT: OnClientWidthSelection(); break;
    default:
        if (id >= ID_STD_COMPX && id <= ID_STD_REMOVE_ALL) {
            OnStandardTicker(id);
            break;
        }
        return false;
    }
    if (m_fnCommandStateChanged)
        m_fnCommandStateChanged();
    return true;
}

bool CTavrinView::OnUpdateCmdUI(unsigned id, CCmdUI& ui) const
{
    const bool details = GetViewStyle() == LVS_REPORT && IsRowSelect();
    switch (id) {
    case ID_ADD_TICKER:
    case ID_ADD_FUND:
        ui.bEnabled = true;
        return true;
    case ID_DELETE_TICKER:
    case ID_UPDATE_SELECTED:
        ui.bEnabled = GetSelectedCount() > 0;
        return true;
    case ID_VIEW_REFRESH:
        ui.bEnabled = Model().GetItemCount() > 0;
        return true;
    case ID_VIEW_LARGEICON:
        ui = { true, GetViewStyle() == LVS_ICON ? 1 : 0 };
        return true;
    case ID_VIEW_SMALLICON:
        ui = { true, GetViewStyle() == LVS_SMALLICON ? 1 : 0 };
        return true;
    case ID_VIEW_LIST:
        ui = { true, GetViewStyle() == LVS_LIST ? 1 : 0 };
        return true;
    case ID_VIEW_DETAILS:
        ui = { true, details ? 1 : 0 };
        return true;
    case ID_VIEW_WIDESELECT:
        ui = { details, m_bWideSelect ? 1 : 0 };
        return true;
    default:
        if (id >= ID_STD_COMPX && id <= ID_STD_REMOVE_ALL) {
            ui.bEnabled = true;
            return true;
        }
        return false;
    }
}

void CTavrinView::InsertPlaceholder(int row)
{
    row = Model().InsertItem(row, "New", m_nImageBase, nullptr);
    EditLabel(row);
}

void CTavrinView::OnAddTicker()
{
    int selected = GetNextSelectedItem(-1);
    InsertPlaceholder(selected == -1 ? Model().GetItemCount() + 1 : selected + 1);
}

void CTavrinView::OnAddFund()
{
    m_bAddingFund = TRUE;
    OnAddTicker();
}

void CTavrinView::OnEndLabelEdit(int row, const CString* text)
{
    if (!text || FindListedTicker(text)) {
        Model().DeleteItem(row);
        InvalidateList();
    } else {
        std::unique_ptr<CStkTicker> ticker = m_pDoc->MakeTypedTicker(*text);
        if (m_bAddingFund)
            ticker->m_bMutualFund = TRUE;
        {
            CSingleLock lock(m_pDoc->m_mutex);
            auto& tickers = m_pDoc->m_arrTickers;
            std::size_t at = std::min(static_cast<std::size_t>(std::max(row, 0)), tickers.size());
            tickers.insert(tickers.begin() + static_cast<std::ptrdiff_t>(at), std::move(ticker));
        }
        Model().DeleteItem(row);
        OnRebuildList();
        m_pDoc->SetModifiedFlag(TRUE);
    }
    m_bAddingFund = FALSE;
    OnSelectionChanged();
}

CStkTicker* CTavrinView::FindListedTicker(const CString* text) const
{
    if (!text)
        return nullptr;
    CString symbol = *text;
    if (m_pDoc->m_bUpperCase)
        symbol.MakeUpper();
    for (int row = 0; row < Model().GetItemCount(); ++row) {
        auto* ticker = static_cast<CStkTicker*>(Model().GetItemData(row));
        if (ticker && ticker->m_strSymbol == symbol)
            return ticker;
    }
    return nullptr;
}

void CTavrinView::OnDeleteTicker()
{
    if (m_pDoc->m_bAskBeforeDelete) {
        CConfirmDeleteDlg dialog(window());
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    DeleteSelectedTickers();
}

void CTavrinView::DeleteSelectedTickers()
{
    for (int row = GetNextSelectedItem(-1); row != -1; row = GetNextSelectedItem(-1)) {
        auto* ticker = static_cast<CStkTicker*>(Model().GetItemData(row));
        if (ticker) {
            // The row's own ticker goes, found by its address: another ticker with the
            // same symbol stays, and no row is left showing a destroyed ticker.
            CSingleLock lock(m_pDoc->m_mutex);
            auto& tickers = m_pDoc->m_arrTickers;
            auto it = std::find_if(tickers.begin(), tickers.end(), [ticker](const auto& t) { return t.get() == ticker; });
            Model().DeleteItem(row);
            if (it != tickers.end()) {
                m_pDoc->SetModifiedFlag(TRUE);
                tickers.erase(it);
            }
        } else {
            Model().DeleteItem(row);
        }
    }
    InvalidateList();
}

void CTavrinView::OnUpdateSelected()
{
    if (Model().GetItemCount() == 0)
        return;
    std::vector<CStkTicker*> tickers;
    CStkTicker* ticker = nullptr;
    for (int row = GetSelectedTicker(ticker, -1); row != -1 && ticker; row = GetSelectedTicker(ticker, row))
        tickers.push_back(ticker);
    m_pFeed->UpdateSelected(tickers);
}

void CTavrinView::OnRefreshPrices()
{
    m_pFeed->BuildQuoteRequests();
}

void CTavrinView::OnStandardTicker(unsigned id)
{
    if (id == ID_STD_ADD_ALL) {
        for (unsigned each = ID_STD_COMPX; each <= ID_STD_WSX; ++each)
            OnStandardTicker(each);
        return;
    }
    if (id == ID_STD_REMOVE_ALL) {
        RemoveStandardTickers();
        return;
    }
    int position = StdIndexPosition(id);
    if (position < 0 || position >= static_cast<int>(m_pDoc->m_arrStdIndex.size()))
        return;
    CString symbol = m_pDoc->m_arrStdIndex[static_cast<std::size_t>(position)];
    if (m_pDoc->m_bUpperCase)
        symbol.MakeUpper();
    if (FindListedTicker(&symbol))
        return;
    auto ticker = std::make_unique<CStkTicker>(symbol.c_str());
    ticker->m_bIndex = TRUE;
    {
        CSingleLock lock(m_pDoc->m_mutex);
        m_pDoc->m_arrTickers.push_back(std::move(ticker));
    }
    OnRebuildList();
    m_pDoc->SetModifiedFlag(TRUE);
}

void CTavrinView::RemoveStandardTickers()
{
    bool removed = false;
    {
        CSingleLock lock(m_pDoc->m_mutex);
        auto& tickers = m_pDoc->m_arrTickers;
        for (auto it = tickers.begin(); it != tickers.end();) {
            if (!(*it)->m_bIndex) {
                ++it;
                continue;
            }
            Model().DeleteItem(Model().FindItemData(it->get()));
            it = tickers.erase(it);
            removed = true;
        }
    }
    if (removed)
        m_pDoc->SetModifiedFlag(TRUE);
}

void CTavrinView::OnViewStyle(int style)
{
    if (style == LVS_REPORT) {
        if (GetViewStyle() == LVS_REPORT && IsRowSelect())
            return;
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
    if (modifiers != Qt::NoModifier)
        return;
    if (key == Qt::Key_Insert)
        InsertPlaceholder(Model().GetItemCount());
    else if (key == Qt::Key_Delete && GetSelectedCount() > 0)
        OnDeleteTicker();
}

void CTavrinView::OnLButtonDblClk()
{
    // Kept from the list so that it never starts a label edit. The price alert dialog
    // it is meant to open does not exist in this program yet.
}

void CTavrinView::OnContextMenu(const QPoint& globalPos)
{
    if (m_fnContextMenu)
        m_fnContextMenu(globalPos);
}

void CTavrinView::OnColumnClick(int column)
{
    if (column < 0 || column >= kColumns)
        return;
    s_bSortAscending[column] = !s_bSortAscending[column];
    const bool ascending = s_bSortAscending[column];
    const CTavrinDoc& doc = *m_pDoc;
    Model().SortItems([&doc, column, ascending](void* a, void* b) {
        auto* first = static_cast<const CStkTicker*>(a);
        auto* second = static_cast<const CStkTicker*>(b);
        return ascending ? CompareRows(doc, first, second, column) : CompareRows(doc, second, first, column);
    });
}

int CTavrinView::CompareRows(const CTavrinDoc& doc, const CStkTicker* a, const CStkTicker* b, int column)
{
    if (!a || !b)
        return 0;
    auto price = [&doc](const CString& text) { return AtoF(doc.FractionToDecimal(text)); };
    switch (column) {
    case 0:
        return CompareNoCase(a->m_strSymbol, b->m_strSymbol);
    case 1:
        return Sign(price(a->m_strLast) - price(b->m_strLast));
    case 2:
        return Sign(price(a->m_strChange) - price(b->m_strChange));
    case 3: {
        long long difference = DigitsValue(a->m_strVolume) - DigitsValue(b->m_strVolume);
        return static_cast<int>(std::clamp<long long>(difference, INT_MIN, INT_MAX));
    }
    case 4:
        return Sign(price(a->m_strHigh) - price(b->m_strHigh));
    case 5:
        return Sign(AtoI(doc.FractionToDecimal(a->m_strLow)) - AtoI(doc.FractionToDecimal(b->m_strLow)));
    case 6:
        return CompareNoCase(a->m_strLastUpdated, b->m_strLastUpdated);
    default:
        return 0;
    }
}

void CTavrinView::OnSelectionChanged()
{
    if (m_fnCommandStateChanged)
        m_fnCommandStateChanged();
}

// --- automatic refresh -----------------------------------------------------------------

void CTavrinView::StartTimers()
{
    if (m_pDoc->m_nUpdateMode == 0 || m_pDoc->m_strMarketOpen.IsEmpty())
        return;
    m_updateTimer.start(ClampUpdateInterval(m_pDoc->m_nUpdateInterval));
    m_nUpdateTimer = kUpdateTimerId;
    m_clockTimer.start(1000);
    m_nClockTimer = kClockTimerId;
    m_pFeed->m_timeLastUpdate = CurrentTime();
}

void CTavrinView::StopTimer(unsigned& id)
{
    if (id == 0)
        return;
    if (id == kUpdateTimerId)
        m_updateTimer.stop();
    else if (id == kClockTimerId)
        m_clockTimer.stop();
    id = 0;
}

void CTavrinView::OnTimer(unsigned id)
{
    if (id != 0 && id == m_nUpdateTimer) {
        if (!m_pDoc->m_arrTickers.empty() && InUpdateWindow())
            m_pFeed->BuildQuoteRequests();
        return;
    }
    // The clock tick: while requests are outstanding the pane keeps the workers' texts.
    if (m_pFeed->m_nOutstanding != 0)
        return;
    CString text = ClockTickText(*m_pDoc, m_pDoc->m_arrTickers.size(), m_pFeed->m_timeLastUpdate, CurrentTime());
    SetUpdateText("%s", text.c_str());
}

BOOL CTavrinView::InUpdateWindow() const
{
    return ::InUpdateWindow(*m_pDoc, CurrentTime());
}

int CTavrinView::SecondsToNextUpdate() const
{
    return ::SecondsToNextUpdate(*m_pDoc, m_pFeed->m_timeLastUpdate, CurrentTime());
}
