// How the quotes list answers the mouse and the keys: a click on a selected row's label
// edits it but a double click never does; Insert and Delete whatever modifiers are held;
// Shift+F10 opens the context menu as the Menu key does; a sorted column shows its
// direction; the window's keys win over the list's own; a refreshed row keeps its
// selection and focus in every mode; an edit ends exactly once, whatever ends it; short
// labels are centred under their large icons.

#include "tests/ui/UiFixture.h"

#include <algorithm>

#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTreeView>

namespace {

class ListBehaviourTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        StartStopped();
    }
    QPoint LabelPoint(int row) const
    {
        const QRect cell = View()->ReportList()->visualRect(View()->Model().index(row, 0));
        return QPoint(cell.left() + cell.width() / 2, cell.center().y());
    }
    // A double click as the window system delivers it: press, release, double click,
    // release.
    static void DoubleClick(QWidget* widget, const QPoint& at)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
        QMouseEvent second(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(widget, &second);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
    }
    // Closes the next modal dialog as soon as it shows (Cancel); counts the dialogs.
    void CloseNextDialog()
    {
        QTimer::singleShot(0, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++m_nDialogs;
                dialog->reject();
            }
        });
    }
    int m_nDialogs = 0;
    // Lets the time for a double click pass, with events running.
    static void PastDoubleClickTime() { QTest::qWait(QApplication::doubleClickInterval() + 100); }
};

TEST_F(ListBehaviourTest, AClickOnASelectedLabelEditsItButADoubleClickNever)
{
    AddTickers({ "IBM", "GE" });
    QWidget* viewport = View()->ReportList()->viewport();
    SelectRows({ 0 });
    CloseNextDialog(); // the double click opens the row's alert dialog
    DoubleClick(viewport, LabelPoint(0));
    PastDoubleClickTime();
    EXPECT_EQ(m_nDialogs, 1);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "IBM", "GE" }));

    QTest::mouseClick(viewport, Qt::LeftButton, {}, LabelPoint(0));
    PastDoubleClickTime();
    ASSERT_NE(Editor(), nullptr) << "the label of a selected row is edited in place";
    QTest::keyClick(Editor(), Qt::Key_Escape);
    Settle();
}

TEST_F(ListBehaviourTest, InsertAndDeleteAreTheListsKeysWhateverModifiersAreHeld)
{
    AddTickers({ "AA", "BB", "CC", "DD" });
    QTreeView* list = View()->ReportList();
    list->setFocus();
    for (const Qt::KeyboardModifiers modifiers :
         { Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::KeypadModifier) }) {
        SelectRows({ 0 });
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Insert, modifiers);
        Settle();
        ASSERT_NE(Editor(), nullptr) << modifiers;
        EXPECT_EQ(RowSymbols().back(), "New") << "the list's Insert puts the placeholder at the end";
        QTest::keyClick(Editor(), Qt::Key_Escape);
        Settle();
    }
    for (const Qt::KeyboardModifiers modifiers :
         { Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier) }) {
        SelectRows({ 0 });
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete, modifiers);
        Settle();
    }
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "CC", "DD" }));
}

