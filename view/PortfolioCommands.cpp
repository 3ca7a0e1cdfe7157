// The portfolio commands of the quotes view: adding a stock or a fund by typing its
// symbol into a new row, deleting the selected rows, updating the selected rows' quotes,
// and adding or removing the standard index tickers.

#include "view/TavrinView.h"

#include <unordered_set>

#include "resources/CommandIds.h"
#include "view/ConfirmDeleteDlg.h"

namespace {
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
}

namespace {
const CCommandEntry<CTavrinView> kPortfolioCommands[] = {
    { ID_ADD_TICKER, ID_ADD_TICKER, [](CTavrinView& v, unsigned) { v.OnAddTicker(); }, nullptr },
    { ID_ADD_FUND, ID_ADD_FUND, [](CTavrinView& v, unsigned) { v.OnAddFund(); }, nullptr },
    { ID_DELETE_TICKER, ID_DELETE_TICKER, [](CTavrinView& v, unsigned) { v.OnDeleteTicker(); },
      [](const CTavrinView& v, unsigned, CCmdUI& ui) { v.OnUpdateNeedSelection(ui); } },
    { ID_UPDATE_SELECTED, ID_UPDATE_SELECTED, [](CTavrinView& v, unsigned) { v.OnUpdateSelected(); },
      [](const CTavrinView& v, unsigned, CCmdUI& ui) { v.OnUpdateNeedSelection(ui); } },
    { ID_STD_COMPX, ID_STD_REMOVE_ALL, [](CTavrinView& v, unsigned id) { v.OnStandardTicker(id); }, nullptr },
};
}

CTavrinView::CCommandTable CTavrinView::PortfolioCommands()
{
    return kPortfolioCommands;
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
        // The placeholder goes, and the new ticker keeps the place the user gave it.
        Model().DeleteItem(row);
        m_pDoc->InsertTicker(static_cast<std::size_t>(std::max(row, 0)), std::move(ticker));
    }
    m_bAddingFund = FALSE;
    OnSelectionChanged();
}

void CTavrinView::OnUpdateNeedSelection(CCmdUI& ui) const
{
    ui.Enable(GetSelectedCount() > 0);
}

CStkTicker* CTavrinView::FindListedTicker(const CString* text) const
{
    // The list shows the portfolio, so the document answers for it.
    return text ? m_pDoc->FindTypedTicker(*text) : nullptr;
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
    // Each selected row's own ticker goes, found by its address (another ticker with the
    // same symbol stays); the document announces it, and every row that shows it goes
    // with it. Selected placeholder rows, which show no ticker, go here.
    std::vector<char> placeholders(static_cast<std::size_t>(Model().GetItemCount()), 0);
    bool anyPlaceholder = false;
    std::unordered_set<const CStkTicker*> tickers;
    for (const int row : SelectedRows()) {
        if (auto* ticker = static_cast<const CStkTicker*>(Model().GetItemData(row))) {
            tickers.insert(ticker);
        } else {
            placeholders[static_cast<std::size_t>(row)] = 1;
            anyPlaceholder = true;
        }
    }
    if (anyPlaceholder) {
        Model().DeleteItemsIf(
            [&](const CListModel::CRow& row) { return placeholders[static_cast<std::size_t>(row.nPos)] != 0; });
        InvalidateList();
        ReportQuotesState();
    }
    m_pDoc->RemoveTickers(tickers);
}

void CTavrinView::OnUpdateSelected()
{
    if (Model().GetItemCount() == 0)
        return;
    m_pFeed->UpdateSelected(SelectedTickers());
}

void CTavrinView::OnRefreshPrices()
{
    // Nothing for an empty portfolio, even while a placeholder row is shown.
    if (!m_pDoc->m_arrTickers.empty())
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
    if (FindListedTicker(&symbol))
        return;
    if (m_pDoc->m_bUpperCase)
        symbol.MakeUpper();
    auto ticker = std::make_unique<CStkTicker>(symbol.c_str());
    ticker->m_bIndex = TRUE;
    m_pDoc->AddTicker(std::move(ticker));
}

void CTavrinView::RemoveStandardTickers()
{
    m_pDoc->RemoveStdIndexTickers();
}
