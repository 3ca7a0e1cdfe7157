// The Trade Details dialog: the trades of the chosen ticker in date order with their
// gains, the entry chosen at start, Delete and Insert in the trade list, the buttons
// and double click that open the Trade dialog; and the Trade command of the window.

#include "tests/ui/TradeDlgFixture.h"
#include "tests/ui/UiFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "trading/ui/TradeDetailsDlg.h"
#include "trading/ui/TradeListCtrl.h"

namespace {

// Adds to the shared trade fixture only the helpers that read and drive the trade list of the
// details dialog.
class TradeDetailsDlgTest : public TradeDlgFixture {
protected:
    // Template ids of the trade list and of the Buy/Sell button, found through Item like every
    // other control.
    enum : int { kTrades = 1038, kBuySell = 1039 };

    // Returns the list's text cell by cell, one inner vector per top-level row, so a whole table
    // can be compared in one expectation; an empty list gives an empty vector.
    static std::vector<std::vector<std::string>> Rows(const QWidget& dialog)
    {
        std::vector<std::vector<std::string>> rows;
        auto* list = Item<CTradeListCtrl>(dialog, kTrades);
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            std::vector<std::string> cells;
            for (int column = 0; column < list->columnCount(); ++column)
                cells.push_back(list->topLevelItem(row)->text(column).toStdString());
            rows.push_back(cells);
        }
        return rows;
    }
    // Replaces the selection with exactly the given rows; an empty vector leaves nothing selected,
    // which the Delete and Insert no-op checks rely on. The list gets focus before the key clicks
    // that follow.
    static void SelectTradeRows(const QWidget& dialog, const std::vector<int>& rows)
    {
        auto* list = Item<CTradeListCtrl>(dialog, kTrades);
        list->clearSelection();
        for (int row : rows)
            list->topLevelItem(row)->setSelected(true);
        list->setFocus();
    }
};

TEST_F(TradeDetailsDlgTest, ListsTheTradesInDateOrderWithTheGainOfEachSell)
{
    AddTicker("MSFT");
    CStkTicker* ibm = AddTicker("IBM");
    // Trades are added out of date order, so the list must sort them. Worked gain: the two buys
    // cost 1260 + 1000 = 2260 for 200 shares, 11.30 each; selling 50 for 990.05 against 50 × 11.30
    // = 565 gains 425.05.
    AddTrade(*ibm, "01/05/00", 1, "20", "50", "9.95", "$990.05");
    AddTrade(*ibm, "06/15/98", 0, "12 1/2", "100", "10", "$1260.00");
    AddTrade(*ibm, "12/31/99", 0, "10", "100", "", "$1000.00");
    CTradeDetailsDlg dialog(Tickers(), &m_doc, "IBM");
    dialog.show();

    // 200 bought less 50 sold leaves 150 on hand.
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade Details for IBM - Shares on Hand: 150"));
    auto* list = Item<CTradeListCtrl>(dialog, kTrades);
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    struct CColumn {
        const char* header;
        Qt::Alignment alignment;
        int width;
    };
    const CColumn columns[] = { { "Date", Qt::AlignLeft, 75 },    { "Buy", Qt::AlignRight, 75 },
                                { "Sell", Qt::AlignRight, 75 },   { "Shares", Qt::AlignRight, 75 },
                                { "Amount", Qt::AlignRight, 75 }, { "Cum. Gain", Qt::AlignRight, 80 },
                                { "Comm", Qt::AlignRight, 75 } };
    ASSERT_EQ(list->columnCount(), 7);
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(list->headerItem()->text(c).toStdString(), columns[c].header);
        // Only the horizontal bits are compared, so vertical flags set by the control do not
        // matter; the first row's cells must align like their headers.
        EXPECT_EQ(Qt::Alignment(list->headerItem()->textAlignment(c)) & Qt::AlignHorizontal_Mask, columns[c].alignment);
        EXPECT_EQ(list->columnWidth(c), columns[c].width) << c;
        EXPECT_EQ(Qt::Alignment(list->topLevelItem(0)->textAlignment(c)) & Qt::AlignHorizontal_Mask,
                  columns[c].alignment);
    }
    // Buy rows leave Sell and Cum. Gain blank, and an empty commission stays blank rather than
    // showing a zero.
    EXPECT_EQ(Rows(dialog), (std::vector<std::vector<std::string>> {
                                { "06/15/98", "12 1/2", "", "100", "$1260.00", "", "10" },
                                { "12/31/99", "10", "", "100", "$1000.00", "", "" },
                                { "01/05/00", "", "20", "50", "$990.05", "$425.05", "9.95" },
                            }));
    // Every row carries its trade; the new order is the ticker's.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->GetItemData(row), ibm->m_arrTrades[static_cast<std::size_t>(row)].get());
    // Sorting the ticker's trades and setting its shares on hand leave the document unmodified.
    EXPECT_EQ(ibm->m_nSharesOnHand, 150u);
    EXPECT_FALSE(m_doc.IsModified());
}

