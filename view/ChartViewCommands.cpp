// The chart commands of the quotes view: price, comparison and technical charts of the
// selected rows or of the whole portfolio, the technical chart dialog, the window on
// the chart folder and the folder in the file manager. The requests are built and
// queued by the charts' own code; the view gives it the selection and writes the
// technical chart pages that come back.

#include "view/TavrinView.h"

#include "charts/ChartCommands.h"
#include "charts/ChartFolder.h"
#include "charts/ui/ChartWindow.h"
#include "charts/SaveTechChartPage.h"
#include "charts/ui/TechChartDlg.h"
#include "platform/DisplayText.h"
#include "platform/MessageBox.h"
#include "platform/StatusText.h"
#include "resources/CommandIds.h"
#include "widgets/ViewHost.h"

namespace {
using View = CTavrinView;

const CCommandEntry<CTavrinView> kChartCommands[] = {
    { ID_GET_CHART, ID_GET_CHART, [](View& v, unsigned) { v.OnGetChart(); },
      [](const View& v, unsigned, CCmdUI& ui) { v.OnUpdateNeedSelection(ui); } },
    { ID_COMPARE_CHARTS, ID_COMPARE_CHARTS, [](View& v, unsigned) { v.OnCompareCharts(); },
      [](const View& v, unsigned, CCmdUI& ui) { v.OnUpdateCompareCharts(ui); } },
    { ID_REFRESH_GRAPHS, ID_REFRESH_GRAPHS, [](View& v, unsigned) { v.OnRefreshGraphs(); },
      [](const View& v, unsigned, CCmdUI& ui) { v.OnUpdateRefreshGraphs(ui); } },
    { ID_TECH_CHARTING, ID_TECH_CHARTING, [](View& v, unsigned) { v.OnTechnicalCharting(); }, nullptr },
    { ID_GET_SELECTED_TECH, ID_GET_SELECTED_TECH, [](View& v, unsigned) { v.OnGetSelectedTechCharts(); },
      [](const View& v, unsigned, CCmdUI& ui) { v.OnUpdateNeedSelection(ui); } },
    { ID_GET_ALL_TECH, ID_GET_ALL_TECH, [](View& v, unsigned) { v.OnGetAllTechCharts(); }, nullptr },
    { ID_SHOW_CHARTS, ID_SHOW_CHARTS, [](View& v, unsigned) { v.OnShowCharts(); }, nullptr },
    { ID_OPEN_CHART_FOLDER, ID_OPEN_CHART_FOLDER, [](View& v, unsigned) { v.OnOpenChartFolder(); }, nullptr },
};
}

CTavrinView::CCommandTable CTavrinView::ChartCommands()
{
    return kChartCommands;
}

CChartCommands CTavrinView::Charts()
{
    return CChartCommands(*m_pDoc, *m_pFeed);
}

void CTavrinView::OnUpdateCompareCharts(CCmdUI& ui) const
{
    ui.Enable(GetSelectedCount() > 1);
}

void CTavrinView::OnUpdateRefreshGraphs(CCmdUI& ui) const
{
    ui.Enable(Model().GetItemCount() > 0);
}

void CTavrinView::OnGetChart()
{
    Charts().GetChart(SelectedTickers());
}

void CTavrinView::OnCompareCharts()
{
    Charts().CompareCharts(SelectedTickers());
}

void CTavrinView::OnRefreshGraphs()
{
    Charts().RefreshGraphs();
}

void CTavrinView::RequestTechChart(CStkTicker* ticker)
{
    Charts().RequestTechChart(ticker);
}

void CTavrinView::OnGetSelectedTechCharts()
{
    Charts().GetSelectedTechCharts(SelectedTickers());
}

void CTavrinView::OnGetAllTechCharts()
{
    Charts().GetAllTechCharts();
}

void CTavrinView::OnTechnicalCharting()
{
    CStkTicker* first = nullptr;
    GetSelectedTicker(first, -1);
    const CString symbol = first ? first->m_strSymbol : CString();
    std::vector<CStkTicker*> tickers;
    for (const auto& ticker : m_pDoc->m_arrTickers)
        tickers.push_back(ticker.get());
    CTechChartDlg dialog(tickers, m_pDoc, symbol.c_str(), m_pHost ? m_pHost->Window() : window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The chart is asked for with the settings stored in the record: what the dialog
    // showed reaches the record only through Apply to Ticker.
    RequestTechChart(FindListedTicker(&dialog.m_strSymbol));
}

void CTavrinView::OnTechChartPage(const CString& symbol, const CString& page)
{
    const CTechPageResult result =
        SaveTechChartPage(*m_pDoc, symbol, page, [this](const CString& text) { return FindListedTicker(&text); });
    if (result.m_outcome == CTechPageResult::Written)
        OnChartWrittenTo(result.m_strFile);
    else if (result.m_outcome == CTechPageResult::WriteFailed)
        OnChartNotWritten(result.m_strFile, result.m_strFailure);
}

void CTavrinView::OnEmptyReply(const CReplyNote& note)
{
    if (!note.m_strChartFile.IsEmpty())
        OnChartWrittenTo(note.m_strChartFile);
    else if (!note.m_strFailedFile.IsEmpty())
        OnChartNotWritten(note.m_strFailedFile, note.m_strFailure);
}

void CTavrinView::OnChartWrittenTo(const CString& path)
{
    m_chartFailures.Forget(ToDisplayText(path));
    if (m_pChartWindow)
        m_pChartWindow->OnChartWritten();
}

void CTavrinView::OnChartNotWritten(const CString& path, const CString& failure)
{
    m_chartFailures.Add(ToDisplayText(path), ToDisplayText(failure), QDateTime::currentDateTime());
    // The countdown would replace the failure at the next tick: the pane keeps it until
    // the user's next command, with how many more failed meanwhile.
    ++m_nUnwrittenCharts;
    m_strHeldUpdateText = m_nUnwrittenCharts == 1 ? failure
                                                  : FormatString("%s (%d charts could not be written)", failure.c_str(),
                                                                 m_nUnwrittenCharts);
    SetUpdateText("%s", m_strHeldUpdateText.c_str());
    if (m_pChartWindow)
        m_pChartWindow->OnChartWritten();
}

void CTavrinView::OnShowCharts()
{
    if (!m_pChartWindow) {
        m_pChartWindow = new CChartWindow(*m_pDoc, &m_chartFailures, m_pHost ? m_pHost->Window() : window());
        m_pChartWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_pChartWindow->show();
    m_pChartWindow->raise();
    m_pChartWindow->activateWindow();
}

CChartWindow* CTavrinView::ChartWindow() const
{
    return m_pChartWindow;
}

void CTavrinView::OnOpenChartFolder()
{
    const QString folder = ChartFolder(*m_pDoc);
    CString error;
    if (!IsReadableChartFolder(folder, error)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OpenOnDesktop(folder);
}
