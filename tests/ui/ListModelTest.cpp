// The quotes list's rows keep the item model contract (as Qt's model tester checks it)
// while tickers are added, removed, updated by quotes and sorted; the model finds rows
// by label as a scan would through every kind of change, and announces rewritten rows
// in runs, never after the rows have moved.

#include "tests/ui/UiFixture.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>

#include "widgets/ListModel.h"

namespace {

// Collects what the model tester reports while it lives.
class CModelFailures {
public:
    CModelFailures()
    {
        s_failures.clear();
        m_previous = qInstallMessageHandler(&Record);
    }
    ~CModelFailures() { qInstallMessageHandler(m_previous); }
    const std::vector<std::string>& Failures() const { return s_failures; }

private:
    static void Record(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (text.contains(QStringLiteral("FAIL")))
            s_failures.push_back(text.toStdString());
    }
    static inline std::vector<std::string> s_failures;
    QtMessageHandler m_previous = nullptr;
};

class ListModelTest : public UiFixture { };

TEST_F(ListModelTest, RowsKeepTheModelContractThroughEveryChange)
{
    Start();
    CModelFailures failures;
    QAbstractItemModelTester tester(&View()->Model(), QAbstractItemModelTester::FailureReportingMode::Warning);

    AddTickers({ "IBM", "GE", "KO", "T" });
    SelectRows({ 1 });
    Trigger(ID_ADD_TICKER);
    TypeLabel("msft");
    Trigger(ID_STD_ADD_ALL);
    View()->Feed().ApplyQuote("KO", "40", "+1", "41", "39", "1,000");
    View()->ShowTickerRow(Doc()->FindTicker("KO"), -1);
    // A click on a column title sorts by it.
    emit View()->ReportList()->header()->sectionClicked(1);
    emit View()->ReportList()->header()->sectionClicked(0);
    SelectRows({ 0, 2, 5 });
    Trigger(ID_DELETE_TICKER);
    Trigger(ID_STD_REMOVE_ALL);
    View()->OnRebuildList();

    EXPECT_EQ(View()->Model().GetItemCount(), static_cast<int>(Doc()->m_arrTickers.size()));
    EXPECT_TRUE(failures.Failures().empty()) << failures.Failures().front();
}

// The first row whose label equals text without regard to case, by a scan.
int ScanForLabel(const CListModel& model, const std::string& text)
{
    for (int row = 0; row < model.GetItemCount(); ++row) {
        const std::string& label = std::string(model.Row(row).texts[0]);
        if (label.size() == text.size() && std::equal(label.begin(), label.end(), text.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return row;
    }
    return -1;
}

// Changes the model at random 6,000 times, with labels drawn from labels, and calls
// check after each change.
template <class Check>
void ChangeAtRandom(CListModel& model, const std::vector<std::string>& labels, Check check)
{
    std::mt19937 random(14);
    auto pick = [&random](std::size_t n) {
        return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
    };
    model.SetColumns({ { "Symbol", false }, { "Last", true } });
    int order = 0;
    for (int step = 0; step < 6000; ++step) {
        const int rows = model.GetItemCount();
        const int what = pick(rows < 50 ? 3 : 8);
        const CString label = labels[static_cast<std::size_t>(pick(labels.size()))].c_str();
        if (what <= 2) {
            // Each row carries a number of its own to sort by.
            model.InsertItem(pick(static_cast<std::size_t>(rows) + 1), label, 0,
                             reinterpret_cast<void*>(static_cast<std::intptr_t>(step + 1)));
        } else if (what == 3) {
            const int row = pick(static_cast<std::size_t>(rows));
            model.SetItem(row, label, 1, model.GetItemData(row), { "10" });
        } else if (what == 4) {
            model.SetItemText(pick(static_cast<std::size_t>(rows)), 0, label);
        } else if (what == 5) {
            model.DeleteItem(pick(static_cast<std::size_t>(rows)));
        } else if (what == 6) {
            const int keep = pick(4);
            model.DeleteItemsIf([&](const CListModel::CRow& row) { return (row.nPos + keep) % 5 == 0; });
        } else {
            // A sort by the rows' numbers, the other way round each time.
            const bool down = ++order % 2 == 0;
            model.SortItems([down](void* a, void* b) {
                const auto x = reinterpret_cast<std::intptr_t>(a);
                const auto y = reinterpret_cast<std::intptr_t>(b);
                return down ? (x > y ? -1 : x < y) : (x < y ? -1 : x > y);
            });
        }
        check(step);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(ListModelIndex, FindsTheFirstRowOfALabelAsAScanDoesThroughEveryChange)
{
    // Few labels in several spellings, so rows share labels and the index holds long
    // runs of equal and colliding entries that removals have to close up.
    const std::vector<std::string> labels { "IBM", "ibm", "Ibm", "GE", "ge", "", "KO", "T", "MSFT", "msft", "$INDU" };
    CListModel model;
    ChangeAtRandom(model, labels, [&](int step) {
        for (const std::string& text : labels)
            ASSERT_EQ(model.FindItem(text.c_str()), ScanForLabel(model, text))
                << "step " << step << ", label '" << text << "'";
        ASSERT_EQ(model.FindItem("XOM"), -1);
    });
    model.DeleteAllItems();
    EXPECT_EQ(model.FindItem("IBM"), -1);
    model.InsertItem(0, "ibm", 0, nullptr);
    EXPECT_EQ(model.FindItem("IBM"), 0);
}

// A hint (the row a caller saw the label in last) never changes the answer: labels
// come and go, rows move and labels are shared now and then, which is when a hinted
// row that has the label may not be the first that has it.
TEST(ListModelIndex, AHintedSearchFindsWhatAScanFinds)
{
    std::vector<std::string> labels;
    for (int i = 0; i < 1000; ++i)
        labels.push_back("S" + std::to_string(i));
    for (int i = 0; i < 1000; i += 50)
        labels.push_back("s" + std::to_string(i));
    CListModel model;
    int shared = 0;
    int unshared = 0;
    ChangeAtRandom(model, labels, [&](int step) {
        const int rows = model.GetItemCount();
        bool repeats = false;
        for (int row = 0; row < rows; ++row) {
            const std::string text(model.Row(row).texts[0]);
            const int first = ScanForLabel(model, text);
            repeats = repeats || first != row;
            for (const int hint : { -1, row, (row + 1) % rows, rows, first })
                ASSERT_EQ(model.FindItem(text.c_str(), hint), first)
                    << "step " << step << ", label '" << text << "', hint " << hint;
        }
        ASSERT_EQ(model.FindItem("XOM", 0), -1);
        ++(repeats ? shared : unshared);
    });
    // Both kinds of model were searched.
    EXPECT_GT(shared, 100);
    EXPECT_GT(unshared, 100);
}

TEST(ListModelIndex, RewrittenRowsAreAnnouncedInRunsBeforeTheRowsMove)
{
    CListModel model;
    model.SetColumns({ { "Symbol", false }, { "Last", true }, { "Change", true } });
    for (int row = 0; row < 12; ++row)
        model.InsertItem(row, ("S" + std::to_string(row)).c_str(), 0, nullptr);

    // What the model announced, in order: "changed first-last" or "inserted".
    std::vector<std::string> heard;
    QObject::connect(
        &model, &QAbstractItemModel::dataChanged, [&heard](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            EXPECT_EQ(topLeft.column(), 0);
            EXPECT_EQ(bottomRight.column(), 2);
            heard.push_back("changed " + std::to_string(topLeft.row()) + "-" + std::to_string(bottomRight.row()));
        });
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, [&heard] { heard.push_back("inserted"); });
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, [&heard] { heard.push_back("removed"); });
    QObject::connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, [&heard] { heard.push_back("sorted"); });

    // Rows 4, 3, 5 rewritten (a page's rows in any order), then row 9: one run, then the next.
    for (int row : { 4, 3, 5, 9 })
        model.SetItem(row, ("S" + std::to_string(row)).c_str(), 2, nullptr, { "10", "+1" });
    EXPECT_EQ(heard, (std::vector<std::string> { "changed 3-5" }));
    // The pending row goes out before an insertion renumbers the rows.
    model.InsertItem(0, "NEW", 0, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string> { "changed 3-5", "changed 9-9", "inserted" }));
    heard.clear();

    model.SetItemImage(7, 1);
    model.DeleteItem(11);
    model.SetItem(2, "S1", 2, nullptr);
    model.SortItems([](void*, void*) { return 0; });
    model.SetItem(0, "NEW", 2, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string> { "changed 7-7", "removed", "changed 2-2", "sorted" }));
    // What is left goes out when control returns to the event loop, once.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, (std::vector<std::string> { "changed 7-7", "removed", "changed 2-2", "sorted", "changed 0-0" }));
    EXPECT_EQ(std::string(model.Row(0).texts[0]), "NEW");
    EXPECT_EQ(model.Row(0).iImage, 2);
}

TEST(ListModelCells, RowsOfItemsShowTheItemsTextsAndOtherRowsTheirOwn)
{
    CListModel model;
    model.SetColumns({ { "Symbol" }, { "Last", true }, { "Change", true } });
    std::vector<std::string> item { "IBM", "112", "+1" };
    model.SetCellSource([](const void* p, int column) {
        return std::string_view(static_cast<const std::vector<std::string>*>(p)->at(static_cast<std::size_t>(column)));
    });
    model.SetItem(0, "IBM", 0, &item, { "stale", "stale" });
    model.SetItem(1, "(placeholder)", 0, nullptr, { "own", "" });

    item[1] = "113"; // the item changed; its owner has not said so yet
    EXPECT_EQ(model.CellText(0, 0), "IBM") << "the label is the row's own";
    EXPECT_EQ(model.CellText(0, 1), "113");
    EXPECT_EQ(model.data(model.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("+1"));
    EXPECT_EQ(model.CellText(1, 1), "own");
    EXPECT_EQ(model.CellText(1, 2), "");
    EXPECT_EQ(model.CellText(0, 3), "") << "past the last column";
}

} // namespace