// Under the list: the position's market value at the last price, its average cost and
// the unrealized gain, following the ticker chosen and the trades deleted.
TEST_F(TradeDetailsDlgTest, ShowsThePositionsValueUnderTheList)
{
    CStkTicker* ibm = AddTicker("IBM", "12 1/2");
    AddTrade(*ibm, "01/02/98", 0, "10", "100", "10", "$1010.00");
    CTradeInf* sale = AddTrade(*ibm, "03/02/98", 1, "20", "20", "", "$400.00");
    CStkTicker* ge = AddTicker("GE", "");
    AddTrade(*ge, "01/02/98", 0, "5", "10", "", "$50.00");
    AddTicker("KO");
    CTradeDetailsDlg dialog(Tickers(), &m_doc, "IBM");
    dialog.show();
    auto* value = Item<QLabel>(dialog, CTradeDetailsDlg::IDC_POSITION_VALUE);
    // 80 shares × 12.5 = 1000; cost 1010 less the fifth sold, 808.
    EXPECT_EQ(value->text(), QStringLiteral("Market value: $1000.00    Cost: $808.00    Unrealized gain: $192.00"));

    // Deleting the sale, row 1 in date order, leaves 100 shares: 100 × 12.5 = 1250 against the
    // full cost of 1010, a gain of 240.
    SelectTradeRows(dialog, { 1 });
    QTest::keyClick(Item<CTradeListCtrl>(dialog, kTrades), Qt::Key_Delete);
    ASSERT_EQ(ibm->m_arrTrades.size(), 1u);
    // The trade that remains is the buy, not the deleted sale.
    ASSERT_NE(ibm->m_arrTrades[0].get(), sale);
    EXPECT_EQ(value->text(), QStringLiteral("Market value: $1250.00    Cost: $1010.00    Unrealized gain: $240.00"));

    // A ticker whose last price is empty still shows its cost, 10 × 5 = 50, but no market value.
    CTradeDetailsDlg unquoted(Tickers(), &m_doc, "GE"); // no quote yet
    EXPECT_EQ(Item<QLabel>(unquoted, CTradeDetailsDlg::IDC_POSITION_VALUE)->text(),
              QStringLiteral("Cost: $50.00    Market value: no last price yet"));
    CTradeDetailsDlg empty(Tickers(), &m_doc, "KO"); // holds nothing
    EXPECT_EQ(Item<QLabel>(empty, CTradeDetailsDlg::IDC_POSITION_VALUE)->text(), QStringLiteral("No shares on hand"));
}

// One start case: a symbol for the constructor, or, with symbol null, the position passed instead;
// selected is the symbol expected to be selected, empty when nothing is.
struct CStartCase {
    const char* name;
    const char* symbol; // null: the constructor with a position
    int index;
    const char* selected;
};

TEST_F(TradeDetailsDlgTest, StartsOnTheSymbolOrThePositionGiven)
{
    // Each ticker is given one share on hand, yet every caption expects 0: the dialog counts
    // shares from the trades, and these tickers have none.
    for (const char* symbol : { "msft", "IBM", "IBMX", "aapl" })
        AddTicker(symbol)->m_nSharesOnHand = 1;
    // Sorted ignoring case, the list reads aapl, IBM, IBMX, msft. "ibm" takes the first entry
    // beginning with it, IBM ahead of IBMX. An unmatched or empty symbol falls back to position 0,
    // and position 9 lies past the four entries and selects nothing.
    const CStartCase cases[] = {
        { "prefix ignoring case", "ibm", 0, "IBM" },
        { "longer symbol", "IBMX", 0, "IBMX" },
        { "no entry begins with it", "ZZ", 0, "aapl" },
        { "no symbol", "", 0, "aapl" },
        { "position", nullptr, 3, "msft" },
        { "position past the end", nullptr, 9, "" },
    };
    for (const CStartCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CTradeDetailsDlg> dialog =
            c.symbol ? std::make_unique<CTradeDetailsDlg>(Tickers(), &m_doc, CString(c.symbol))
                     : std::make_unique<CTradeDetailsDlg>(Tickers(), &m_doc, c.index);
        EXPECT_EQ(Entries(*dialog), (std::vector<std::string> { "aapl", "IBM", "IBMX", "msft" }));
        EXPECT_EQ(SelectedEntry(*dialog), c.selected);
        // With no selection, the caption stays the template's plain text.
        const std::string caption = *c.selected
                                        ? std::string("Trade Details for ") + c.selected + " - Shares on Hand: 0"
                                        : std::string("Trade Details");
        EXPECT_EQ(dialog->windowTitle().toStdString(), caption);
    }
}

