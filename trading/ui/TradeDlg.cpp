/*
 * Records buys and sells for a ticker: the left list picks the ticker, whose quote fills the value
 * labels, and choosing Buy or Sell enables the date, price, shares and commission fields and the
 * Apply button. Control texts and the m_str members are kept in step by UpdateData, which runs
 * DoDataExchange in one direction; the handlers read the controls into the members, change
 * members, then write them back. The m_bShowing flag marks writes to the controls so the amount is
 * not recomputed from within them. Apply appends the trade to the document through AppendTrade.
 */
#include "trading/ui/TradeDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <optional>

#include "platform/DisplayText.h"
#include "platform/MessageBox.h"
#include "widgets/ScreenRoom.h"
#include "trading/ui/DialogItems.h"
#include "trading/ui/TickerListBox.h"
#include "trading/TradeDates.h"
#include "trading/ui/TradeDetailsDlg.h"
#include "trading/TradeEntry.h"
#include "trading/TradeList.h"

namespace {

// Builds any control that takes its text and parent in its constructor and gives it its template
// id.
template <class T>
T* MakeControl(QWidget* parent, int id, const QString& text)
{
    auto* control = new T(text, parent);
    SetControlId(control, id);
    return control;
}

// A label that shows a value: quotes come from the network, so their text is never
// read as markup.
QLabel* MakeValue(QWidget* parent, int id, const QString& text = {})
{
    QLabel* label = MakeControl<QLabel>(parent, id, text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Entry fields start disabled; OnBuySell enables them once a trade kind is picked.
QLineEdit* MakeEdit(QWidget* parent, int id)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setEnabled(false);
    return edit;
}

// One "Caption:" label with its field to the right, on the next row of the grid.
void AddRow(QGridLayout* grid, const char* caption, QWidget* field)
{
    const int row = grid->rowCount();
    // The caption label gets the field's parent, so it sits in the same group box as the field.
    grid->addWidget(new QLabel(QString::fromLatin1(caption), field->parentWidget()), row, 0);
    grid->addWidget(field, row, 1);
}

} // namespace

CTradeDlg::CTradeDlg(const std::vector<CStkTicker*>& tickers, CTavrinDoc* doc, QWidget* parent)
    : QDialog(parent)
    , m_arrTickersCopy(tickers)
    , m_pDoc(doc)
{
    // The controls must exist before OnInitDialog exchanges data with them.
    CreateControls();
    OnInitDialog();
}

void CTradeDlg::CreateControls()
{
    setObjectName(QStringLiteral("TradeDlg"));
    setWindowTitle(QStringLiteral("Trade"));

    auto* portfolio = new QLabel(QStringLiteral("Portfolio"), this);
    m_listTickers = new CTickerListBox(this);
    SetControlId(m_listTickers, IDC_TICKER_LIST);

    auto* quote = new QGroupBox(QStringLiteral("Current Quote:"), this);
    auto* quoteGrid = new QGridLayout(quote);
    m_labelLast = MakeValue(quote, IDC_LAST, QStringLiteral("Last"));
    m_labelChange = MakeValue(quote, IDC_CHANGE, QStringLiteral("Change"));
    m_labelVolume = MakeValue(quote, IDC_VOLUME, QStringLiteral("Volume"));
    m_labelHigh = MakeValue(quote, IDC_HIGH, QStringLiteral("Day High"));
    m_labelLow = MakeValue(quote, IDC_LOW, QStringLiteral("Day Low"));
    AddRow(quoteGrid, "Last:", m_labelLast);
    AddRow(quoteGrid, "Change:", m_labelChange);
    AddRow(quoteGrid, "Volume:", m_labelVolume);
    AddRow(quoteGrid, "Day High:", m_labelHigh);
    AddRow(quoteGrid, "Day Low:", m_labelLow);
    // Only the value column stretches, keeping the captions at their natural width.
    quoteGrid->setColumnStretch(1, 1);

    auto* trade = new QGroupBox(QStringLiteral("Buy/Sell:"), this);
    auto* tradeLayout = new QVBoxLayout(trade);
    auto* kinds = new QHBoxLayout;
    // The two buttons are one group (auto-exclusive under one parent); none is ticked
    // until the user picks one.
    m_radioBuy = MakeControl<QRadioButton>(trade, IDC_BUY, QStringLiteral("&Buy"));
    m_radioSell = MakeControl<QRadioButton>(trade, IDC_SELL, QStringLiteral("&Sell"));
    kinds->addWidget(m_radioBuy);
    kinds->addWidget(m_radioSell);
    kinds->addStretch();
    tradeLayout->addLayout(kinds);
    auto* fields = new QGridLayout;
    m_editDate = MakeEdit(trade, IDC_DATE);
    m_editPrice = MakeEdit(trade, IDC_PRICE);
    m_editShares = MakeEdit(trade, IDC_SHARES);
    m_editCommission = MakeEdit(trade, IDC_COMMISSION);
    m_labelAmount = MakeValue(trade, IDC_AMOUNT);
    AddRow(fields, "Date:", m_editDate);
    AddRow(fields, "Price:", m_editPrice);
    AddRow(fields, "Shares:", m_editShares);
    // "Commision:" is the template's own spelling, kept as users of the program know it.
    AddRow(fields, "Commision:", m_editCommission);
    AddRow(fields, "Amount:", m_labelAmount);
    tradeLayout->addLayout(fields);

    auto* ok = MakeControl<QPushButton>(this, IDOK, QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = MakeControl<QPushButton>(this, IDCANCEL, QStringLiteral("Cancel"));
    m_btnApply = MakeControl<QPushButton>(this, IDC_APPLY, QStringLiteral("&Apply"));
    // Apply stays disabled until Buy or Sell is chosen.
    m_btnApply->setEnabled(false);

    // The tickers on the left; quote, trade and buttons on the right.
    auto* layout = new QGridLayout(this);
    layout->addWidget(portfolio, 0, 0);
    // The ticker list spans the quote, trade and button rows.
    layout->addWidget(m_listTickers, 1, 0, 3, 1);
    layout->addWidget(quote, 1, 1);
    layout->addWidget(trade, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(m_btnApply);
    layout->addLayout(buttons, 3, 1);
    layout->setColumnStretch(1, 1);
    resize(FitToScreen(*this, DialogUnitsToPixels(*this, 266, 191)));

    connect(m_listTickers, &QListWidget::itemSelectionChanged, this, [this] { ShowSelectedTicker(); });
    connect(m_listTickers, &QListWidget::itemDoubleClicked, this, [this] { OnDblclkTickerList(); });
    connect(m_radioBuy, &QRadioButton::clicked, this, [this] { OnBuySell(); });
    connect(m_radioSell, &QRadioButton::clicked, this, [this] { OnBuySell(); });
    // Only price, shares and commission feed the amount; the date edit has no such connection.
    for (QLineEdit* edit : { m_editPrice, m_editShares, m_editCommission })
        connect(edit, &QLineEdit::textChanged, this, [this] {
            // UpdateData(FALSE) sets these texts itself with m_bShowing set, so the change it
            // makes does not start a ComputeAmount, which would read and write the controls again
            // in the middle of the exchange.
            if (!m_bShowing)
                ComputeAmount();
        });
    connect(m_btnApply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CTradeDlg::DoDataExchange(bool save)
{
    ExchangeText(save, *m_labelLast, m_strLast);
    ExchangeText(save, *m_labelChange, m_strChange);
    ExchangeText(save, *m_labelVolume, m_strVolume);
    ExchangeText(save, *m_labelHigh, m_strHigh);
    ExchangeText(save, *m_labelLow, m_strLow);
    ExchangeText(save, *m_editDate, m_strDate);
    ExchangeText(save, *m_editPrice, m_strPrice);
    ExchangeText(save, *m_editShares, m_strShares);
    ExchangeText(save, *m_editCommission, m_strCommission);
    // The quote labels and the amount label take part in the exchange both ways, like the edits.
    ExchangeText(save, *m_labelAmount, m_strAmount);
    if (save) {
        // 0 for a buy, 1 for a sell, -1 while neither is ticked.
        m_nBuySell = m_radioBuy->isChecked() ? 0 : (m_radioSell->isChecked() ? 1 : -1);
    } else {
        // Auto-exclusive buttons cannot all be cleared while exclusive.
        for (QRadioButton* button : { m_radioBuy, m_radioSell })
            button->setAutoExclusive(false);
        m_radioBuy->setChecked(m_nBuySell == 0);
        m_radioSell->setChecked(m_nBuySell == 1);
        for (QRadioButton* button : { m_radioBuy, m_radioSell })
            button->setAutoExclusive(true);
    }
}

void CTradeDlg::UpdateData(BOOL bSaveAndValidate)
{
    if (bSaveAndValidate) {
        // Reading changes no control text, so it needs no guard.
        DoDataExchange(true);
        return;
    }
    // The previous flag is restored rather than cleared, so a nested call keeps an outer guard in
    // place.
    const bool showing = m_bShowing;
    m_bShowing = true;
    DoDataExchange(false);
    m_bShowing = showing;
}

void CTradeDlg::OnInitDialog()
{
    // Shows the members' starting values before any ticker is added.
    UpdateData(FALSE);
    for (CStkTicker* ticker : m_arrTickersCopy)
        if (ticker)
            m_listTickers->AddTicker(ticker);
    if (m_arrTickersCopy.empty())
        return;
    {
        // Blocked so the first ticker is shown once, by the explicit call below.
        const QSignalBlocker quiet(m_listTickers);
        m_listTickers->SetCurSel(0);
    }
    ShowSelectedTicker();
}

void CTradeDlg::ShowSelectedTicker()
{
    if (CStkTicker* ticker = m_listTickers->SelectedTicker()) {
        // What was typed stays (only the price follows the ticker), also a date typed
        // since the last change of price, shares or commission.
        UpdateData(TRUE);
        m_strLast = ticker->m_strLast;
        m_strChange = ticker->m_strChange;
        m_strVolume = ticker->m_strVolume;
        m_strHigh = ticker->m_strHigh;
        m_strLow = ticker->m_strLow;
        // The price is reset to the new ticker's last price, overwriting any typed price.
        m_strPrice = m_strLast;
        UpdateData(FALSE);
        setWindowTitle(ToDisplayText(TradeCaption(*ticker)));
    }
    // Runs even when no ticker is selected, recomputing the amount once a kind has been chosen.
    if (m_nBuySell != -1)
        ComputeAmount();
}

void CTradeDlg::OnBuySell()
{
    // Reads the button just clicked into m_nBuySell, and keeps the typed shares and commission.
    UpdateData(TRUE);
    for (QWidget* field :
         std::initializer_list<QWidget*> { m_editDate, m_editPrice, m_editShares, m_editCommission, m_btnApply })
        field->setEnabled(true);
    // Each click on Buy or Sell resets the date to today's trade date and the price to the last
    // price.
    m_strDate = TodayTradeDate();
    m_strPrice = m_strLast;
    UpdateData(FALSE);
    ComputeAmount();
}

void CTradeDlg::ComputeAmount()
{
    UpdateData(TRUE);
    CTradeEntry entry;
    entry.m_strPrice = m_strPrice;
    entry.m_strShares = m_strShares;
    entry.m_strCommission = m_strCommission;
    entry.m_nBuySell = m_nBuySell;
    // Qualified to call the free ComputeAmount rather than this member. When it gives nothing, the
    // amount shown stays as it was.
    const std::optional<CString> amount = ::ComputeAmount(entry);
    if (!amount)
        return;
    m_strAmount = *amount;
    UpdateData(FALSE);
}

void CTradeDlg::OnApply()
{
    // Brings the amount in line with the fields before they are read into the entry.
    ComputeAmount();
    CStkTicker* ticker = m_listTickers->SelectedTicker();
    if (!ticker)
        return;
    UpdateData(TRUE);
    CTradeEntry entry;
    entry.m_strDate = m_strDate;
    entry.m_strPrice = m_strPrice;
    entry.m_strShares = m_strShares;
    entry.m_strCommission = m_strCommission;
    entry.m_strAmount = m_strAmount;
    entry.m_nBuySell = m_nBuySell;
    switch (AppendTrade(*m_pDoc, *ticker, entry)) {
    // A refused sell only shows the message; the fields stay as typed.
    case ETradeResult::SellRefused: AfxMessageBox(kSellTooManyMessage, MB_OK); break;
    case ETradeResult::Recorded:
        // The fields keep what was typed, so a second Apply records the same trade
        // again; only the caption follows, with the new shares on hand.
        setWindowTitle(ToDisplayText(TradeCaption(*ticker)));
        break;
    case ETradeResult::NoTradeKind: break;
    }
}

void CTradeDlg::OnDblclkTickerList()
{
    // A position in the sorted list: the details dialog sorts the same tickers the same way, so
    // this index selects the same ticker there.
    const int index = m_listTickers->GetCurSel();
    if (index < 0)
        return;
    CTradeDetailsDlg details(m_arrTickersCopy, m_pDoc, index, this);
    details.exec();
    // The details may have deleted trades or recorded new ones: the caption shows the
    // shares on hand they leave. The fields stay as typed.
    if (CStkTicker* ticker = m_listTickers->SelectedTicker())
        setWindowTitle(ToDisplayText(TradeCaption(*ticker)));
}
