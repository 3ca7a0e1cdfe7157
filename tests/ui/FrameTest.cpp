// The main window: start-up state, menus and their states, display modes, and the
// placement, bars and column widths kept in the settings store between runs.

#include "tests/ui/UiFixture.h"

#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

#include <thread>

#include "app/WindowPlacement.h"
#include "platform/DisplayText.h"
#include "platform/StatusText.h"
#include "tests/ui/DrawnTexts.h"

namespace {
// Settings section the main window reads at start and writes at close; the tests below seed and
// inspect its Rect, Tool, Status, Icon, Max and Column Width keys through CSettingsStore.
const char* const kSection = "Settings\\Main Window";

class FrameTest : public UiFixture { };

TEST_F(FrameTest, StartsWithAnUntitledPortfolioInTheMiddleOfTheScreenWideEnoughForItsColumns)
{
    Start();
    ASSERT_TRUE(m_bStarted);
    EXPECT_EQ(Frame()->windowTitle(), QStringLiteral("Tavrin 1.2 - Untitled"));
    EXPECT_TRUE(Doc()->m_arrTickers.empty());
    // A new portfolio has no tickers yet still carries ten standard indices.
    EXPECT_EQ(Doc()->m_arrStdIndex.size(), 10u);
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_FALSE(Frame()->ToolBar()->isHidden());
    EXPECT_FALSE(Frame()->statusBar()->isHidden());
    // Only the start of the update pane is checked, leaving whatever follows it free.
    EXPECT_TRUE(Frame()->UpdatePane()->text().startsWith(QStringLiteral("No Updates.")));
    EXPECT_EQ(Frame()->MessagePane()->text(), QStringLiteral("Ready"));

    // Two thirds of the screen high, in its middle, and at least two thirds of it wide:
    // wider when the first-run columns need more, as far as the screen goes.
    const QSize screen = Frame()->screen()->size();
    // Only the top and the height must match DefaultPlacement exactly; the width may grow to fit
    // the columns and is then kept centred.
    const CPlacementRect expected = DefaultPlacement(screen.width(), screen.height());
    const QRect placed = Frame()->geometry();
    EXPECT_EQ(placed.top(), expected.top);
    EXPECT_EQ(placed.height(), expected.bottom - expected.top);
    EXPECT_GE(placed.width(), expected.right - expected.left);
    EXPECT_LE(placed.width(), screen.width());
    // One pixel of tolerance allows for an odd leftover when the width is split evenly on both
    // sides.
    EXPECT_NEAR(placed.center().x(), screen.width() / 2, 1);

    std::vector<QString> titles;
    for (int c = 0; c < View()->GetColumnCount(); ++c)
        titles.push_back(View()->Model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    EXPECT_EQ(titles, (std::vector<QString> { "Ticker", "Last", "Change", "Volume", "High", "Low", "Last Updated" }));
}

TEST_F(FrameTest, MenusCarryTheirTextsAndKeysAndUnbuiltCommandsAreDisabled)
{
    Start();
    std::vector<QString> menus;
    for (QAction* menu : Frame()->menuBar()->actions())
        menus.push_back(menu->text());
    EXPECT_EQ(menus, (std::vector<QString> { "&File", "&Portfolio", "&Summary", "&Charts", "&View", "&Help" }));
    // The accelerator follows a tab in the menu text, so it shows beside the command.
    EXPECT_EQ(Frame()->MenuAction(ID_FILE_NEW)->text(), QStringLiteral("&New\tCtrl+N"));
    EXPECT_EQ(Frame()->MenuAction(ID_ADD_FUND)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(Frame()->MenuAction(ID_VIEW_REFRESH)->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(Frame()->MenuAction(ID_ADD_TICKER)->statusTip(), QStringLiteral("Add a ticker symbol to the portfolio."));
    // Commands with nothing built behind them stay disabled.
    for (unsigned id : { ID_FILE_PRINT, ID_WINDOW_SPLIT })
        EXPECT_FALSE(IsEnabled(id)) << id;
    for (unsigned id : { ID_FILE_NEW, ID_FILE_SAVE_AS, ID_APP_ABOUT, ID_STD_ADD_ALL, ID_VIEW_LIST })
        EXPECT_TRUE(IsEnabled(id)) << id;
    // Refresh Prices needs at least one row.
    EXPECT_FALSE(IsEnabled(ID_VIEW_REFRESH));
    AddTickers({ "IBM" });
    EXPECT_TRUE(IsEnabled(ID_VIEW_REFRESH));

    std::vector<QString> context;
    // The caller owns the built menu; the unique_ptr deletes it when the test ends.
    std::unique_ptr<QMenu> menu(Frame()->BuildContextMenu());
    // Separators are skipped, so only command texts are compared, in menu order.
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            context.push_back(action->text());
    EXPECT_EQ(context, (std::vector<QString> { "&Add ticker", "Add &fund", "&Delete", "&Update Price", "Get Graph",
                                               "Compare Charts", "Get Technical Chart", "T&rade ...", "Options",
                                               "Refresh Prices", "Refresh Graphs" }));
}

TEST_F(FrameTest, ToolBarButtonWithTheReportImageIssuesClientWidthSelection)
{
    Start();
    QToolBar* bar = Frame()->ToolBar();
    QAction* report = bar->findChild<QAction*>(QStringLiteral("report"));
    ASSERT_NE(report, nullptr);
    // Client width selection starts on; the report button turns it off and leaves the view in
    // details style.
    EXPECT_TRUE(View()->m_bWideSelect);
    report->trigger();
    EXPECT_FALSE(View()->m_bWideSelect);
    EXPECT_EQ(View()->GetViewStyle(), LVS_REPORT);
}

struct ModeCase {
    unsigned id;
    int style;
};

// Runs once for each ModeCase, pairing a View menu command with the list style it must set.
class DisplayModeTest : public FrameTest, public testing::WithParamInterface<ModeCase> { };

TEST_P(DisplayModeTest, SetsTheModeAndMovesTheCheckMark)
{
    Start();
    Trigger(GetParam().id);
    EXPECT_EQ(View()->GetViewStyle(), GetParam().style);
    // Refreshes check marks and enabled states before the assertions read them.
    Frame()->UpdateCommandUI();
    for (unsigned id : { ID_VIEW_LARGEICON, ID_VIEW_SMALLICON, ID_VIEW_LIST, ID_VIEW_DETAILS })
        EXPECT_EQ(Frame()->MenuAction(id)->isChecked(), id == GetParam().id) << id;
    // Client Width Selection only in full-row details.
    EXPECT_EQ(IsEnabled(ID_VIEW_WIDESELECT), GetParam().style == LVS_REPORT);
    // Going back to details must make the report list the active one, whatever mode came before.
    Trigger(ID_VIEW_DETAILS);
    EXPECT_EQ(View()->GetViewStyle(), LVS_REPORT);
    EXPECT_EQ(View()->ActiveList(), View()->ReportList());
}

INSTANTIATE_TEST_SUITE_P(Modes, DisplayModeTest,
                         testing::Values(ModeCase { ID_VIEW_LARGEICON, LVS_ICON },
                                         ModeCase { ID_VIEW_SMALLICON, LVS_SMALLICON },
                                         ModeCase { ID_VIEW_LIST, LVS_LIST },
                                         ModeCase { ID_VIEW_DETAILS, LVS_REPORT }));

TEST_F(FrameTest, FirstRunColumnsFitTheFirstRunWindowAndShowTheLastUpdateWhole)
{
    Start();
    ASSERT_TRUE(m_bStarted);
    AddTickers({ "IBM" });
    // A fractional price and a seven-digit volume give long cell texts for the first-run widths to
    // fit.
    View()->Feed().ApplyQuote("IBM", "123 15/16", "+1 1/4", "124", "120", "1,234,567");
    View()->ShowTickerRow(Doc()->FindTicker("IBM"), -1);
    Settle();
    int total = 0;
    for (int c = 0; c < View()->GetColumnCount(); ++c)
        total += View()->GetColumnWidth(c);
    // The column widths together must fit the report viewport, so that no column lies past its
    // right edge.
    EXPECT_LE(total, View()->ReportList()->viewport()->width());

    // Every cell of the row is drawn whole, the time of the last update above all.
    CDrawnTexts device(QSize(total, 40));
    QPainter painter(&device);
    View()->DrawItem(&painter, 0, QRect(0, 0, total, 20));
    painter.end();
    const std::vector<QString> drawn = device.Strings();
    // Seven texts, one per column; the seventh, the last update time, must equal the ticker's
    // stored text.
    ASSERT_EQ(drawn.size(), 7u);
    EXPECT_EQ(drawn[6], ToDisplayText(Doc()->FindTicker("IBM")->m_strLastUpdated));
    for (const QString& text : drawn)
        EXPECT_FALSE(text.endsWith(QStringLiteral("..."))) << text.toStdString();

    // The widths a user leaves are kept as they are.
    View()->SetColumnWidth(6, 400);
    Close();
    // Destroying the application makes the next Start read back what Close wrote.
    m_app.reset();
    Start();
    EXPECT_EQ(View()->GetColumnWidth(6), 400);
}

TEST_F(FrameTest, ColumnWidthsAreReadAtStartAndWrittenAtExit)
{
    // Only two widths are stored: column 0 gets 80 and every later column takes the last width
    // given, 40.
    CSettingsStore::WriteProfileString(kSection, "Column Width", "80 40 ");
    Start();
    EXPECT_EQ(View()->GetColumnWidth(0), 80);
    for (int c = 1; c < 7; ++c)
        EXPECT_EQ(View()->GetColumnWidth(c), 40) << c;
    View()->SetColumnWidth(3, 123);
    Close();
    // All seven widths are written, each followed by a space, with column 3 at its new 123.
    EXPECT_EQ(CSettingsStore::GetProfileString(kSection, "Column Width").str(), "80 40 40 123 40 40 40 ");
    m_app.reset();
    Start();
    EXPECT_EQ(View()->GetColumnWidth(3), 123);
}

TEST_F(FrameTest, PlacementAndBarsComeBackFromTheSettings)
{
    // Rect holds left, top, right and bottom in four-digit fields, so 10,20 to 300,400 comes back
    // as a 290 by 380 geometry; Tool 0 hides the toolbar.
    CSettingsStore::WriteProfileString(kSection, "Rect", "0010 0020 0300 0400");
    CSettingsStore::WriteProfileInt(kSection, "Tool", 0);
    Start();
    EXPECT_EQ(Frame()->geometry(), QRect(10, 20, 290, 380));
    EXPECT_TRUE(Frame()->ToolBar()->isHidden());
    EXPECT_FALSE(Frame()->statusBar()->isHidden());
    Frame()->setGeometry(30, 40, 500, 300);
    Trigger(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(Frame()->statusBar()->isHidden());
    Close();
    // The geometry 30,40 of 500 by 300 is stored as right 530 and bottom 340; the hidden status
    // bar writes Status 0 and the still hidden toolbar keeps Tool 0.
    EXPECT_EQ(CSettingsStore::GetProfileString(kSection, "Rect").str(), "0030 0040 0530 0340");
    EXPECT_EQ(CSettingsStore::GetProfileInt(kSection, "Tool", -1), 0);
    EXPECT_EQ(CSettingsStore::GetProfileInt(kSection, "Status", -1), 0);
    EXPECT_EQ(CSettingsStore::GetProfileInt(kSection, "Icon", -1), 0);
    EXPECT_EQ(CSettingsStore::GetProfileInt(kSection, "Max", -1), 0);
}

TEST_F(FrameTest, ClosedMaximisedStartsMaximisedWithTheNormalRectangleKept)
{
    CSettingsStore::WriteProfileString(kSection, "Rect", "0100 0100 0500 0400");
    Start();
    Frame()->showMaximized();
    Settle();
    Close();
    // Closed maximised, Max is 1 while Rect keeps the normal rectangle, which showNormal restores
    // after the restart as 100,100 with 400 by 300.
    EXPECT_EQ(CSettingsStore::GetProfileInt(kSection, "Max", -1), 1);
    EXPECT_EQ(CSettingsStore::GetProfileString(kSection, "Rect").str(), "0100 0100 0500 0400");
    m_app.reset();
    Start();
    EXPECT_TRUE(Frame()->isMaximized());
    Frame()->showNormal();
    Settle();
    EXPECT_EQ(Frame()->geometry(), QRect(100, 100, 400, 300));
}

TEST_F(FrameTest, RectTextsAreReadAtFixedPositions)
{
    // Each field starts five characters after the previous one: four characters, then a separator.
    CPlacementRect rect = ParseRectText("0010 0020 0300 0400");
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 400);
    // Fields past the end of a short text read as zero, and a minus sign takes one of a field's
    // four places.
    rect = ParseRectText("-010 0020");
    EXPECT_EQ(rect.left, -10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(rect.bottom, 0);
    // Values are zero-padded to four characters with the sign counted among them; a five-digit
    // value is written whole and widens its field.
    EXPECT_EQ(FormatRectText({ -1, 5, 12345, 0 }).str(), "-001 0005 12345 0000");
}

TEST_F(FrameTest, StatusTextsArriveFromAnyThreadInTheirOwnPanes)
{
    Start();
    // The clock timer is stopped first, so no tick runs between the worker's texts and the checks.
    View()->StopTimer(View()->m_nClockTimer);
    // The worker sets both texts with printf-style formats; they reach the panes later on the GUI
    // thread, hence WaitFor rather than an immediate read.
    std::thread worker([] {
        SetUpdateText("%s: Waiting for a quote.", "IBM");
        SetStatusText("%s: Connecting", "IBM");
    });
    worker.join();
    ASSERT_TRUE(WaitFor([this] { return UpdatePaneText() == QStringLiteral("IBM: Waiting for a quote."); }));
    // The message pane is read through its rawText property rather than its shown text.
    EXPECT_EQ(Frame()->MessagePane()->property("rawText").toString(), QStringLiteral("IBM: Connecting"));
    // Set from the GUI thread, the update text shows at once and leaves the message pane as it
    // was.
    SetUpdateText("Updates are off.");
    EXPECT_EQ(UpdatePaneText(), QStringLiteral("Updates are off."));
    EXPECT_EQ(Frame()->MessagePane()->property("rawText").toString(), QStringLiteral("IBM: Connecting"));
}
}

namespace {
class MessageBoxIconTest : public UiFixture { };

TEST_F(MessageBoxIconTest, BoxesWithoutAnIconOfTheirOwnCarryTheFrameworksOne)
{
    // The program's own boxes, not the test's recorder.
    m_app = std::make_unique<CTavrinApp>(true);
    ASSERT_TRUE(m_app->InitInstance({}));
    struct CCase {
        unsigned type;
        QMessageBox::Icon icon;
    };
    // Each box type with no icon flag gets one: a warning for OK and OK/Cancel, a question for
    // Yes/No and Yes/No/Cancel, while an explicit information flag is kept.
    for (const CCase& c : { CCase { MB_OK, QMessageBox::Warning }, CCase { MB_OKCANCEL, QMessageBox::Warning },
                            CCase { MB_YESNO, QMessageBox::Question }, CCase { MB_YESNOCANCEL, QMessageBox::Question },
                            CCase { MB_OK | MB_ICONINFORMATION, QMessageBox::Information } }) {
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        QString title;
        // AfxMessageBox blocks on a modal box; the zero-delay timer fires inside its event loop,
        // records the icon and title, and rejects the box so that the call returns.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->icon();
                title = box->windowTitle();
                box->reject();
            }
        });
        AfxMessageBox("text", c.type);
        EXPECT_EQ(shown, c.icon) << c.type;
        // Every box carries the application's title, whatever its type.
        EXPECT_EQ(title, QStringLiteral("Tavrin 1.2"));
    }
}
} // namespace
