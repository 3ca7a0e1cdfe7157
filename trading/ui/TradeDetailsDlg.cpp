/*
 * Shows a portfolio's tickers and the trades of the selected one, with the position's value
 * beneath. Both constructors build the widgets and then fill them; from then on each change of
 * ticker selection, trade deletion or return from the Trade dialog goes through
 * ShowSelectedTicker, which sorts the trades, computes gains, refills the rows and resets the
 * value line and caption.
 */
#include "trading/ui/TradeDetailsDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/DisplayText.h"
#include "platform/MessageBox.h"
#include "widgets/ScreenRoom.h"
#include "trading/ui/DialogItems.h"
#include "trading/ui/TickerListBox.h"
#include "trading/ui/TradeDlg.h"
#include "trading/TradeGains.h"
#include "trading/TradeList.h"
#include "trading/ui/TradeListCtrl.h"
#include "trading/Valuation.h"

CTradeDetailsDlg::CTradeDetailsDlg(const std::vector<CStkTicker*>& tickers, CTavrinDoc* doc, const CString& symbol,
                                   QWidget* parent)
    : QDialog(parent)
    , m_arrTickersCopy(tickers)
    , m_nInitialIndex(-1)
    , m_strInitialSymbol(symbol)
    , m_pDoc(doc)
{
    // The controls must exist before OnInitDialog fills them.
    CreateControls();
    OnInitDialog();
}

CTradeDetailsDlg::CTradeDetailsDlg(const std::vector<CStkTicker*>& tickers, CTavrinDoc* doc, int index, QWidget* parent)
    : QDialog(parent)
    , m_arrTickersCopy(tickers)
    , m_nInitialIndex(index)
    , m_pDoc(doc)
{
    CreateControls();
    OnInitDialog();
}

void CTradeDetailsDlg::CreateControls()
{
    setObjectName(QStringLiteral("TradeDetailsDlg"));
    setWindowTitle(QStringLiteral("Trade Details"));

    m_listTickers = new CTickerListBox(this);
    SetControlId(m_listTickers, IDC_TICKER_LIST);
    m_listTrades = new CTradeListCtrl(this);
    SetControlId(m_listTrades, IDC_TRADE_LIST);
    auto* done = new QPushButton(QStringLiteral("&Done"), this);
    SetControlId(done, IDOK);
    done->setDefault(true);
    auto* buySell = new QPushButton(QStringLiteral("&Buy/Sell"), this);
    SetControlId(buySell, IDC_BUY_SELL);

    // The tickers with the buttons beside them, the trades below across the width.
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_listTickers, 0, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(done);
    buttons->addWidget(buySell);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 1);
    layout->addWidget(m_listTrades, 1, 0, 1, 2);
    m_positionValue = new QLabel(this);
    SetControlId(m_positionValue, IDC_POSITION_VALUE);
    layout->addWidget(m_positionValue, 2, 0, 1, 2);
    layout->setRowStretch(0, 1);
    layout->setRowStretch(1, 3);
    resize(FitToScreen(*this, DialogUnitsToPixels(*this, 334, 197)));

    // Any selection change, by mouse or keyboard, shows the trades of the newly selected ticker.
    connect(m_listTickers, &QListWidget::itemSelectionChanged, this, [this] { ShowSelectedTicker(); });
    connect(m_listTickers, &QListWidget::itemDoubleClicked, this, [this] { OnBuySell(); });
    connect(buySell, &QPushButton::clicked, this, [this] { OnBuySell(); });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    // The trade list reports key presses through this callback rather than a signal.
    m_listTrades->m_onKeyDown = [this](int key) { OnTradeListKeyDown(key); };
}

void CTradeDetailsDlg::OnInitDialog()
{
    // Null records get no entry; the list sorts the rest by symbol.
    for (CStkTicker* ticker : m_arrTickersCopy)
        if (ticker)
            m_listTickers->AddTicker(ticker);
    for (const CTradeColumn& column : kTradeColumns)
        m_listTrades->InsertColumn(column);
    // With no records there is nothing to select; the trade list keeps its columns and no rows.
    if (m_arrTickersCopy.empty())
        return;
    int index = m_nInitialIndex;
    if (index == -1) {
        // A symbol that matches no entry, or none given, falls back to the first entry. A given
        // index past the end makes SetCurSel select nothing, and then nothing is shown.
        index = m_strInitialSymbol.IsEmpty() ? -1 : m_listTickers->FindString(m_strInitialSymbol);
        if (index == -1)
            index = 0;
    }
    {
        // Blocked so the selection signal does not show the ticker here as well as in the explicit
        // call below, which also runs when the selection did not change.
        const QSignalBlocker quiet(m_listTickers);
        m_listTickers->SetCurSel(index);
    }
    ShowSelectedTicker();
}

void CTradeDetailsDlg::ShowSelectedTicker()
{
    CStkTicker* ticker = m_listTickers->SelectedTicker();
    if (!ticker)
        return;
    // Sorting and gains come first, because the rows and the caption read what they leave.
    SortAndComputeGains(*ticker);
    FillTradeList(*ticker);
    ShowPositionValue(*ticker);
    setWindowTitle(ToDisplayText(TradeDetailsCaption(*ticker)));
}

void CTradeDetailsDlg::ShowPositionValue(const CStkTicker& ticker)
{
    const CPositionValue value = ValuePosition(ticker);
    QString text;
    if (value.nShares == 0)
        text = QStringLiteral("No shares on hand");
    else if (!value.marketValue)
        text = QStringLiteral("Cost: %1    Market value: no last price yet").arg(ToDisplayText(MoneyText(value.cost)));
    else
        text = QStringLiteral("Market value: %1    Cost: %2    Unrealized gain: %3")
                   .arg(ToDisplayText(MoneyText(*value.marketValue)), ToDisplayText(MoneyText(value.cost)),
                        ToDisplayText(MoneyText(*value.unrealizedGain)));
    m_positionValue->setText(text);
}

void CTradeDetailsDlg::FillTradeList(CStkTicker& ticker)
{
    // Cleared first so rows of deleted trades do not stay; each row keeps its trade pointer as its
    // data.
    m_listTrades->clear();
    for (const auto& trade : ticker.m_arrTrades)
        if (trade)
            m_listTrades->InsertRow(TradeRowCells(*trade), trade.get());
}

void CTradeDetailsDlg::OnTradeListKeyDown(int key)
{
    // Insert opens the Trade dialog; any other key passed here removes the selected trades.
    if (key == Qt::Key_Insert) {
        OnBuySell();
        return;
    }
    const std::vector<const CTradeInf*> trades = m_listTrades->SelectedTrades();
    CStkTicker* ticker = m_listTickers->SelectedTicker();
    if (trades.empty() || !ticker)
        return;
    // Shown again so the gains and shares on hand follow the remaining trades.
    RemoveTrades(*m_pDoc, *ticker, trades);
    ShowSelectedTicker();
}

void CTradeDetailsDlg::OnBuySell()
{
    CStkTicker* ticker = m_listTickers->SelectedTicker();
    if (!ticker)
        return;
    // Only the selected ticker is passed, so the Trade dialog's list holds just that one.
    CTradeDlg trade({ ticker }, m_pDoc, this);
    trade.exec();
    // Shown again however the dialog ended: a trade applied before Cancel is recorded
    // too, and the rows must not keep trades that were deleted meanwhile.
    ShowSelectedTicker();
}
