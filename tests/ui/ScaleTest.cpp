// At 200 % on a 1400 by 900 screen: the window placement saved at another scale is
// brought inside the screen, the first-run window and its columns fit, and the dialogs
// and the chart window open inside the screen with every text whole.

#include "tests/ui/UiFixture.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTreeWidget>

#include "app/AboutDlg.h"
#include "app/WindowPlacement.h"
#include "charts/ui/ChartWindow.h"
#include "charts/ui/TechChartDlg.h"
#include "options/OptionValues.h"
#include "tests/ui/ChartFiles.h"
#include "trading/ui/TradeDetailsDlg.h"
#include "trading/ui/TradeDlg.h"
#include "alerts/ui/AlertDlg.h"
#include "view/ConfirmDeleteDlg.h"
#include "options/ui/OptionsSheet.h"

namespace {

class ScaleTest : public UiFixture {
protected:
    QRect Screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The window lies inside the screen, and every text in it shows whole: no label,
    // button or group title narrower than its text needs, none outside the window.
    void ExpectInsideWithWholeTexts(QWidget& window, const char* name) const
    {
        SCOPED_TRACE(name);
        window.show();
        Settle();
        EXPECT_TRUE(Screen().contains(window.frameGeometry()))
            << window.frameGeometry().x() << "," << window.frameGeometry().y() << " " << window.frameGeometry().width()
            << "x" << window.frameGeometry().height();
        const QRect inside = window.rect();
        for (QWidget* child : window.findChildren<QWidget*>()) {
            if (!child->isVisibleTo(&window))
                continue;
            QString text;
            int needed = 0;
            if (auto* label = qobject_cast<QLabel*>(child); label && !label->wordWrap() && label->pixmap().isNull()) {
                text = label->text();
                needed = label->minimumSizeHint().width();
            } else if (auto* button = qobject_cast<QAbstractButton*>(child); button && !button->text().isEmpty()) {
                text = button->text();
                needed = button->minimumSizeHint().width();
            } else if (auto* group = qobject_cast<QGroupBox*>(child)) {
                text = group->title();
                needed = group->minimumSizeHint().width();
            }
            if (text.isEmpty())
                continue;
            EXPECT_GE(child->width(), needed) << text.toStdString();
            const QRect placed(child->mapTo(&window, QPoint(0, 0)), child->size());
            EXPECT_TRUE(inside.contains(placed)) << text.toStdString();
        }
        window.hide();
    }

    CStkTicker* QuotedTicker(const char* symbol)
    {
        auto ticker = std::make_unique<CStkTicker>(symbol);
        ticker->m_strLast = "123 15/16";
        ticker->m_strChange = "+1 1/4";
        ticker->m_strVolume = "123,456,789";
        ticker->m_strHigh = "124 1/2";
        ticker->m_strLow = "120 1/8";
        ticker->m_strLastUpdated = "Wed Sep 30 22:22:22 2000";
        return Doc()->m_arrTickers.push_back(std::move(ticker));
    }
};

TEST_F(ScaleTest, TheScreenIsSeenAtTwiceTheScale)
{
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 700, 450));
    EXPECT_EQ(qApp->devicePixelRatio(), 2.0);
}

TEST_F(ScaleTest, ASavedPlacementThatNoLongerFitsIsBroughtInsideTheScreen)
{
    // Saved at 100 % on a larger screen: 1100 by 750.
    CSettingsStore::WriteProfileString("Settings\\Main Window", "Rect", "0100 0060 1200 0810");
    Start();
    ASSERT_TRUE(m_bStarted);
    EXPECT_TRUE(Screen().contains(Frame()->frameGeometry()));
    const QRect status(Frame()->statusBar()->mapToGlobal(QPoint(0, 0)), Frame()->statusBar()->size());
    EXPECT_TRUE(Screen().contains(status));
    // What is stored changes at the next exit only, to the placement the user saw.
    EXPECT_EQ(CSettingsStore::GetProfileString("Settings\\Main Window", "Rect").str(), "0100 0060 1200 0810");
    Close();
    const CPlacementRect saved = ParseRectText(CSettingsStore::GetProfileString("Settings\\Main Window", "Rect"));
    EXPECT_TRUE(Screen().contains(QRect(saved.left, saved.top, saved.right - saved.left, saved.bottom - saved.top)));
}

