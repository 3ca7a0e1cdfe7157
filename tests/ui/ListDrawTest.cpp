// How the full-row list paints: texts cut to fit with "...", the columns built from
// titles and saved widths, row colours by image, and the selection band.

#include "tests/ui/UiFixture.h"

#include <QHeaderView>
#include <QImage>
#include <QPaintEvent>
#include <QTreeView>

#include "widgets/ListViewEx.h"

namespace {

// Checks how CListViewEx paints its list. The static helpers ShortenToFit and SavedColumnWidth are
// tested through tables of cases. The live list is tested by grabbing its viewport and reading
// pixels. Grab and RowHasColour let the fixture tests look for a colour inside one row between two
// x bounds. CPaintedArea records which parts of a widget were repainted, so a test can check that
// a refresh reached the rows in sight.
struct ShortenCase {
    const char* text;
    int extraWidth; // width relative to the text's own extent plus the margin
    const char* expected;
};

class ShortenToFitTest : public testing::TestWithParam<ShortenCase> { };

TEST_P(ShortenToFitTest, CutsTheTextToFitWithDots)
{
    const ShortenCase& c = GetParam();
    QFont font(QStringLiteral("DejaVu Sans"), 10);
    QFontMetrics metrics(font);
    const QString text = QString::fromLatin1(c.text);
    const int margin = 12;
    // The width is set from the text's own advance, so an extraWidth of 0 fits exactly and -1
    // leaves the text one pixel short.
    const int width = metrics.horizontalAdvance(text) + margin + c.extraWidth;
    bool shortened = false;
    const QString shown = CListViewEx::ShortenToFit(metrics, text, width, margin, &shortened);
    if (c.expected) {
        EXPECT_EQ(shown, QString::fromLatin1(c.expected));
        // The flag must be set exactly when the shown text differs from the input.
        EXPECT_EQ(shortened, std::string(c.expected) != c.text);
    } else {
        // Cut: the longest start of the text that fits with the dots.
        ASSERT_TRUE(shortened);
        ASSERT_TRUE(shown.endsWith(QStringLiteral("...")));
        const QString kept = shown.left(shown.size() - 3);
        EXPECT_TRUE(text.startsWith(kept));
        // The kept start plus the margin and the dots must fit within the width.
        EXPECT_LE(metrics.horizontalAdvance(kept) + margin + metrics.horizontalAdvance(QStringLiteral("...")), width);
        // One character more than was kept must not fit, so the cut is the longest possible.
        const QString oneMore = text.left(kept.size() + 1);
        EXPECT_GT(metrics.horizontalAdvance(oneMore) + margin + metrics.horizontalAdvance(QStringLiteral("...")),
                  width);
    }
}

// With "WIDE" and a width far below zero, the result is still "W...", so even a negative width
// keeps one character.
INSTANTIATE_TEST_SUITE_P(Cases, ShortenToFitTest,
                         testing::Values(ShortenCase { "", -1000, "" }, // empty: nothing, not even dots
                                         ShortenCase { "12 3/8", 0,
                                                       "12 3/8" }, // extent plus margin equals the width: whole
                                         ShortenCase { "Tue Jan 14 10:15:30 2025", -1, nullptr },
                                         ShortenCase { "W", -1, "W..." }, // one character always stays
                                         ShortenCase { "WIDE", -1000, "W..." }));

struct WidthCase {
    const char* widths;
    int column;
    int expected;
};

class SavedColumnWidthTest : public testing::TestWithParam<WidthCase> { };

TEST_P(SavedColumnWidthTest, ReadsTheNumberOfTheColumnOrTheLastOne)
{
    const WidthCase& c = GetParam();
    EXPECT_EQ(CListViewEx::SavedColumnWidth(c.widths, c.column), c.expected);
}

// Widths are numbers each followed by a space. A column past the end reads the last number, so
// column 6 of "80 40 " gives 40. A number with no trailing space, as in "80", reads as -1, the
// same as an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, SavedColumnWidthTest,
                         testing::Values(WidthCase { "80 40 ", 0, 80 }, WidthCase { "80 40 ", 1, 40 },
                                         WidthCase { "80 40 ", 6, 40 }, WidthCase { "", 0, -1 },
                                         WidthCase { "80", 0, -1 }, WidthCase { "60 45 110 ", 2, 110 }));

