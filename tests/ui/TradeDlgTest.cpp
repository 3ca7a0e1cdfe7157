// The Trade dialog driven with clicks and typing: its start, the amount as the user
// types, Buy and Sell proposing today's date and the last price, Apply with the check
// against the shares on hand, OK and Cancel recording nothing, and the double click
// that opens the trade details.

#include "tests/ui/TradeDlgFixture.h"

#include <QPushButton>
#include <QRadioButton>

#include "trading/ui/TradeDlg.h"

namespace {

class TradeDlgTest : public TradeDlgFixture {
protected:
    // Template ids of the Trade dialog's controls; the quote labels are used by number in the
    // first test.
    enum : int {
        kList = 1025,
        kBuy = 1034,
        kSell = 1035,
        kDate = 1031,
        kPrice = 1032,
        kShares = 1026,
        kCommission = 1027,
        kAmount = 1033,
        kApply = 1036
    };
};

TEST_F(TradeDlgTest, StartsOnTheFirstSortedTickerWithTheFieldsDisabledUntilBuyOrSell)
{
    AddTicker("ibm", "100");
    AddTicker("MSFT", "80 1/2");
    AddTicker("AAPL", "25 3/4")->m_nSharesOnHand = 40;
    std::vector<CStkTicker*> tickers = Tickers();
    // The null pointer among the tickers gets no entry: only three appear.
    tickers.insert(tickers.begin() + 1, nullptr);
    CTradeDlg dialog(tickers, &m_doc);
    dialog.show();

    // Sorted ignoring case, so AAPL comes first and is selected; its preset 40 shares appear in
    // the caption.
    EXPECT_EQ(Entries(dialog), (std::vector<std::string> { "AAPL", "ibm", "MSFT" }));
    EXPECT_EQ(SelectedEntry(dialog), "AAPL");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade  AAPL - Shares on Hand: 40"));
    const std::vector<std::pair<int, const char*>> quote = {
        { 1003, "25 3/4" }, { 1004, "+1/4" }, { 1007, "12,345" }, { 1030, "13" }, { 1029, "11" }, { kAmount, "" },
    };
    for (const auto& [id, text] : quote)
        EXPECT_EQ(Text(dialog, id), text) << id;
    EXPECT_FALSE(Item<QRadioButton>(dialog, kBuy)->isChecked());
    EXPECT_FALSE(Item<QRadioButton>(dialog, kSell)->isChecked());
    // m_nBuySell stays −1 until a radio button is chosen, then becomes 0 for Buy and 1 for Sell.
    EXPECT_EQ(dialog.m_nBuySell, -1);
    for (int id : { kDate, kPrice, kShares, kCommission, kApply })
        EXPECT_FALSE(Item<QWidget>(dialog, id)->isEnabled()) << id;
    // Typing into a disabled field does nothing.
    Type(dialog, kShares, "10");
    EXPECT_EQ(Text(dialog, kShares), "");

    // Buy enables the fields and proposes the clock's date and the last price; Amount stays empty
    // because no shares are typed yet.
    Click(dialog, kBuy);
    EXPECT_EQ(dialog.m_nBuySell, 0);
    for (int id : { kDate, kPrice, kShares, kCommission, kApply })
        EXPECT_TRUE(Item<QWidget>(dialog, id)->isEnabled()) << id;
    EXPECT_EQ(Text(dialog, kDate), "05/14/97");
    EXPECT_EQ(Text(dialog, kPrice), "25 3/4");
    EXPECT_EQ(Text(dialog, kAmount), "");
    // Choosing Buy alone records no trade.
    EXPECT_TRUE(m_doc.m_arrTickers[2]->m_arrTrades.empty());
}

// One typed trade and the Amount expected from it; the commission is added on a buy and subtracted
// on a sell.
struct CAmountCase {
    int kind; // the radio button's id
    const char* price;
    const char* shares;
    const char* commission;
    const char* amount;
};

TEST_F(TradeDlgTest, AmountFollowsWhatIsTyped)
{
    // 12.5 × 100 + 10 = 1260 and 20 × 50 − 9.95 = 990.05; 0.333 × 3 = 0.999 shows as $0.99, not
    // $1.00.
    const CAmountCase cases[] = {
        { kBuy, "12 1/2", "100", "10", "$1260.00" },
        { kSell, "20", "50", "9.95", "$990.05" },
        // The commission is not read as a fraction: "9 1/2" counts as 9.
        { kSell, "20", "50", "9 1/2", "$991.00" },
        { kBuy, "0.333", "3", "", "$0.99" },
    };
    for (const CAmountCase& c : cases) {
        SCOPED_TRACE(c.price);
        // Each case gets a new ticker and dialog, so no typing carries over.
        CTradeDlg dialog({ AddTicker("IBM") }, &m_doc);
        dialog.show();
        Click(dialog, c.kind);
        Type(dialog, kPrice, c.price);
        Type(dialog, kShares, c.shares);
        Type(dialog, kCommission, c.commission);
        EXPECT_EQ(Text(dialog, kAmount), c.amount);
    }
}

TEST_F(TradeDlgTest, AmountStaysAsItWasWhileSharesOrPriceAreEmpty)
{
    // 5 × 10 = 50. While the shares or the price are empty, the last amount stays; once both are
    // filled, 7 × 2 = 14.
    CTradeDlg dialog({ AddTicker("IBM", "10") }, &m_doc);
    dialog.show();
    Click(dialog, kBuy);
    Type(dialog, kShares, "5");
    EXPECT_EQ(Text(dialog, kAmount), "$50.00");
    Type(dialog, kShares, "");
    EXPECT_EQ(Text(dialog, kAmount), "$50.00");
    Type(dialog, kPrice, "");
    Type(dialog, kShares, "7");
    EXPECT_EQ(Text(dialog, kAmount), "$50.00");
    Type(dialog, kPrice, "2");
    EXPECT_EQ(Text(dialog, kAmount), "$14.00");
}

TEST_F(TradeDlgTest, SellResetsTheDateAndPriceAndKeepsTheShares)
{
    CTradeDlg dialog({ AddTicker("IBM", "12 1/4") }, &m_doc);
    dialog.show();
    Click(dialog, kBuy);
    Type(dialog, kDate, "01/02/99");
    Type(dialog, kPrice, "99");
    Type(dialog, kShares, "10");
    EXPECT_EQ(Text(dialog, kAmount), "$990.00");

    // Sell restores the clock's date and the last price, 12 1/4, and keeps the 10 shares: 12.25 ×
    // 10 = 122.50.
    Click(dialog, kSell);
    EXPECT_EQ(dialog.m_nBuySell, 1);
    EXPECT_EQ(Text(dialog, kDate), "05/14/97");
    EXPECT_EQ(Text(dialog, kPrice), "12 1/4");
    EXPECT_EQ(Text(dialog, kShares), "10");
    EXPECT_EQ(Text(dialog, kAmount), "$122.50");
}

TEST_F(TradeDlgTest, ChangingTheTickerTakesItsPriceAndKeepsWhatElseWasTyped)
{
    AddTicker("IBM", "10");
    AddTicker("MSFT", "20")->m_nSharesOnHand = 7;
    CTradeDlg dialog(Tickers(), &m_doc);
    dialog.show();
    Click(dialog, kBuy);
    Type(dialog, kShares, "3");
    Type(dialog, kCommission, "1");
    Type(dialog, kPrice, "99");
    Type(dialog, kDate, "05/01/97");

    auto* list = Item<CTickerListBox>(dialog, kList);
    // Clicking MSFT replaces the price with its last price, 20, and keeps the date, shares and
    // commission: 3 × 20 + 1 = 61.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(SelectedEntry(dialog), "MSFT");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade  MSFT - Shares on Hand: 7"));
    EXPECT_EQ(Text(dialog, 1003), "20");
    EXPECT_EQ(Text(dialog, kPrice), "20");
    EXPECT_EQ(Text(dialog, kDate), "05/01/97");
    EXPECT_EQ(Text(dialog, kShares), "3");
    EXPECT_EQ(Text(dialog, kCommission), "1");
    EXPECT_EQ(Text(dialog, kAmount), "$61.00");
}

TEST_F(TradeDlgTest, OkOrCancelWithoutApplyRecordsNothing)
{
    // Each pass uses a new ticker and dialog; OK accepts and Cancel rejects, and neither records
    // the typed sell.
    for (int button : { IDOK, IDCANCEL }) {
        SCOPED_TRACE(button);
        CStkTicker* ticker = AddTicker("IBM");
        ticker->m_nSharesOnHand = 100;
        CTradeDlg dialog({ ticker }, &m_doc);
        dialog.show();
        Click(dialog, kSell);
        Type(dialog, kShares, "10");
        Type(dialog, kCommission, "5");
        Click(dialog, button);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), button == IDOK ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_TRUE(ticker->m_arrTrades.empty());
        EXPECT_EQ(ticker->m_nSharesOnHand, 100u);
        EXPECT_FALSE(m_doc.IsModified());
    }
}