TEST_F(ScaleTest, TheFirstRunWindowAndItsColumnsFitTheScreen)
{
    Start();
    ASSERT_TRUE(m_bStarted);
    EXPECT_TRUE(Screen().contains(Frame()->frameGeometry()));
    int total = 0;
    const std::vector<int> needs = View()->ColumnNeeds();
    for (int c = 0; c < View()->GetColumnCount(); ++c)
        total += View()->GetColumnWidth(c);
    EXPECT_LE(total, View()->ReportList()->viewport()->width());
    // The time of the last update, the one sign of a stale quote, shows whole.
    EXPECT_GE(View()->GetColumnWidth(6), needs[6]);
}

TEST_F(ScaleTest, DialogsOpenInsideTheScreenWithTheirTextsWhole)
{
    StartStopped();
    CStkTicker* ibm = QuotedTicker("IBM");
    QuotedTicker("MSFT");
    const std::vector<CStkTicker*> tickers = { Doc()->m_arrTickers[0].get(), Doc()->m_arrTickers[1].get() };
    {
        CAlertDlg alert(tickers, Doc(), Frame());
        ExpectInsideWithWholeTexts(alert, "Alert");
    }
    {
        CTechChartDlg charting(tickers, Doc(), "IBM", Frame());
        ExpectInsideWithWholeTexts(charting, "Techincal Charting");
    }
    {
        CTradeDlg trade({ ibm }, Doc(), Frame());
        ExpectInsideWithWholeTexts(trade, "Trade");
    }
    {
        CTradeDetailsDlg details(tickers, Doc(), CString("IBM"), Frame());
        ExpectInsideWithWholeTexts(details, "Trade Details");
    }
    {
        COptionValues values = ReadOptionValues(*Doc());
        COptionsSheet options(*Doc(), values, Frame());
        ExpectInsideWithWholeTexts(options, "Options");
    }
    {
        CConfirmDeleteDlg confirm(Frame());
        ExpectInsideWithWholeTexts(confirm, "Confirm Delete");
    }
    {
        CAboutDlg about(Frame());
        ExpectInsideWithWholeTexts(about, "About");
    }
}

TEST_F(ScaleTest, TheChartWindowOpensInsideTheScreenAndClosesWithEscape)
{
    StartStopped();
    const QString folder = m_dir.filePath(QStringLiteral("charts"));
    ASSERT_TRUE(QDir().mkpath(folder));
    Doc()->m_strChartDir = folder.toStdString() + "/";
    // A chart larger than the pane (a picture is read by its content, whatever its
    // name), and a technical chart page.
    QImage large(1200, 900, QImage::Format_RGB32);
    large.fill(Qt::blue);
    QBuffer png;
    ASSERT_TRUE(png.open(QIODevice::WriteOnly) && large.save(&png, "PNG"));
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/IBM+MSFT+GE.gif"), png.data().toStdString()));
    ASSERT_TRUE(WriteBytes(folder + QStringLiteral("/ibm_STO.HTML"), "<HTML></HTML>"));

    Trigger(ID_SHOW_CHARTS);
    // Held so: the window is deleted when it closes.
    const QPointer<CChartWindow> window = View()->ChartWindow();
    ASSERT_NE(window, nullptr);
    Settle();
    EXPECT_TRUE(Screen().contains(window->frameGeometry()));

    // Every column in sight, the time a chart was saved above all.
    QTreeWidget* list = window->ChartList();
    QHeaderView* header = list->header();
    for (int column = 0; column < 3; ++column)
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), list->viewport()->width())
            << column;
    EXPECT_GE(header->sectionSize(2), list->fontMetrics().horizontalAdvance(list->topLevelItem(0)->text(2)));

    // The picture is scaled down to its pane.
    list->setCurrentItem(list->findItems(QStringLiteral("IBM+MSFT+GE.gif"), Qt::MatchExactly).value(0));
    Settle();
    const QSize shown = window->Picture()->pixmap().size();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LE(shown.width(), window->Picture()->width());
    EXPECT_LE(shown.height(), window->Picture()->height());
    EXPECT_NEAR(static_cast<double>(shown.width()) / shown.height(), 1200.0 / 900.0, 0.02);

    QTest::keyClick(list, Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
}

} // namespace
