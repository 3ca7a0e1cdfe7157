// The portfolio commands driven through the window: adding by label edit, cancelling,
// duplicates, deleting with and without the confirmation, the standard index tickers,
// and sorting by each column.

#include "tests/ui/UiFixture.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTimer>

namespace {

class PortfolioTest : public UiFixture {
protected:
    void SetUp() override
    {
        // Each test here, and each SortTest test, since SortTest derives from this fixture, starts
        // from the window StartStopped leaves.
        UiFixture::SetUp();
        StartStopped();
    }
    // Answers the next modal dialog with the named button; counts the dialogs seen.
    void AnswerDialog(const char* button)
    {
        // The answer is queued with a zero-delay timer because Trigger is called after this and
        // does not return while its modal dialog is open. The timer fires inside the dialog's own
        // event loop, where the dialog can be found.
        QTimer::singleShot(0, [this, button] {
            QWidget* dialog = QApplication::activeModalWidget();
            // If no modal dialog is up when the timer fires, nothing is counted, so m_nDialogs
            // counts only dialogs that were really shown.
            if (!dialog)
                return;
            ++m_nDialogs;
            // The button is looked up by object name. If none matches, the dialog is still counted
            // but left open.
            if (auto* push = dialog->findChild<QPushButton*>(QString::fromLatin1(button)))
                push->click();
        });
    }
    // Never reset between AnswerDialog calls, so the second delete in DeleteAsksOnce expects 2.
    int m_nDialogs = 0;
};

TEST_F(PortfolioTest, AddTickerPutsTheNewSymbolAfterTheSelectedRow)
{
    AddTickers({ "AA", "BB", "CC", "DD" });
    SelectRows({ 2 });
    Trigger(ID_ADD_TICKER);
    // Row 2 is CC, so the placeholder lands at index 3, ahead of DD, before anything is typed.
    ASSERT_EQ(RowSymbols(), (std::vector<std::string> { "AA", "BB", "CC", "New", "DD" }));
    TypeLabel("msft");
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "AA", "BB", "CC", "MSFT", "DD" }));
    EXPECT_EQ(RowSymbols(), DocSymbols());
    EXPECT_TRUE(Doc()->IsModified());
    // ID_ADD_TICKER makes a stock; only ID_ADD_FUND sets the fund flag.
    EXPECT_FALSE(Doc()->m_arrTickers[3]->m_bMutualFund);
}

TEST_F(PortfolioTest, AddTickerWithoutSelectionGoesToTheEnd)
{
    AddTickers({ "AA", "BB" });
    Trigger(ID_ADD_TICKER);
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "AA", "BB", "New" }));
    TypeLabel("cc");
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "AA", "BB", "CC" }));
}

TEST_F(PortfolioTest, EscapeRemovesThePlaceholderAndLeavesTheDocumentAlone)
{
    AddTickers({ "AA" });
    // Cleared first so the check below shows that the cancelled add alone does not mark the
    // document modified.
    Doc()->SetModifiedFlag(FALSE);
    Trigger(ID_ADD_FUND);
    EXPECT_TRUE(View()->m_bAddingFund);
    // An empty text ended with Escape cancels the label edit.
    TypeLabel("", Qt::Key_Escape);
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "AA" }));
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_FALSE(View()->m_bAddingFund);
    // The next add makes a stock, not a fund.
    Trigger(ID_ADD_TICKER);
    TypeLabel("bb");
    ASSERT_EQ(DocSymbols(), (std::vector<std::string> { "AA", "BB" }));
    EXPECT_FALSE(Doc()->m_arrTickers[1]->m_bMutualFund);
}

TEST_F(PortfolioTest, AddFundMarksTheTickerAsAFund)
{
    Trigger(ID_ADD_FUND);
    TypeLabel("fmagx");
    ASSERT_EQ(DocSymbols(), (std::vector<std::string> { "FMAGX" }));
    EXPECT_TRUE(Doc()->m_arrTickers[0]->m_bMutualFund);
}

TEST_F(PortfolioTest, ADuplicateRemovesThePlaceholderButNotWithUpperCasingOff)
{
    AddTickers({ "IBM" });
    Trigger(ID_ADD_TICKER);
    // Typing a symbol already listed drops the placeholder instead of adding a second IBM, in the
    // document and in the rows.
    TypeLabel("ibm");
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "IBM" }));
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "IBM" }));

    // With upper-casing off, "ibm" is kept as typed and differs from "IBM", so it is added.
    Doc()->m_bUpperCase = FALSE;
    Trigger(ID_ADD_TICKER);
    TypeLabel("ibm");
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "IBM", "ibm" }));
}

