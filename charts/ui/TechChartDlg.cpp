/*
 * Edits the technical chart settings of tickers: a sorted list of the tickers that TechChartStocks
 * picks from those passed in, beside editable combo boxes, a log-scale box and a group of
 * indicator radio buttons. Member strings, an indicator number and a log-scale flag sit between
 * the controls and the ticker. OnSelChangeTickers copies the selected ticker's settings into the
 * members under the document's mutex, and DoDataExchange(false) shows them. DoDataExchange(true)
 * reads the controls back into the members before EnableIndicatorCombos, ApplyToTicker and accept
 * use them. Apply to Ticker stores the settings on the selected ticker; Create Chart only saves
 * them into the members and closes.
 */
#include "charts/ui/TechChartDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "charts/TechChartSettings.h"
#include "document/TavrinDoc.h"
#include "platform/DisplayText.h"
#include "platform/MessageBox.h"
#include "widgets/DialogControls.h"
#include "widgets/ScreenRoom.h"

namespace {
// Spelled as the program has always shown it; users' notes and guides name it so.
const char* const kCaption = "Techincal Charting";
// These are the entries each combo offers; ShowText matches stored texts against them by their
// beginning.
const char* const kChartTypes[] = { "Bar", "Line", "Candle" };
const char* const kMovingAverages[] = { "None", "10 day", "20 day", "50 day", "100 day", "200 day" };
const char* const kTimeHorizons[] = { "1 month", "3 months", "12 months", "18 months", "24 months" };
const char* const kStoParameters[] = { "15-1-5-5", "13-5-7-7" };
const char* const kRsiParameters[] = { "14" };
const char* const kMacdParameters[] = { "12-25-9", "8-17-9" };
const char* const kRocParameters[] = { "16-8", "3-15" };

// The radio buttons in their order: the position is the indicator's value.
const struct {
    int id;
    const char* text;
} kIndicatorButtons[] = {
    { CTechChartDlg::IDC_VOLUME, "&Volume" },
    { CTechChartDlg::IDC_ON_BALANCE_VOLUME, "&On Balance Volume" },
    { CTechChartDlg::IDC_STOCHASTICS, "&Stochastics" },
    { CTechChartDlg::IDC_RSI, "&Wilder's Relative Strength Index:" },
    { CTechChartDlg::IDC_MACD, "&MACD" },
    { CTechChartDlg::IDC_RATE_OF_CHANGE, "&Price Rate of Change" },
};

// Editable, so a stored text that no entry begins with can still be shown and read back; NoInsert
// keeps typed texts out of the entries.
template <size_t N>
QComboBox* MakeCombo(QWidget* parent, int id, const char* const (&entries)[N])
{
    auto* box = new QComboBox(parent);
    SetControlId(box, id);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const char* entry : entries)
        box->addItem(QString::fromLatin1(entry));
    return box;
}
}

// doc is used without a null check whenever a ticker is selected or applied, so it must be
// non-null then.
CTechChartDlg::CTechChartDlg(const std::vector<CStkTicker*>& tickers, CTavrinDoc* doc, const char* symbol,
                             QWidget* parent)
    : QDialog(parent)
    , m_arrTickersCopy(tickers)
    , m_pDoc(doc)
    , m_strSymbol(symbol)
{
    SetControlId(this, IDD);
    setWindowTitle(QString::fromLatin1(kCaption));
    // The controls must exist before OnInitDialog fills and selects them.
    BuildControls();
    OnInitDialog();
}

CTechChartDlg::~CTechChartDlg() = default;