TEST_F(TradeDetailsDlgTest, EmptyPortfolioKeepsTheTemplateCaptionAndOpensNothing)
{
    // With no tickers, neither the Buy/Sell button nor Insert opens the Trade dialog, which the
    // answerer below would count.
    CTradeDetailsDlg dialog({}, &m_doc, "IBM");
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade Details"));
    EXPECT_TRUE(Rows(dialog).empty());
    // Counts any Trade dialog that opens; the empty action lets it be rejected at once.
    CModalAnswer trade("TradeDlg", [](QDialog&) {});
    Click(dialog, kBuySell);
    SelectTradeRows(dialog, {});
    QTest::keyClick(Item<CTradeListCtrl>(dialog, kTrades), Qt::Key_Insert);
    EXPECT_EQ(trade.Seen(), 0);
}

TEST_F(TradeDetailsDlgTest, DeleteRemovesTheSelectedTradesAndRecomputesTheGains)
{
    CStkTicker* ibm = AddTicker("IBM");
    // Worked gain: two buys of 100 at 10 and at 20 cost 3000, 15 a share, so the sale of 100 for
    // 3000 gains 3000 − 1500 = 1500, the value checked in row 2.
    CTradeInf* first = AddTrade(*ibm, "01/02/97", 0, "10", "100", "", "$1000.00");
    AddTrade(*ibm, "02/03/97", 0, "20", "100", "", "$2000.00");
    CTradeInf* sale = AddTrade(*ibm, "03/04/97", 1, "30", "100", "", "$3000.00");
    AddTrade(*ibm, "04/05/97", 1, "30", "50", "", "$1500.00");
    CTradeDetailsDlg dialog(Tickers(), &m_doc, "IBM");
    dialog.show();
    ASSERT_EQ(Rows(dialog)[2][5], "$1500.00");
    ASSERT_EQ(dialog.windowTitle(), QStringLiteral("Trade Details for IBM - Shares on Hand: 50"));

    // Rows 1 and 3 are the buy at 20 and the last sale. Without them, the 100 sold cost 10 each,
    // so the gain becomes 3000 − 1000 = 2000 and nothing is left on hand.
    SelectTradeRows(dialog, { 1, 3 });
    QTest::keyClick(Item<CTradeListCtrl>(dialog, kTrades), Qt::Key_Delete);
    ASSERT_EQ(ibm->m_arrTrades.size(), 2u);
    // The surviving trades keep their identity; only the selected ones are removed.
    EXPECT_EQ(ibm->m_arrTrades[0].get(), first);
    EXPECT_EQ(ibm->m_arrTrades[1].get(), sale);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(Rows(dialog), (std::vector<std::vector<std::string>> {
                                { "01/02/97", "10", "", "100", "$1000.00", "", "" },
                                { "03/04/97", "", "30", "100", "$3000.00", "$2000.00", "" },
                            }));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade Details for IBM - Shares on Hand: 0"));

    // Delete with nothing selected changes nothing.
    m_doc.SetModifiedFlag(FALSE);
    SelectTradeRows(dialog, {});
    QTest::keyClick(Item<CTradeListCtrl>(dialog, kTrades), Qt::Key_Delete);
    EXPECT_EQ(ibm->m_arrTrades.size(), 2u);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(TradeDetailsDlgTest, InsertOpensTheTradeDialogOnTheTickerAloneAndShowsWhatWasApplied)
{
    // AAPL exists so the test can show that the Trade dialog lists only IBM.
    AddTicker("AAPL");
    CStkTicker* ibm = AddTicker("IBM", "10");
    AddTrade(*ibm, "01/02/97", 0, "10", "100", "", "$1000.00");
    CTradeDetailsDlg dialog(Tickers(), &m_doc, "IBM");
    dialog.show();

    std::vector<std::string> entries;
    QString caption;
    // Apply a sell, then leave with Cancel: the trade is recorded all the same.
    CModalAnswer trade("TradeDlg", [&](QDialog& shown) {
        entries = Entries(shown);
        caption = shown.windowTitle();
        // In the Trade dialog, 1035 is Sell, 1026 Shares and 1036 Apply, as TradeDlgTest's enum
        // names them; the price stays at the last price, 10.
        Click(shown, 1035);
        Type(shown, 1026, "40");
        Click(shown, 1036);
        Click(shown, IDCANCEL);
    });
    SelectTradeRows(dialog, { 0 });
    QTest::keyClick(Item<CTradeListCtrl>(dialog, kTrades), Qt::Key_Insert);
    EXPECT_EQ(trade.Seen(), 1);
    // Insert opens the Trade dialog on the details' ticker alone, with its shares on hand in the
    // caption.
    EXPECT_EQ(entries, (std::vector<std::string> { "IBM" }));
    EXPECT_EQ(caption, QStringLiteral("Trade  IBM - Shares on Hand: 100"));
    ASSERT_EQ(ibm->m_arrTrades.size(), 2u);
    // The sell is dated by the fixture's clock, 05/14/97; 40 sold at 10 is 400 against 40 × 10 of
    // cost, a cumulative gain of 0, and 60 shares remain.
    EXPECT_EQ(Rows(dialog), (std::vector<std::vector<std::string>> {
                                { "01/02/97", "10", "", "100", "$1000.00", "", "" },
                                { "05/14/97", "", "10", "40", "$400.00", "$0.00", "" },
                            }));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade Details for IBM - Shares on Hand: 60"));
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(TradeDetailsDlgTest, BuySellButtonAndDoubleClickOpenTheTradeDialogOnTheSelectedTicker)
{
    CStkTicker* ibm = AddTicker("IBM", "10");
    AddTicker("MSFT");
    CTradeDetailsDlg dialog(Tickers(), &m_doc, "IBM");
    dialog.show();
    std::vector<QString> captions;
    // The first run applies a buy and ends with Cancel, the second ends with OK.
    CModalAnswer trade("TradeDlg", [&](QDialog& shown) {
        captions.push_back(shown.windowTitle());
        if (captions.size() == 1) {
            // 1034 is Buy in the Trade dialog; 5 shares at the last price of 10 make 50.
            Click(shown, 1034);
            Type(shown, 1026, "5");
            Click(shown, 1036);
            Click(shown, IDCANCEL);
        } else {
            Click(shown, IDOK);
        }
    });
    Click(dialog, kBuySell);
    ASSERT_EQ(ibm->m_arrTrades.size(), 1u);
    // What was applied is listed, though the dialog was cancelled.
    EXPECT_EQ(Rows(dialog), (std::vector<std::vector<std::string>> {
                                { "05/14/97", "10", "", "5", "$50.00", "", "" },
                            }));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade Details for IBM - Shares on Hand: 5"));

    // Double-clicking entry 1, MSFT, opens the Trade dialog on it. This second run only presses
    // OK, after which the details show MSFT with no trades.
    DoubleClickEntry(dialog, 1);
    // The IBM caption reads 0 because it was taken when the Trade dialog opened, before the buy
    // was applied.
    EXPECT_EQ(captions, (std::vector<QString> { "Trade  IBM - Shares on Hand: 0", "Trade  MSFT - Shares on Hand: 0" }));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Trade Details for MSFT - Shares on Hand: 0"));
    EXPECT_TRUE(Rows(dialog).empty());
}

// The command through the window: Ctrl+R opens the details on the selected row's
// ticker, and the command is enabled with nothing selected too.
class TradeCommandTest : public UiFixture { };

TEST_F(TradeCommandTest, CtrlROpensTheDetailsOnTheSelectedRowsTicker)
{
    ASSERT_NO_FATAL_FAILURE(StartStopped());
    EXPECT_TRUE(IsEnabled(ID_TRADE));
    // Row 1 is selected; the expectations below hold it to be IBM.
    AddTickers({ "MSFT", "IBM", "AAPL" });
    SelectRows({ 1 });

    std::vector<std::string> entries;
    std::string selected;
    QWidget* parent = nullptr;
    // Reads the details' ticker list, id 1025, and guards against its absence so a missing list
    // shows up as failed expectations.
    CModalAnswer details("TradeDetailsDlg", [&](QDialog& shown) {
        auto* list = GetDlgItem<CTickerListBox>(shown, 1025);
        for (int i = 0; list && i < list->count(); ++i)
            entries.push_back(list->item(i)->text().toStdString());
        if (list && list->SelectedTicker())
            selected = list->SelectedTicker()->m_strSymbol.str();
        parent = shown.parentWidget();
    });
    // The report list gets focus before Ctrl+R goes to the frame.
    View()->ReportList()->setFocus();
    QTest::keyClick(Frame(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(details.Seen(), 1);
    // The details list is sorted, and the dialog is parented to the frame window.
    EXPECT_EQ(entries, (std::vector<std::string> { "AAPL", "IBM", "MSFT" }));
    EXPECT_EQ(selected, "IBM");
    EXPECT_EQ(parent, Frame());
}

} // namespace