TEST_F(PortfolioTest, TypedIndexSymbolIsAnIndexThatRemoveAllTakesAway)
{
    AddTickers({ "IBM" });
    Trigger(ID_ADD_TICKER);
    // INDU is one of the standard index symbols (see the Add All test), so typing it yields an
    // index ticker.
    TypeLabel("indu");
    ASSERT_EQ(DocSymbols(), (std::vector<std::string> { "IBM", "INDU" }));
    EXPECT_TRUE(Doc()->m_arrTickers[1]->m_bIndex);
    // ID_STD_REMOVE_ALL removes only index tickers, so IBM stays.
    Trigger(ID_STD_REMOVE_ALL);
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "IBM" }));
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "IBM" }));
}

TEST_F(PortfolioTest, InsertKeyOfTheFocusedListAddsAtTheEndAndDeleteKeyDeletes)
{
    AddTickers({ "AA", "BB", "CC" });
    SelectRows({ 0 });
    View()->ReportList()->setFocus();
    // The Insert key appends at the end even with row 0 selected, unlike ID_ADD_TICKER, which
    // inserts after the selection.
    QTest::keyClick(View()->ReportList(), Qt::Key_Insert);
    Settle();
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "AA", "BB", "CC", "New" }));
    TypeLabel("dd");
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "AA", "BB", "CC", "DD" }));

    // Row 1 is BB after the add, so Delete leaves AA, CC and DD.
    SelectRows({ 1 });
    View()->ReportList()->setFocus();
    QTest::keyClick(View()->ReportList(), Qt::Key_Delete);
    Settle();
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "AA", "CC", "DD" }));
}

TEST_F(PortfolioTest, DeleteRemovesTheRowsOwnTicker)
{
    // Two tickers with one symbol (a file can hold them): deleting the second row
    // deletes the second ticker, and no row is left showing a destroyed one.
    AddTickers({ "IBM", "IBM", "MSFT" });
    // Kept so the survivor can be checked by pointer: both IBM tickers have the same symbol, so
    // symbols cannot tell them apart.
    CStkTicker* first = Doc()->m_arrTickers[0].get();
    SelectRows({ 1 });
    Trigger(ID_DELETE_TICKER);
    ASSERT_EQ(Doc()->m_arrTickers.size(), 2u);
    EXPECT_EQ(Doc()->m_arrTickers[0].get(), first);
    // The remaining row's item data is that same first ticker, so no row refers to the destroyed
    // second one.
    EXPECT_EQ(View()->Model().GetItemData(0), first);
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "IBM", "MSFT" }));
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(PortfolioTest, ADestroyedTickerTakesEveryRowShowingItAlong)
{
    // With upper-casing off, ibm and IBM are two tickers; a quote for IBM rewrites the
    // first row whose label is ibm in any case, so both rows then show the IBM ticker.
    // Destroying it, by Delete or by removing the index tickers, must take both rows.
    struct CCase {
        const char* name;
        BOOL bIndex;
        // bIndex marks the upper ticker as an index so that ID_STD_REMOVE_ALL destroys it, as
        // ID_DELETE_TICKER does in the other case.
        unsigned command;
    };
    for (const CCase& c :
         { CCase { "Delete", FALSE, ID_DELETE_TICKER }, CCase { "RemoveIndexTickers", TRUE, ID_STD_REMOVE_ALL } }) {
        SCOPED_TRACE(c.name);
        // Empties the document so each case starts from the same three tickers.
        Doc()->DeleteContents();
        Doc()->m_bUpperCase = FALSE;
        AddTickers({ "ibm", "IBM", "GE" });
        CStkTicker* upper = Doc()->m_arrTickers[1].get();
        upper->m_bIndex = c.bIndex;
        // By the rule above, this quote rewrites row 0 (ibm) to show the IBM ticker.
        View()->Feed().ApplyQuote("IBM", "10", "+1", "11", "9", "100");
        // Refreshes the IBM ticker's own row too, so two rows point at it, as the two ASSERTs
        // check.
        View()->ShowTickerRow(upper, -1);
        ASSERT_EQ(View()->Model().GetItemData(0), upper);
        ASSERT_EQ(View()->Model().GetItemData(1), upper);

        // Copied now: once the ticker is destroyed, its members cannot be read.
        const CString symbol = upper->m_strSymbol;
        SelectRows({ 1 });
        Trigger(c.command);
        // ibm stays in the document but has no row left, because its row had been taken over by
        // IBM; only GE is listed.
        EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "ibm", "GE" }));
        EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "GE" }));
        for (int row = 0; row < View()->Model().GetItemCount(); ++row)
            EXPECT_NE(View()->Model().GetItemData(row), upper) << "row " << row << " shows a destroyed ticker";
        // What used to read the destroyed ticker: typing a symbol, sorting, Update Selected.
        SelectRows({ 0 });
        // Update Selected and the header click (a sort by column 0 without a mouse) both walk the
        // rows, so they reach no freed ticker only if every row that showed it was removed.
        Trigger(ID_UPDATE_SELECTED);
        emit View()->ReportList()->header()->sectionClicked(0);
        EXPECT_EQ(View()->FindListedTicker(&symbol), nullptr);
    }
}