TEST_F(ListBehaviourTest, TheWindowsKeysWinOverTheListsOwn)
{
    // Ctrl+A is Portfolio > Alert: it opens the alert dialog and never selects every row.
    AddTickers({ "AA", "BB", "CC" });
    SelectRows({ 1 });
    View()->ReportList()->setFocus();
    CloseNextDialog();
    QTest::keyClick(View()->ReportList(), Qt::Key_A, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(m_nDialogs, 1);
    EXPECT_EQ(View()->SelectedRows(), (std::vector<int> { 1 }));
    // F10 opens the menu bar.
    QApplication::setActiveWindow(Frame());
    View()->ReportList()->setFocus();
    QTest::keyClick(View()->ReportList(), Qt::Key_F10);
    Settle();
    EXPECT_EQ(Frame()->menuBar()->activeAction(), Frame()->menuBar()->actions().front());
}

// Shift+F10 does what the Menu key does (the window system turns that key into a
// context menu event of its own).
TEST_F(ListBehaviourTest, ShiftF10OpensTheContextMenuAtTheFocusedRow)
{
    AddTickers({ "AA", "BB", "CC" });
    QTreeView* list = View()->ReportList();
    list->setFocus();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, LabelPoint(2));
    Settle();
    const auto openMenu = [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QStringLiteral("ContextMenu") && window->isVisible())
                return static_cast<QMenu*>(window);
        return static_cast<QMenu*>(nullptr);
    };
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(WaitFor([&] { return openMenu() != nullptr; }));
    QMenu* menu = openMenu();
    const QRect row = list->visualRect(View()->Model().index(2, 0));
    EXPECT_EQ(menu->pos(), list->viewport()->mapToGlobal(row.center()));
    EXPECT_EQ(menu->actions().front()->text(), QStringLiteral("&Add ticker"));
    menu->close();
    Settle();

    // F10 alone still opens the menu bar, not the context menu.
    QApplication::setActiveWindow(Frame());
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F10);
    Settle();
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(Frame()->menuBar()->activeAction(), Frame()->menuBar()->actions().front());
}

TEST_F(ListBehaviourTest, TheSortedColumnShowsItsDirectionUntilTheListIsRebuilt)
{
    AddTickers({ "BB", "AA", "CC" });
    QHeaderView* header = View()->ReportList()->header();
    ASSERT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), -1);
    const auto clickTitle = [header](int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        Settle();
    };
    clickTitle(0);
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "AA", "BB", "CC" }));
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(0);
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "CC", "BB", "AA" }));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Each column keeps its own direction: Last goes ascending first, and Ticker, clicked
    // again, goes on from where it was.
    clickTitle(1);
    EXPECT_EQ(header->sortIndicatorSection(), 1);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(0);
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "AA", "BB", "CC" }));
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickTitle(1);
    clickTitle(0);
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "CC", "BB", "AA" }));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Rebuilt in the portfolio's order: no column is sorted.
    View()->OnRebuildList();
    EXPECT_EQ(header->sortIndicatorSection(), -1);
}

