/*
 * Hosts the pages in a tab widget and sends every page change through SetActivePage, so the open
 * page's OnKillActive can refuse it. m_nActivePage names the page the sheet has accepted as open.
 * A tab click is first turned back and then requested, and m_bSwitching keeps those programmatic
 * index changes out of OnTabChanged. OK reads only the open page before accept; Cancel rejects
 * without reading any page.
 */
#include "options/ui/OptionsSheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/MessageBox.h"
#include "widgets/DataExchange.h"
#include "options/ui/OptionsPages.h"

COptionsSheet::COptionsSheet(CTavrinDoc& doc, COptionValues& values, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("OptionsSheet"));
    // The sheet has no caption of its own.
    setWindowTitle(QString());
    m_pTabs = new QTabWidget(this);
    AddPage(new CGeneralOptions(values));
    AddPage(new CUPdates(values));
    AddPage(new CProxyDlg(values));
    AddPage(new CConfigAlertDlg(values, doc));
    AddPage(new CChartPrefDlg(values));
    m_pTabs->setCurrentIndex(0);
    // Connected after the pages are added and index 0 is set, so building the tabs is never taken
    // as a switch; m_nActivePage starts at 0 to match.
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanged(index); });

    auto* ok = SetControlId(new QPushButton(QStringLiteral("OK"), this), IDOK);
    m_pCancel = SetControlId(new QPushButton(QStringLiteral("Cancel"), this), IDCANCEL);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(m_pCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addLayout(buttons);
}

void COptionsSheet::AddPage(COptionsPage* page)
{
    page->SetSheet(this);
    // Pages go into m_pages and into the tabs in the same order, so a tab index is also an index
    // into m_pages.
    m_pages.push_back(page);
    m_pTabs->addTab(page, page->windowTitle());
}

bool COptionsSheet::SetActivePage(COptionsPage* page)
{
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found == m_pages.end())
        return false;
    const int index = static_cast<int>(found - m_pages.begin());
    // Asking for the page that is already open reads nothing and succeeds.
    if (index == m_nActivePage)
        return true;
    if (!GetActivePage()->OnKillActive())
        return false;
    m_bSwitching = true;
    m_pTabs->setCurrentIndex(index);
    m_bSwitching = false;
    m_nActivePage = index;
    return true;
}

void COptionsSheet::OnTabChanged(int index)
{
    if (m_bSwitching || index == m_nActivePage || index < 0)
        return;
    // The tab shows the chosen page already: back to the open one, which must be read
    // (and may refuse) before the chosen one opens.
    m_bSwitching = true;
    m_pTabs->setCurrentIndex(m_nActivePage);
    m_bSwitching = false;
    SetActivePage(GetPage(index));
}

void COptionsSheet::OnOK()
{
    if (GetActivePage()->OnKillActive())
        accept();
}
