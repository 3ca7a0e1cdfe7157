// The quotes list and the chart window follow the document's announcements: changes
// made through the document alone, by no command of the window, reach the rows, and
// the rows of records that go are dropped before the records are destroyed.

#include "tests/ui/UiFixture.h"

#include "charts/ChartFolder.h"
#include "charts/ui/ChartWindow.h"
#include "platform/DisplayText.h"
#include "options/OptionValues.h"
#include "quotes/QuoteFeed.h"
#include "quotes/QuoteParser.h"

#include <QSignalSpy>

namespace {

class DocumentRowsTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        StartStopped();
    }
    std::string Last(int row) const { return std::string(View()->Model().CellText(row, 1)); }
};

TEST_F(DocumentRowsTest, RowsFollowInsertionsRemovalsQuotesAndResets)
{
    AddTickers({ "IBM", "GE" });
    Doc()->InsertTicker(1, std::make_unique<CStkTicker>("KO"));
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "IBM", "KO", "GE" }));

    // The row shows the ticker's texts; the announcement rewrites it (its image) and
    // says so, so that the list paints it again.
    QSignalSpy changed(&View()->Model(), &QAbstractItemModel::dataChanged);
    CStkTicker* ko = Doc()->FindTicker("KO");
    ApplyQuoteTo(*Doc(), *ko, CQuoteFields { "61", "+1", "62", "60", "1,000" }, "now", 0);
    View()->Model().FlushChanges();
    EXPECT_EQ(Last(1), "61");
    EXPECT_EQ(View()->Model().Row(1).iImage, ko->m_lvItem.iImage);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 1);

    // The removed record is destroyed as soon as the document hands it over: its row
    // is gone by then (AddressSanitizer reports any later read of it).
    Doc()->RemoveTickers({ Doc()->FindTicker("KO") });
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "IBM", "GE" }));
    View()->ReportList()->viewport()->repaint();

    const CString path = Path("p.tvn");
    ASSERT_TRUE(Doc()->OnSaveDocument(path));
    Doc()->OnNewDocument();
    EXPECT_TRUE(RowSymbols().empty());
    ASSERT_TRUE(Doc()->OnOpenDocument(path));
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "IBM", "GE" }));
    View()->ReportList()->viewport()->repaint();
}

TEST_F(DocumentRowsTest, TheChartWindowFollowsTheChartFolderOfTheOptionsAndOfAnOpenedPortfolio)
{
    const CString first = Path("first/");
    const CString second = Path("second/");
    ASSERT_TRUE(QDir().mkpath(ToDisplayText(first)) && QDir().mkpath(ToDisplayText(second)));
    Doc()->m_strChartDir = first;
    Trigger(ID_SHOW_CHARTS);
    CChartWindow* window = View()->ChartWindow();
    ASSERT_NE(window, nullptr);
    const QString firstFolder = ChartFolder(*Doc());
    EXPECT_TRUE(firstFolder.endsWith(QStringLiteral("first"))) << firstFolder.toStdString();
    EXPECT_EQ(window->Folder(), firstFolder);

    // The options write the folder and say so; the window reads the new one.
    COptionValues values = ReadOptionValues(*Doc());
    values.m_strDirectory = second;
    WriteOptionValues(*Doc(), values);
    EXPECT_TRUE(window->Folder().endsWith(QStringLiteral("second"))) << window->Folder().toStdString();

    // An opened portfolio brings its own.
    Doc()->m_strChartDir = first;
    const CString path = Path("p.tvn");
    ASSERT_TRUE(Doc()->OnSaveDocument(path));
    Doc()->m_strChartDir = second;
    ASSERT_TRUE(Doc()->OnOpenDocument(path));
    EXPECT_EQ(window->Folder(), firstFolder);
}

} // namespace