TEST_F(ListBehaviourTest, ASelectionOfSeveralRunsIsCountedAndFollowsItsRowsThroughASort)
{
    AddTickers({ "EE", "AA", "DD", "BB", "CC", "FF", "GG" });
    QItemSelectionModel* selection = View()->ReportList()->selectionModel();
    const auto symbolsOf = [this](const std::vector<int>& rows) {
        std::vector<std::string> symbols;
        for (const int row : rows)
            symbols.push_back(std::string(View()->Model().Row(row).texts[0]));
        std::sort(symbols.begin(), symbols.end());
        return symbols;
    };
    // Runs given out of order, one overlapping another and one touching it.
    SelectRows({ 5 });
    selection->select(QItemSelection(View()->Model().index(2, 0), View()->Model().index(3, 0)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(QItemSelection(View()->Model().index(0, 0), View()->Model().index(2, 0)),
                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Settle();
    EXPECT_EQ(View()->GetSelectedCount(), 5);
    EXPECT_EQ(View()->SelectedRows(), (std::vector<int> { 0, 1, 2, 3, 5 }));
    EXPECT_EQ(View()->GetNextSelectedItem(-1), 0);
    EXPECT_EQ(View()->GetNextSelectedItem(1), 2);
    EXPECT_EQ(View()->GetNextSelectedItem(3), 5);
    EXPECT_EQ(View()->GetNextSelectedItem(5), -1);
    EXPECT_TRUE(IsEnabled(ID_COMPARE_CHARTS));

    // A cell of a row alone is not the row.
    selection->select(View()->Model().index(6, 1), QItemSelectionModel::Select);
    Settle();
    EXPECT_EQ(View()->GetSelectedCount(), 5);
    EXPECT_EQ(View()->SelectedRows(), (std::vector<int> { 0, 1, 2, 3, 5 }));
    selection->select(View()->Model().index(6, 1), QItemSelectionModel::Deselect);

    // Sorted, the same tickers stay selected wherever their rows went.
    emit View()->ReportList()->header()->sectionClicked(0);
    Settle();
    ASSERT_EQ(RowSymbols(), (std::vector<std::string> { "AA", "BB", "CC", "DD", "EE", "FF", "GG" }));
    EXPECT_EQ(View()->GetSelectedCount(), 5);
    EXPECT_EQ(symbolsOf(View()->SelectedRows()), (std::vector<std::string> { "AA", "BB", "DD", "EE", "FF" }));
    std::vector<std::string> tickers;
    for (const CStkTicker* ticker : View()->SelectedTickers())
        tickers.push_back(ticker->m_strSymbol.str());
    EXPECT_EQ(tickers, (std::vector<std::string> { "AA", "BB", "DD", "EE", "FF" }));

    // One row deselected; the rest deleted.
    selection->select(View()->Model().index(1, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    Settle();
    EXPECT_EQ(View()->GetSelectedCount(), 4);
    View()->DeleteSelectedTickers();
    Settle();
    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "BB", "CC", "GG" }));
    EXPECT_EQ(View()->GetSelectedCount(), 0);
    EXPECT_FALSE(IsEnabled(ID_DELETE_TICKER));
}

TEST_F(ListBehaviourTest, AQuoteKeepsTheRowsSelectionAndFocusInEveryMode)
{
    for (const unsigned mode : { ID_VIEW_DETAILS, ID_VIEW_LIST, ID_VIEW_SMALLICON, ID_VIEW_LARGEICON }) {
        Doc()->DeleteContents();
        AddTickers({ "AA", "BB", "CC" });
        Trigger(mode);
        QAbstractItemView* list = View()->ActiveList();
        list->setFocus();
        const QModelIndex bb = View()->Model().index(1, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(bb).center());
        Settle();
        ASSERT_EQ(View()->SelectedRows(), (std::vector<int> { 1 })) << mode;
        ASSERT_EQ(View()->GetFocusRow(), 1) << mode;
        View()->Feed().ApplyQuote("BB", "5", "+1", "6", "4", "10");
        View()->ShowTickerRow(Doc()->FindTicker("BB"), -1);
        Settle();
        EXPECT_EQ(View()->SelectedRows(), (std::vector<int> { 1 })) << mode;
        EXPECT_EQ(View()->GetFocusRow(), 1) << mode;
        EXPECT_EQ(list->model()->data(View()->Model().index(1, 1)).toString(), QStringLiteral("5")) << mode;
        // The next command acts on the row the user picked.
        QTest::keyClick(list, Qt::Key_Delete);
        Settle();
        EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "AA", "CC" })) << mode;
    }
}

// A quote finds its ticker's row after the rows have moved: sorted either way, and
// shifted by a deletion. Each round gives every ticker a new price, which must show in
// its own row and no other.
TEST_F(ListBehaviourTest, AQuoteRewritesItsTickersRowWhereverTheRowWent)
{
    AddTickers({ "BB", "AA", "DD", "CC" });
    int price = 10;
    const auto quoteAll = [&price, this] {
        ++price;
        for (const auto& ticker : Doc()->m_arrTickers)
            View()->Feed().ApplyQuote(ticker->m_strSymbol, std::to_string(price++).c_str(), "+1", "1", "1", "1");
        Settle();
        for (int row = 0; row < View()->Model().GetItemCount(); ++row) {
            const auto* shown = static_cast<const CStkTicker*>(View()->Model().GetItemData(row));
            ASSERT_EQ(shown, Doc()->FindTicker(CString(View()->Model().Row(row).texts[0]))) << "row " << row;
            EXPECT_EQ(View()->Model().data(View()->Model().index(row, 1), Qt::DisplayRole).toString().toStdString(),
                      shown->m_strLast.str())
                << "row " << row;
        }
    };
    quoteAll();
    emit View()->ReportList()->header()->sectionClicked(0);
    ASSERT_EQ(RowSymbols(), (std::vector<std::string> { "AA", "BB", "CC", "DD" }));
    quoteAll();
    emit View()->ReportList()->header()->sectionClicked(0);
    ASSERT_EQ(RowSymbols(), (std::vector<std::string> { "DD", "CC", "BB", "AA" }));
    quoteAll();
    SelectRows({ 1 });
    Trigger(ID_DELETE_TICKER);
    ASSERT_EQ(RowSymbols(), (std::vector<std::string> { "DD", "BB", "AA" }));
    quoteAll();
}