void CTechChartDlg::BuildControls()
{
    m_pTickers = new QListWidget(this);
    SetControlId(m_pTickers, IDC_TICKER_LIST);
    m_pTickers->setSelectionMode(QAbstractItemView::SingleSelection);

    m_pChartType = MakeCombo(this, IDC_CHART_TYPE, kChartTypes);
    m_pMovAvg[0] = MakeCombo(this, IDC_MOV_AVG1, kMovingAverages);
    m_pMovAvg[1] = MakeCombo(this, IDC_MOV_AVG2, kMovingAverages);
    m_pMovAvg[2] = MakeCombo(this, IDC_MOV_AVG3, kMovingAverages);
    m_pTimeHorizon = MakeCombo(this, IDC_TIME_HORIZON, kTimeHorizons);
    m_pLogScale = new QCheckBox(QStringLiteral("&Logarithmic price scale"), this);
    SetControlId(m_pLogScale, IDC_LOG_SCALE);
    m_pSto = MakeCombo(this, IDC_STO_PARAMETERS, kStoParameters);
    m_pRsi = MakeCombo(this, IDC_RSI_PARAMETERS, kRsiParameters);
    m_pMacd = MakeCombo(this, IDC_MACD_PARAMETERS, kMacdParameters);
    m_pRoc = MakeCombo(this, IDC_ROC_PARAMETERS, kRocParameters);

    auto* general = new QGroupBox(QStringLiteral("General Parameters:"), this);
    auto* generalGrid = new QGridLayout(general);
    generalGrid->addWidget(new QLabel(QStringLiteral("Chart Type:"), general), 0, 0);
    generalGrid->addWidget(m_pChartType, 0, 1);
    generalGrid->addWidget(new QLabel(QStringLiteral("Exponential Mov. Avg:"), general), 1, 0);
    for (int i = 0; i < 3; ++i)
        generalGrid->addWidget(m_pMovAvg[i], 1, 1 + i);
    generalGrid->addWidget(new QLabel(QStringLiteral("Time Horizon:"), general), 2, 0);
    generalGrid->addWidget(m_pTimeHorizon, 2, 1);
    generalGrid->addWidget(m_pLogScale, 3, 0, 1, 4);

    auto* indicators = new QGroupBox(QStringLiteral("Indicators:"), this);
    auto* indicatorGrid = new QGridLayout(indicators);
    m_pIndicators = new QButtonGroup(this);
    // Lined up with kIndicatorButtons; Volume and On Balance Volume have no parameter box.
    QComboBox* parameters[] = { nullptr, nullptr, m_pSto, m_pRsi, m_pMacd, m_pRoc };
    for (int i = 0; i < 6; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(kIndicatorButtons[i].text), indicators);
        SetControlId(button, kIndicatorButtons[i].id);
        // The group id is the position i, which is what m_nIndicator holds: checkedId gives it and
        // button(m_nIndicator) finds it.
        m_pIndicators->addButton(button, i);
        indicatorGrid->addWidget(button, i, 0);
        if (parameters[i])
            indicatorGrid->addWidget(parameters[i], i, 1);
    }
    // Clicking an indicator reads all the controls back, then enables that indicator's parameter
    // box.
    connect(m_pIndicators, &QButtonGroup::buttonClicked, this, [this] { EnableIndicatorCombos(); });

    auto* create = new QPushButton(QStringLiteral("Create Chart"), this);
    SetControlId(create, IDOK);
    create->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, IDCANCEL);
    auto* apply = new QPushButton(QStringLiteral("&Apply to Ticker"), this);
    SetControlId(apply, IDC_APPLY_TO_TICKER);
    // Goes through the overridden accept, which saves the controls into the members first.
    connect(create, &QPushButton::clicked, this, &CTechChartDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CTechChartDlg::reject);
    connect(apply, &QPushButton::clicked, this, [this] { ApplyToTicker(); });

    auto* settings = new QVBoxLayout;
    settings->addWidget(general);
    settings->addWidget(indicators);
    settings->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_pTickers, 1);
    top->addLayout(settings, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(create);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // The template's size, or more for the texts, as far as the screen has room.
    resize(FitToScreen(*this, DialogUnitsToPixels(*this, 341, 218).expandedTo(sizeHint())));
}

QWidget* CTechChartDlg::GetDlgItem(int id) const
{
    // The leading :: calls the free function, not this member.
    return ::GetDlgItem(this, id);
}