class ListPaintTest : public UiFixture {
protected:
    QImage Grab() const
    {
        QAbstractItemView* list = View()->ReportList();
        // Converting to RGB32 lets pixelColor compare against exact opaque colours.
        return list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    bool RowHasColour(const QImage& image, int row, QColor colour, int fromX, int toX) const
    {
        // Only the row's vertical extent comes from column 0's rect. The x range is given by the
        // caller and clamped to the image.
        QRect rect = View()->ReportList()->visualRect(View()->Model().index(row, 0));
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = std::max(fromX, 0); x < std::min(toX, image.width()); ++x)
                if (image.pixelColor(x, y) == colour)
                    return true;
        return false;
    }
};

// Collects the area of every paint of a widget.
class CPaintedArea : public QObject {
public:
    explicit CPaintedArea(QWidget* widget) { widget->installEventFilter(this); }
    QRegion m_region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            m_region += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the paint event reach the viewport, so observing it does not change
        // what is drawn.
        return false;
    }
};

TEST_F(ListPaintTest, ALongRunOfRewrittenRowsRepaintsTheRowsInSight)
{
    // A refresh of a long list rewrites every row: the rows in sight repaint with the
    // new texts wherever the list is scrolled to.
    Start();
    StopTimers();
    std::vector<std::string> symbols;
    for (int i = 0; i < 2000; ++i)
        symbols.push_back("S" + std::to_string(i));
    // The pointers refer into symbols, which is fully built before this loop runs and is never
    // resized afterwards, so they stay valid.
    std::vector<const char*> names;
    for (const std::string& symbol : symbols)
        names.push_back(symbol.c_str());
    AddTickers(names);
    QTreeView* list = View()->ReportList();
    list->scrollTo(View()->Model().index(1000, 0), QAbstractItemView::PositionAtTop);
    Settle();
    const QModelIndex top = list->indexAt(QPoint(0, 0));
    const QModelIndex bottom = list->indexAt(QPoint(0, list->viewport()->height() - 1));
    ASSERT_TRUE(top.isValid());
    ASSERT_TRUE(bottom.isValid());
    // Row 1000 is at the top, so the refresh is checked far from the start of the list.
    ASSERT_EQ(top.row(), 1000);

    // The filter is attached after Settle, so it records only the paints caused by the rewrite
    // below.
    CPaintedArea painted(list->viewport());
    for (const auto& ticker : Doc()->m_arrTickers) {
        ticker->m_strLast = "42";
        View()->ShowTickerRow(ticker.get(), -1);
    }
    Settle();
    for (int row : { top.row(), (top.row() + bottom.row()) / 2, bottom.row() })
        EXPECT_TRUE(painted.m_region.contains(list->visualRect(View()->Model().index(row, 1)))) << "row " << row;
    EXPECT_EQ(View()->Model().data(View()->Model().index(bottom.row(), 1), Qt::DisplayRole).toString(),
              QStringLiteral("42"));
}

TEST_F(ListPaintTest, BuildsColumnsFromTitlesWithTheTitleWidthRule)
{
    Start();
    CListViewEx& list = *View();
    // Clearing the saved widths makes every column fall back to the title rule.
    list.m_strColumnWidths = "";
    list.BuildColumns("A,B,C");
    ASSERT_EQ(list.GetColumnCount(), 3);
    EXPECT_FALSE(list.Model().Columns()[0].bRight);
    EXPECT_TRUE(list.Model().Columns()[1].bRight);
    EXPECT_TRUE(list.Model().Columns()[2].bRight);
    const QFontMetrics metrics = list.ReportList()->fontMetrics();
    // The rule is three times the title's advance plus 45. For an advance of 7 pixels, that gives
    // 66.
    EXPECT_EQ(list.GetColumnWidth(1), metrics.horizontalAdvance(QStringLiteral("B")) * 3 + 45);
}