TEST_F(TradeDlgTest, ApplyRecordsWhatWasTypedAgainAndTheCaptionShowsTheNewSharesOnHand)
{
    CStkTicker* ticker = AddTicker("IBM", "12");
    ticker->m_nSharesOnHand = 100;
    CTradeDlg dialog({ ticker }, &m_doc);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade  IBM - Shares on Hand: 100"));

    // 10 × 50 + 5 = 505, and each Apply adds 50 shares on hand.
    Click(dialog, kBuy);
    Type(dialog, kPrice, "10");
    Type(dialog, kShares, "50");
    Type(dialog, kCommission, "5");
    Click(dialog, kApply);
    ASSERT_EQ(ticker->m_arrTrades.size(), 1u);
    const CTradeInf& bought = *ticker->m_arrTrades[0];
    EXPECT_EQ(bought.m_strDate.str(), "05/14/97");
    EXPECT_EQ(bought.m_strPrice.str(), "10");
    EXPECT_EQ(bought.m_strShares.str(), "50");
    EXPECT_EQ(bought.m_strCommission.str(), "5");
    EXPECT_EQ(bought.m_strAmount.str(), "$505.00");
    EXPECT_EQ(bought.m_nBuySell, 0);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade  IBM - Shares on Hand: 150"));
    // Every field keeps what was typed: a second Apply records the same trade again.
    EXPECT_EQ(Text(dialog, kDate), "05/14/97");
    EXPECT_EQ(Text(dialog, kPrice), "10");
    EXPECT_EQ(Text(dialog, kShares), "50");
    EXPECT_EQ(Text(dialog, kCommission), "5");
    EXPECT_EQ(Text(dialog, kAmount), "$505.00");
    Click(dialog, kApply);
    ASSERT_EQ(ticker->m_arrTrades.size(), 2u);
    const CTradeInf& again = *ticker->m_arrTrades[1];
    EXPECT_EQ(again.m_strPrice.str(), "10");
    EXPECT_EQ(again.m_strShares.str(), "50");
    EXPECT_EQ(again.m_strAmount.str(), "$505.00");
    EXPECT_EQ(again.m_nBuySell, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade  IBM - Shares on Hand: 200"));

    // A sell of all 200 in the same dialog is accepted.
    Click(dialog, kSell);
    // Sell resets the price to the last price, 12, and keeps the commission of 5: 200 × 12 − 5 =
    // 2395, which empties the position without any message.
    Type(dialog, kShares, "200");
    Click(dialog, kApply);
    ASSERT_EQ(ticker->m_arrTrades.size(), 3u);
    EXPECT_EQ(ticker->m_arrTrades[2]->m_nBuySell, 1);
    EXPECT_EQ(ticker->m_arrTrades[2]->m_strAmount.str(), "$2395.00");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade  IBM - Shares on Hand: 0"));
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(TradeDlgTest, SellOfMoreThanIsHeldShowsTheMessageAndRecordsNothing)
{
    CStkTicker* ticker = AddTicker("IBM", "12");
    ticker->m_nSharesOnHand = 100;
    CTradeDlg dialog({ ticker }, &m_doc);
    dialog.show();
    Click(dialog, kSell);
    Type(dialog, kShares, "150");
    // 150 against 100 held is refused with a message box, which the fixture records.
    Click(dialog, kApply);
    EXPECT_EQ(m_boxes, (std::vector<std::string> { "You cannot sell more than you have" }));
    EXPECT_TRUE(ticker->m_arrTrades.empty());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade  IBM - Shares on Hand: 100"));
    // The fields stay for correction; 100 is accepted.
    EXPECT_EQ(Text(dialog, kShares), "150");
    Type(dialog, kShares, "100");
    Click(dialog, kApply);
    EXPECT_EQ(ticker->m_arrTrades.size(), 1u);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade  IBM - Shares on Hand: 0"));
    // The accepted sale adds no further message.
    EXPECT_EQ(m_boxes.size(), 1u);
}

TEST_F(TradeDlgTest, DoubleClickOpensTheDetailsOnTheSameEntry)
{
    AddTicker("MSFT");
    AddTicker("aapl");
    AddTicker("IBM");
    AddTicker("DELL");
    CTradeDlg dialog(Tickers(), &m_doc);
    dialog.show();
    ASSERT_EQ(Entries(dialog), (std::vector<std::string> { "aapl", "DELL", "IBM", "MSFT" }));

    // −1 stays if the details dialog never reports its selection.
    int selected = -1;
    QString caption;
    CModalAnswer details("TradeDetailsDlg", [&](QDialog& shown) {
        // 1025 is the details dialog's ticker list, the same id as this dialog's list.
        selected = Item<CTickerListBox>(shown, 1025)->GetCurSel();
        caption = shown.windowTitle();
    });
    // Index 2 is IBM in sorted order; the details open on the same index, and the Trade dialog
    // keeps its own selection.
    DoubleClickEntry(dialog, 2);
    EXPECT_EQ(details.Seen(), 1);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(caption, QStringLiteral("Trade Details for IBM - Shares on Hand: 0"));
    EXPECT_EQ(SelectedEntry(dialog), "IBM");
}

} // namespace