TEST_F(ListBehaviourTest, AnEditEndsOnceWhateverEndsIt)
{
    std::vector<std::string> warnings;
    static std::vector<std::string>* s_warnings = nullptr;
    s_warnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { s_warnings->push_back(text.toStdString()); });

    AddTickers({ "AA" });
    // Ended by Enter, by Escape, and in Small Icons mode too.
    Trigger(ID_ADD_TICKER);
    TypeLabel("bb");
    Trigger(ID_ADD_TICKER);
    TypeLabel("cc", Qt::Key_Escape);
    Trigger(ID_VIEW_SMALLICON);
    Trigger(ID_ADD_TICKER);
    TypeLabel("dd");
    Trigger(ID_VIEW_DETAILS);

    // Ended by the list being rebuilt under it: Add fund, then a standard index while
    // its placeholder is being edited. The next Add ticker makes a stock.
    Trigger(ID_ADD_FUND);
    ASSERT_NE(Editor(), nullptr);
    Trigger(ID_STD_INDU);
    Settle();
    EXPECT_EQ(View()->m_bAddingFund, FALSE);
    Trigger(ID_ADD_TICKER);
    TypeLabel("ee");
    qInstallMessageHandler(previous);

    EXPECT_EQ(DocSymbols(), (std::vector<std::string> { "AA", "BB", "DD", "INDU", "EE" }));
    EXPECT_FALSE(Doc()->FindTicker("EE")->m_bMutualFund);
    for (const std::string& warning : warnings)
        EXPECT_EQ(warning.find("editor"), std::string::npos) << warning;
}

TEST_F(ListBehaviourTest, RefreshPricesDoesNothingForAnEmptyPortfolio)
{
    SetClock([] { return std::time_t(1'000'000); });
    View()->StartTimers();
    Trigger(ID_ADD_TICKER); // the placeholder row makes the list non-empty
    ASSERT_TRUE(IsEnabled(ID_VIEW_REFRESH));
    SetClock([] { return std::time_t(1'000'500); });
    Trigger(ID_VIEW_REFRESH);
    EXPECT_EQ(View()->Feed().m_timeLastUpdate, std::time_t(1'000'000)) << "the countdown is not restarted";
    EXPECT_EQ(View()->Feed().m_nOutstanding, 0);
    QTest::keyClick(Editor(), Qt::Key_Escape);
    Settle();
}

TEST_F(ListBehaviourTest, ShortLabelsAreCentredUnderTheirLargeIcons)
{
    AddTickers({ "T" });
    Trigger(ID_VIEW_LARGEICON);
    QListView* list = View()->IconList();
    Frame()->resize(600, 400);
    Settle();
    const QRect item = list->visualRect(View()->Model().index(0, 0));
    const QImage shot = list->viewport()->grab().toImage();
    // The label's dark pixels, below the icon.
    int left = item.right();
    int right = item.left();
    for (int y = item.top() + 34; y <= item.bottom(); ++y)
        for (int x = item.left(); x <= item.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LE(left, right) << "no label drawn";
    EXPECT_NEAR((left + right) / 2.0, item.center().x(), 3.0);
}

} // namespace