TEST_F(ListPaintTest, RowsAreColouredByTheirImage)
{
    Start();
    AddTickers({ "DOWNWWW", "UPWWWWW", "ALERTWW", "SAMEWWW" });
    // Image 1 shows as red and image 2 as dark green. Images 3 and 0 both show as black.
    const int images[] = { 1, 2, 3, 0 };
    for (int i = 0; i < 4; ++i) {
        Doc()->m_arrTickers[static_cast<std::size_t>(i)]->m_lvItem.iImage = images[i];
        // A wide text gives each row enough glyph pixels for its colour to be found.
        Doc()->m_arrTickers[static_cast<std::size_t>(i)]->m_strLast = "WWWWWW";
    }
    View()->OnRebuildList();
    View()->ReportList()->clearFocus();
    Settle();
    const QImage image = Grab();
    const int width = image.width();
    // Scanning from x 20 on ignores the row's leftmost pixels.
    EXPECT_TRUE(RowHasColour(image, 0, QColor(255, 0, 0), 20, width));
    EXPECT_TRUE(RowHasColour(image, 1, QColor(0, 100, 0), 20, width));
    EXPECT_FALSE(RowHasColour(image, 2, QColor(255, 0, 0), 20, width));
    EXPECT_FALSE(RowHasColour(image, 2, QColor(0, 100, 0), 20, width));
    EXPECT_TRUE(RowHasColour(image, 2, QColor(0, 0, 0), 20, width));
    EXPECT_TRUE(RowHasColour(image, 3, QColor(0, 0, 0), 20, width));
}

TEST_F(ListPaintTest, WideSelectionReachesTheWindowEdge)
{
    Start();
    Frame()->resize(1400, 500);
    AddTickers({ "IBM", "MSFT" });
    for (int c = 0; c < View()->GetColumnCount(); ++c)
        View()->SetColumnWidth(c, 60);
    SelectRows({ 1 });
    const QColor highlight = View()->ReportList()->palette().color(QPalette::Highlight);
    QImage image = Grab();
    const int edge = image.width() - 4;
    // The assertion assumes seven 60-pixel columns, 420 pixels in all. It checks that the edge
    // lies well beyond the last column.
    ASSERT_GT(edge, 60 * 7 + 10);
    // With wide selection on, only the selected row is highlighted out at the window edge.
    EXPECT_TRUE(RowHasColour(image, 1, highlight, edge, edge + 1));
    EXPECT_FALSE(RowHasColour(image, 0, highlight, edge, edge + 1));

    // Toggling the command turns wide selection off. The highlight then stops at the last column
    // but still covers x 410 inside it.
    Trigger(ID_VIEW_WIDESELECT);
    EXPECT_FALSE(View()->m_bWideSelect);
    image = Grab();
    EXPECT_FALSE(RowHasColour(image, 1, highlight, edge, edge + 1));
    EXPECT_TRUE(RowHasColour(image, 1, highlight, 60 * 7 - 10, 60 * 7 - 9));
}

TEST_F(ListPaintTest, ShortenedRightAlignedCellIsDrawnFromTheLeft)
{
    Start();
    AddTickers({ "IBM" });
    // The date is far wider than a 60-pixel column, so column 6 has to be shortened.
    Doc()->m_arrTickers[0]->m_strLastUpdated = "Tue Jan 14 10:15:30 2025";
    View()->OnRebuildList();
    const int column = 6;
    for (int c = 0; c < View()->GetColumnCount(); ++c)
        View()->SetColumnWidth(c, 60);
    View()->ReportList()->clearFocus();
    Settle();
    const QImage image = Grab();
    const QHeaderView* header = View()->ReportList()->header();
    const int left = header->sectionViewportPosition(column);
    // Text starts right after the 6-pixel inset, not at the right edge.
    EXPECT_TRUE(RowHasColour(image, 0, QColor(0, 0, 0), left + 6, left + 14));
}
}