TEST_F(PortfolioTest, DeleteAsksOnceForAllSelectedRowsWhenConfirmationIsOn)
{
    AddTickers({ "AA", "BB", "CC", "DD" });
    Doc()->m_bAskBeforeDelete = TRUE;
    SelectRows({ 0, 1, 3 });
    // Queued before Trigger, since the modal confirmation blocks Trigger until it is answered.
    AnswerDialog("no");
    Trigger(ID_DELETE_TICKER);
    // One confirmation for three selected rows, not one per row.
    EXPECT_EQ(m_nDialogs, 1);
    EXPECT_EQ(DocSymbols().size(), 4u);

    SelectRows({ 0, 1, 3 });
    AnswerDialog("yes");
    Trigger(ID_DELETE_TICKER);
    EXPECT_EQ(m_nDialogs, 2);
    // Rows 0, 1 and 3 held AA, BB and DD, so only CC remains.
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "CC" }));
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "CC" }));
}

TEST_F(PortfolioTest, SelectionCommandsAreGreyedWithoutASelection)
{
    AddTickers({ "AA" });
    View()->ReportList()->clearSelection();
    Settle();
    EXPECT_FALSE(IsEnabled(ID_DELETE_TICKER));
    EXPECT_FALSE(IsEnabled(ID_UPDATE_SELECTED));
    // Adding needs no selection (a new ticker goes to the end), so it stays enabled.
    EXPECT_TRUE(IsEnabled(ID_ADD_TICKER));
    SelectRows({ 0 });
    EXPECT_TRUE(IsEnabled(ID_DELETE_TICKER));
    EXPECT_TRUE(IsEnabled(ID_UPDATE_SELECTED));
}

TEST_F(PortfolioTest, AddAllAddsTheIndexSymbolsInIdOrderAndSkipsListedOnes)
{
    // INX is already listed, so Add All skips it and the list holds no duplicate.
    AddTickers({ "INX" });
    Trigger(ID_STD_ADD_ALL);
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "INX", "COMPX", "INDU", "NYA.X", "XAX.X", "OEX", "IUX", "MMX",
                                                        "VLE.X", "WSX.X" }));
    for (const auto& ticker : Doc()->m_arrTickers)
        EXPECT_EQ(ticker->m_bIndex, ticker->m_strSymbol == "INX" ? FALSE : TRUE);
    // Skipping a listed symbol records no message box.
    EXPECT_EQ(m_boxes.size(), 0u);
}