void CTechChartDlg::OnInitDialog()
{
    // Shows the members' starting values, which are what the controls keep when no ticker ends up
    // selected.
    DoDataExchange(false);
    // The list sorts its entries in the system's case-insensitive order.
    m_arrListed = TechChartStocks(m_arrTickersCopy);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so symbols equal apart from case keep the order TechChartStocks gave them.
    std::stable_sort(m_arrListed.begin(), m_arrListed.end(), [&collator](const CStkTicker* a, const CStkTicker* b) {
        return collator.compare(ToDisplayText(a->m_strSymbol), ToDisplayText(b->m_strSymbol)) < 0;
    });
    // The stored symbols, in the list's order, for the beginning-of-text match below.
    std::vector<CString> symbols;
    for (const CStkTicker* ticker : m_arrListed) {
        m_pTickers->addItem(ToDisplayText(ticker->m_strSymbol));
        symbols.push_back(ticker->m_strSymbol);
    }
    // Connected after the list is filled, so adding the items triggers nothing.
    connect(m_pTickers, &QListWidget::itemSelectionChanged, this, [this] { OnSelChangeTickers(); });

    if (m_arrTickersCopy.empty())
        return;
    // An empty symbol picks the first row; otherwise the first listed symbol that begins with it.
    // A result outside the list, such as -1 when nothing matches, selects nothing, and
    // OnSelChangeTickers then returns at once.
    const int entry = m_strSymbol.IsEmpty() ? 0 : FirstEntryBeginningWith(symbols, m_strSymbol);
    if (entry >= 0 && entry < m_pTickers->count()) {
        // Blocked so that OnSelChangeTickers runs once, from the explicit call below, rather than
        // twice.
        const QSignalBlocker quiet(m_pTickers);
        m_pTickers->setCurrentRow(entry);
    }
    OnSelChangeTickers();
}

CStkTicker* CTechChartDlg::SelectedTicker() const
{
    const QList<QListWidgetItem*> selected = m_pTickers->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const int row = m_pTickers->row(selected.front());
    // The list's rows were added in m_arrListed's order, so a row indexes it directly.
    return row >= 0 && row < static_cast<int>(m_arrListed.size()) ? m_arrListed[static_cast<size_t>(row)] : nullptr;
}

void CTechChartDlg::OnSelChangeTickers()
{
    CStkTicker* ticker = SelectedTicker();
    if (!ticker)
        return;
    m_strSymbol = ticker->m_strSymbol;
    setWindowTitle(ToDisplayText("Chart Details for " + m_strSymbol));
    {
        // Held only while the settings are copied into members; the controls are filled after the
        // lock is released.
        CSingleLock lock(m_pDoc->m_mutex);
        const CTechChartInf& chart = ticker->m_techChart;
        m_strChartType = chart.m_strChartType;
        m_strMovAvg1 = chart.m_strMovAvg1;
        m_strMovAvg2 = chart.m_strMovAvg2;
        m_strMovAvg3 = chart.m_strMovAvg3;
        m_strMacd = chart.m_strMacd;
        m_strRoc = chart.m_strRoc;
        m_strRsi = chart.m_strRsi;
        m_strSto = chart.m_strSto;
        m_strTimeHorizon = chart.m_strTimeHorizon;
        m_nIndicator = chart.m_nIndicator;
        m_bLogScale = chart.m_bLogScale;
    }
    // EnableIndicatorCombos reads the controls straight back, so a prefix shown as a full entry
    // becomes the member's value; for example, a stored "1" becomes "1 month".
    DoDataExchange(false);
    EnableIndicatorCombos();
}

void CTechChartDlg::ShowText(QComboBox* box, const CString& text)
{
    // A text selects the first entry that begins with it, so a stored "1" shows, and
    // is read back, as "1 month"; text no entry begins with stays as typed.
    std::vector<CString> entries;
    for (int i = 0; i < box->count(); ++i)
        entries.push_back(FromDisplayText(box->itemText(i)));
    // With entries "1 month", "3 months" and "12 months", the text "1" gives index 0, the first
    // entry beginning with it. The text "6" gives -1, which clears the selection, and the edit
    // text then shows "6".
    const int entry = FirstEntryBeginningWith(entries, text);
    box->setCurrentIndex(entry);
    if (entry < 0)
        box->setEditText(ToDisplayText(text));
}

