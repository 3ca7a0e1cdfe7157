// The chart commands of the quotes view: price, comparison and technical charts of the
// selected rows or of the whole portfolio, the technical chart dialog, the window on
// the chart folder and the folder in the file manager. The requests are built and
// queued by the charts' own code; the view gives it the selection, and this target
// writes the technical chart pages that come back.

#include "charts/ui/ChartViewCommands.h"

#include <QDateTime>

#include "charts/ChartFolder.h"
#include "charts/SaveTechChartPage.h"
#include "charts/ui/ChartWindow.h"
#include "charts/ui/TechChartDlg.h"
#include "document/TavrinDoc.h"
#include "platform/DisplayText.h"
#include "platform/MessageBox.h"
#include "platform/StatusText.h"
#include "quotes/InternetThread.h"
#include "resources/CommandIds.h"

namespace {
using Charts = CChartViewCommands;

const CCommandEntry<Charts> kChartCommands[] = {
    { ID_GET_CHART, ID_GET_CHART, [](Charts& c, unsigned) { c.OnGetChart(); },
      [](const Charts& c, unsigned, CCmdUI& ui) { c.OnUpdateNeedSelection(ui); } },
    { ID_COMPARE_CHARTS, ID_COMPARE_CHARTS, [](Charts& c, unsigned) { c.OnCompareCharts(); },
      [](const Charts& c, unsigned, CCmdUI& ui) { c.OnUpdateCompareCharts(ui); } },
    { ID_REFRESH_GRAPHS, ID_REFRESH_GRAPHS, [](Charts& c, unsigned) { c.OnRefreshGraphs(); },
      [](const Charts& c, unsigned, CCmdUI& ui) { c.OnUpdateRefreshGraphs(ui); } },
    { ID_TECH_CHARTING, ID_TECH_CHARTING, [](Charts& c, unsigned) { c.OnTechnicalCharting(); }, nullptr },
    { ID_GET_SELECTED_TECH, ID_GET_SELECTED_TECH, [](Charts& c, unsigned) { c.OnGetSelectedTechCharts(); },
      [](const Charts& c, unsigned, CCmdUI& ui) { c.OnUpdateNeedSelection(ui); } },
    { ID_GET_ALL_TECH, ID_GET_ALL_TECH, [](Charts& c, unsigned) { c.OnGetAllTechCharts(); }, nullptr },
    { ID_SHOW_CHARTS, ID_SHOW_CHARTS, [](Charts& c, unsigned) { c.OnShowCharts(); }, nullptr },
    { ID_OPEN_CHART_FOLDER, ID_OPEN_CHART_FOLDER, [](Charts& c, unsigned) { c.OnOpenChartFolder(); }, nullptr },
};
}

CChartViewCommands::CChartViewCommands(CTavrinDoc& doc, CQuoteFeed& feed, CChartListHost& list)
    : m_doc(doc)
    , m_feed(feed)
    , m_list(list)
{
    m_doc.AddListener(this);
}

CChartViewCommands::~CChartViewCommands()
{
    m_doc.RemoveListener(this);
}

bool CChartViewCommands::OnCmdMsg(unsigned id)
{
    return DispatchCommand<CChartViewCommands>(*this, kChartCommands, id);
}

bool CChartViewCommands::OnUpdateCmdUI(unsigned id, CCmdUI& ui) const
{
    return DispatchUpdate<CChartViewCommands>(*this, kChartCommands, id, ui);
}

void CChartViewCommands::OnUpdateNeedSelection(CCmdUI& ui) const
{
    ui.Enable(m_list.SelectedRowCount() > 0);
}

void CChartViewCommands::OnUpdateCompareCharts(CCmdUI& ui) const
{
    ui.Enable(m_list.SelectedRowCount() > 1);
}

void CChartViewCommands::OnUpdateRefreshGraphs(CCmdUI& ui) const
{
    ui.Enable(m_list.RowCount() > 0);
}