TEST_F(PortfolioTest, UpdateSelectedQueuesBatchesOfTheSelectedSymbols)
{
    // With the workers stopped, the requests stay queued in m_arrRequests where they can be
    // inspected.
    View()->Feed().StopWorkers();
    std::vector<const char*> symbols = { "A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "B1", "B2", "B3", "B4" };
    AddTickers(symbols);
    std::vector<int> rows;
    // Only rows 0 to 11 are selected, so B4 must not be requested.
    for (int i = 0; i < 12; ++i)
        rows.push_back(i);
    SelectRows(rows);
    Trigger(ID_UPDATE_SELECTED);
    // Twelve symbols in batches of five: A1–A5, A6–B1, then B2+B3, three requests.
    ASSERT_EQ(Doc()->m_arrRequests.size(), 3u);
    EXPECT_EQ(Doc()->m_arrRequests[0]->m_strTag.str(), "A1+A2+A3+A4+A5");
    EXPECT_EQ(Doc()->m_arrRequests[2]->m_strTag.str(), "B2+B3");
    Doc()->m_arrRequests.clear();
    // Emptied by hand: with the workers stopped, no reply will ever take these requests away.
    View()->Feed().m_nOutstanding = 0;
}

// --- sorting ---------------------------------------------------------------------------

struct SortCase {
    // Index into both the view's columns and SetColumnValue's field table.
    int column;
    std::vector<std::string> values; // one per ticker T0, T1, ...
    // Expected display order after the first click; the second click must show it reversed.
    std::vector<std::string> ascending;
};

class SortTest : public PortfolioTest, public testing::WithParamInterface<SortCase> {
protected:
    void ClickColumn(int column)
    {
        QHeaderView* header = View()->ReportList()->header();
        // A real mouse press 5 px into the section, as a user's click, rather than a direct
        // signal.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        Settle();
    }
};

void SetColumnValue(CStkTicker& ticker, int column, const std::string& value)
{
    // The table's order matches the view's column numbers 0 to 6; column must lie in that range.
    CString* fields[] = { &ticker.m_strSymbol, &ticker.m_strLast, &ticker.m_strChange,     &ticker.m_strVolume,
                          &ticker.m_strHigh,   &ticker.m_strLow,  &ticker.m_strLastUpdated };
    *fields[column] = value;
}

TEST_P(SortTest, ClickingAColumnSortsAscendingThenDescending)
{
    const SortCase& c = GetParam();
    for (std::size_t i = 0; i < c.values.size(); ++i) {
        // Named T0, T1, …; for column 0 the name is then overwritten by the value.
        auto ticker = std::make_unique<CStkTicker>(("T" + std::to_string(i)).c_str());
        SetColumnValue(*ticker, c.column, c.values[i]);
        Doc()->m_arrTickers.push_back(std::move(ticker));
    }
    // Tickers pushed straight into the document get no rows until the list is rebuilt.
    View()->OnRebuildList();
    auto shown = [this, &c] {
        std::vector<std::string> texts;
        for (int row = 0; row < View()->Model().GetItemCount(); ++row)
            texts.push_back(std::string(View()->Model().CellText(row, c.column)));
        return texts;
    };
    ClickColumn(c.column);
    EXPECT_EQ(shown(), c.ascending);
    ClickColumn(c.column);
    std::vector<std::string> descending(c.ascending.rbegin(), c.ascending.rend());
    EXPECT_EQ(shown(), descending);
    // The document keeps its order.
    EXPECT_EQ(Doc()->m_arrTickers[0]->m_strSymbol.str(), c.column == 0 ? c.values[0] : "T0");
}

// Plain text order fails every case but the last: "12 …" would precede "9.5" and "3", "+1 1/4"
// would precede "-2", "12,000,000" would precede "950", and "IBM" would precede "aapl".
INSTANTIATE_TEST_SUITE_P(Columns, SortTest,
                         testing::Values(SortCase { 0, { "msft", "IBM", "aapl" }, { "aapl", "IBM", "msft" } },
                                         SortCase { 1, { "12 3/8", "9.5", "12 1/8" }, { "9.5", "12 1/8", "12 3/8" } },
                                         SortCase { 2, { "+1 1/4", "-2", "0" }, { "-2", "0", "+1 1/4" } },
                                         SortCase {
                                             3, { "1,200", "950", "12,000,000" }, { "950", "1,200", "12,000,000" } },
                                         SortCase { 4, { "12 7/8", "12 3/8", "3" }, { "3", "12 3/8", "12 7/8" } },
                                         SortCase { 6,
                                                    { "Tue Jan 14", "Mon Jan 13", "wed Jan 15" },
                                                    { "Mon Jan 13", "Tue Jan 14", "wed Jan 15" } }));

TEST_F(SortTest, LowComparesWholeNumbersOnly)
{
    for (const char* low : { "12 7/8", "12 3/8", "3 1/2" }) {
        auto ticker = std::make_unique<CStkTicker>("X");
        ticker->m_strLow = low;
        Doc()->m_arrTickers.push_back(std::move(ticker));
    }
    View()->OnRebuildList();
    ClickColumn(5);
    // 12 7/8 and 12 3/8 compare equal: they keep the order the sort leaves them in.
    std::vector<std::string> lows;
    for (int row = 0; row < 3; ++row)
        lows.push_back(std::string(View()->Model().CellText(row, 5)));
    // 3 1/2 is below 12; the two lows of 12 compare equal, so their order is whatever the sort
    // left.
    EXPECT_EQ(lows, (std::vector<std::string> { "3 1/2", "12 7/8", "12 3/8" }));
}

TEST_F(SortTest, EachColumnKeepsItsOwnDirectionAndPlaceholdersStayInBounds)
{
    AddTickers({ "BB", "AA", "CC" });
    ClickColumn(1);
    // The first click on a column sorts ascending and records that direction for that column.
    EXPECT_EQ(CTavrinView::s_bSortAscending[1], TRUE);
    ClickColumn(0);
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "AA", "BB", "CC" }));
    ClickColumn(0);
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "CC", "BB", "AA" }));
    // Clicking column 0 twice did not touch column 1's recorded direction.
    EXPECT_EQ(CTavrinView::s_bSortAscending[1], TRUE);
    // A placeholder compares equal to everything; the sort still ends with every row.
    View()->Model().InsertItem(1, "New", 0, nullptr);
    ClickColumn(0);
    ClickColumn(3);
    // Three tickers plus the placeholder: no row lost or doubled by either sort.
    EXPECT_EQ(View()->Model().GetItemCount(), 4);
}
}