CString CTechChartDlg::ReadText(const QComboBox* box) const
{
    // For an editable combo this is the edit text, so a typed value is read as typed.
    return FromDisplayText(box->currentText());
}

void CTechChartDlg::DoDataExchange(bool save)
{
    struct {
        QComboBox* box;
        CString* member;
    } const texts[] = {
        { m_pChartType, &m_strChartType },
        { m_pMovAvg[0], &m_strMovAvg1 },
        { m_pMovAvg[1], &m_strMovAvg2 },
        { m_pMovAvg[2], &m_strMovAvg3 },
        { m_pTimeHorizon, &m_strTimeHorizon },
        { m_pSto, &m_strSto },
        { m_pRsi, &m_strRsi },
        { m_pMacd, &m_strMacd },
        { m_pRoc, &m_strRoc },
    };
    if (save) {
        for (const auto& text : texts)
            *text.member = ReadText(text.box);
        m_nIndicator = m_pIndicators->checkedId(); // -1 when none is ticked
        m_bLogScale = m_pLogScale->isChecked() ? TRUE : FALSE;
        return;
    }
    for (const auto& text : texts)
        ShowText(text.box, *text.member);
    // button() gives null for -1 or for an id no button has, which leads to the branch that
    // unticks every button.
    if (QAbstractButton* button = m_pIndicators->button(m_nIndicator)) {
        button->setChecked(true);
    } else {
        // No indicator (or one no button stands for): none is ticked.
        m_pIndicators->setExclusive(false);
        for (QAbstractButton* each : m_pIndicators->buttons())
            each->setChecked(false);
        m_pIndicators->setExclusive(true);
    }
    m_pLogScale->setChecked(m_bLogScale != FALSE);
}

void CTechChartDlg::EnableIndicatorCombos()
{
    // Reads the controls first, so m_nIndicator matches the clicked button; the combo texts are
    // saved into the members as well.
    DoDataExchange(true);
    const EIndicatorBox box = IndicatorBoxToEnable(m_nIndicator);
    if (box == EIndicatorBox::LeaveAsTheyAre)
        return;
    // Exactly one of the four boxes is enabled when the result names it; a result naming none of
    // them disables all four.
    m_pSto->setEnabled(box == EIndicatorBox::Stochastics);
    m_pRsi->setEnabled(box == EIndicatorBox::Rsi);
    m_pMacd->setEnabled(box == EIndicatorBox::Macd);
    m_pRoc->setEnabled(box == EIndicatorBox::RateOfChange);
}

void CTechChartDlg::ApplyToTicker()
{
    // The controls are saved into the members even when no ticker is selected and nothing is
    // stored.
    DoDataExchange(true);
    CStkTicker* ticker = SelectedTicker();
    if (!ticker)
        return;
    CTechChartInf settings;
    settings.m_strChartType = m_strChartType;
    settings.m_strMovAvg1 = m_strMovAvg1;
    settings.m_strMovAvg2 = m_strMovAvg2;
    settings.m_strMovAvg3 = m_strMovAvg3;
    settings.m_strMacd = m_strMacd;
    settings.m_strRoc = m_strRoc;
    settings.m_strRsi = m_strRsi;
    settings.m_strSto = m_strSto;
    settings.m_strTimeHorizon = m_strTimeHorizon;
    settings.m_nIndicator = m_nIndicator;
    settings.m_bLogScale = m_bLogScale;
    // Stores the settings gathered from the controls on the selected ticker through the document.
    ApplyTechChartSettings(*m_pDoc, *ticker, settings);
}

void CTechChartDlg::accept()
{
    // Cancel goes to reject, which skips this, so after Cancel the members hold what the last
    // exchange left.
    DoDataExchange(true);
    QDialog::accept();
}