void CChartViewCommands::OnGetChart()
{
    Charts().GetChart(m_list.SelectedTickers());
}

void CChartViewCommands::OnCompareCharts()
{
    Charts().CompareCharts(m_list.SelectedTickers());
}

void CChartViewCommands::OnRefreshGraphs()
{
    Charts().RefreshGraphs();
}

void CChartViewCommands::RequestTechChart(CStkTicker* ticker)
{
    Charts().RequestTechChart(ticker);
}

void CChartViewCommands::OnGetSelectedTechCharts()
{
    Charts().GetSelectedTechCharts(m_list.SelectedTickers());
}

void CChartViewCommands::OnGetAllTechCharts()
{
    Charts().GetAllTechCharts();
}

void CChartViewCommands::OnTechnicalCharting()
{
    CStkTicker* first = m_list.FirstSelectedTicker();
    const CString symbol = first ? first->m_strSymbol : CString();
    std::vector<CStkTicker*> tickers;
    for (const auto& ticker : m_doc.m_arrTickers)
        tickers.push_back(ticker.get());
    CTechChartDlg dialog(tickers, &m_doc, symbol.c_str(), m_list.ChartParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The chart is asked for with the settings stored in the record: what the dialog
    // showed reaches the record only through Apply to Ticker.
    RequestTechChart(m_doc.FindTypedTicker(dialog.m_strSymbol));
}

void CChartViewCommands::OnTechChartPage(const CString& symbol, const CString& page)
{
    const CTechPageResult result =
        SaveTechChartPage(m_doc, symbol, page, [this](const CString& text) { return m_doc.FindTypedTicker(text); });
    if (result.m_outcome == CTechPageResult::Written)
        OnChartWrittenTo(result.m_strFile);
    else if (result.m_outcome == CTechPageResult::WriteFailed)
        OnChartNotWritten(result.m_strFile, result.m_strFailure);
}

void CChartViewCommands::OnEmptyReply(const CReplyNote& note)
{
    if (!note.m_strChartFile.IsEmpty())
        OnChartWrittenTo(note.m_strChartFile);
    else if (!note.m_strFailedFile.IsEmpty())
        OnChartNotWritten(note.m_strFailedFile, note.m_strFailure);
}

void CChartViewCommands::OnChartWrittenTo(const CString& path)
{
    m_chartFailures.Forget(ToDisplayText(path));
    if (m_pChartWindow)
        m_pChartWindow->OnChartWritten();
}

void CChartViewCommands::OnChartNotWritten(const CString& path, const CString& failure)
{
    m_chartFailures.Add(ToDisplayText(path), ToDisplayText(failure), QDateTime::currentDateTime());
    // The countdown would replace the failure at the next tick: the pane keeps it until
    // the user's next command, with how many more failed meanwhile.
    ++m_nUnwrittenCharts;
    m_list.HoldUpdateText(m_nUnwrittenCharts == 1 ? failure
                                                  : FormatString("%s (%d charts could not be written)", failure.c_str(),
                                                                 m_nUnwrittenCharts));
    if (m_pChartWindow)
        m_pChartWindow->OnChartWritten();
}

void CChartViewCommands::OnShowCharts()
{
    if (!m_pChartWindow) {
        m_pChartWindow = new CChartWindow(m_doc, &m_chartFailures, m_list.ChartParent());
        m_pChartWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_pChartWindow->show();
    m_pChartWindow->raise();
    m_pChartWindow->activateWindow();
}

CChartWindow* CChartViewCommands::ChartWindow() const
{
    return m_pChartWindow;
}

void CChartViewCommands::OnOpenChartFolder()
{
    const QString folder = ChartFolder(m_doc);
    CString error;
    if (!IsReadableChartFolder(folder, error)) {
        AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    OpenOnDesktop(folder);
}

void CChartViewCommands::OnTickersReset()
{
    m_chartFailures.Clear();
}
