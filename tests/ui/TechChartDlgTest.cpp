// The technical chart dialog on its own: the stocks it lists and the entry it selects,
// the settings shown for the selected record, the parameter box each indicator
// enables, and what Apply to Ticker and Create Chart store.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "charts/ui/TechChartDlg.h"
#include "document/TavrinDoc.h"
#include "platform/MessageBox.h"

namespace {

using Dlg = CTechChartDlg;

// The dialog takes raw ticker pointers in m_tickers, while m_owned keeps them alive for the length
// of the test.
class TechChartDlgTest : public testing::Test {
protected:
    // "INDU^" an index, "FMAGX$" a fund, anything else a stock.
    void AddRows(const std::vector<std::string>& rows)
    {
        // row is taken by value, so removing its mark does not touch the caller's strings. The
        // ticker is built from the bare symbol, so INDU^ becomes INDU with m_bIndex set.
        for (std::string row : rows) {
            const char mark = row.back();
            if (mark == '^' || mark == '$')
                row.pop_back();
            auto ticker = std::make_unique<CStkTicker>(row.c_str());
            ticker->m_bIndex = mark == '^';
            ticker->m_bMutualFund = mark == '$';
            // get() is taken before the move. Moving the unique_ptr into m_owned leaves the ticker
            // where it is, so the raw pointer stays valid.
            m_tickers.push_back(ticker.get());
            m_owned.push_back(std::move(ticker));
        }
    }
    // This searches for an exact symbol and returns null when none matches.
    CStkTicker* Ticker(const char* symbol) const
    {
        for (CStkTicker* ticker : m_tickers)
            if (ticker->m_strSymbol == symbol)
                return ticker;
        return nullptr;
    }
    // The dialog is shown and events are handled, so its controls are laid out and filled before
    // the tests read item rectangles or click.
    std::unique_ptr<Dlg> Open(const char* symbol)
    {
        auto dialog = std::make_unique<Dlg>(m_tickers, &m_doc, symbol);
        dialog->show();
        QCoreApplication::processEvents();
        return dialog;
    }

    // The static_cast depends on this control id being a list widget in the dialog.
    static QListWidget* List(const Dlg& dialog)
    {
        return static_cast<QListWidget*>(dialog.GetDlgItem(Dlg::IDC_TICKER_LIST));
    }
    static QComboBox* Combo(const Dlg& dialog, int id) { return static_cast<QComboBox*>(dialog.GetDlgItem(id)); }
    static QAbstractButton* Button(const Dlg& dialog, int id)
    {
        return static_cast<QAbstractButton*>(dialog.GetDlgItem(id));
    }
    static QString Selected(const Dlg& dialog)
    {
        const QList<QListWidgetItem*> items = List(dialog)->selectedItems();
        // An empty QString stands for no selection, which lets the cases compare it with "".
        return items.isEmpty() ? QString() : items.front()->text();
    }
    static std::vector<QString> Entries(const Dlg& dialog)
    {
        std::vector<QString> entries;
        for (int i = 0; i < List(dialog)->count(); ++i)
            entries.push_back(List(dialog)->item(i)->text());
        return entries;
    }
    static void ClickEntry(const Dlg& dialog, const char* symbol)
    {
        QListWidget* list = List(dialog);
        // Exactly one exact match is required. The ASSERT returns only from this helper, and the
        // gtest failure is still recorded.
        const QList<QListWidgetItem*> found = list->findItems(QString::fromLatin1(symbol), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << symbol;
        // A real mouse click on the item's centre runs the dialog's selection handling, which
        // setting the selection in code might skip.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    }
    // Which of the four parameter boxes (1050, 1054, 1055, 1056) are enabled, as "1010".
    static std::string EnabledParameterBoxes(const Dlg& dialog)
    {
        // The digits follow the order stochastics, RSI, MACD, rate of change, with '1' for each
        // enabled box.
        std::string enabled;
        for (int id :
             { Dlg::IDC_STO_PARAMETERS, Dlg::IDC_RSI_PARAMETERS, Dlg::IDC_MACD_PARAMETERS, Dlg::IDC_ROC_PARAMETERS })
            enabled += dialog.GetDlgItem(id)->isEnabled() ? '1' : '0';
        return enabled;
    }

    CTavrinDoc m_doc;
    std::vector<CStkTicker*> m_tickers;
    std::vector<std::unique_ptr<CStkTicker>> m_owned;
};

// Besides the texts, every combo box must be editable, so values that are not entries can still be
// typed and shown.
TEST_F(TechChartDlgTest, IsTemplate169WithItsCaptionButtonsAndLists)
{
    AddRows({ "IBM" });
    Dlg dialog(m_tickers, &m_doc, nullptr);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("169"));
    EXPECT_EQ(static_cast<QPushButton*>(dialog.GetDlgItem(IDOK))->text(), QStringLiteral("Create Chart"));
    EXPECT_TRUE(static_cast<QPushButton*>(dialog.GetDlgItem(IDOK))->isDefault());
    EXPECT_EQ(Button(dialog, IDCANCEL)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(Button(dialog, Dlg::IDC_APPLY_TO_TICKER)->text(), QStringLiteral("&Apply to Ticker"));
    EXPECT_EQ(Button(dialog, Dlg::IDC_LOG_SCALE)->text(), QStringLiteral("&Logarithmic price scale"));
    const std::pair<int, const char*> radios[] = {
        { Dlg::IDC_VOLUME, "&Volume" },
        { Dlg::IDC_ON_BALANCE_VOLUME, "&On Balance Volume" },
        { Dlg::IDC_STOCHASTICS, "&Stochastics" },
        { Dlg::IDC_RSI, "&Wilder's Relative Strength Index:" },
        { Dlg::IDC_MACD, "&MACD" },
        { Dlg::IDC_RATE_OF_CHANGE, "&Price Rate of Change" },
    };
    for (const auto& [id, text] : radios)
        EXPECT_EQ(Button(dialog, id)->text(), QString::fromLatin1(text)) << id;
    const std::pair<int, QStringList> lists[] = {
        { Dlg::IDC_CHART_TYPE, { "Bar", "Line", "Candle" } },
        { Dlg::IDC_MOV_AVG1, { "None", "10 day", "20 day", "50 day", "100 day", "200 day" } },
        { Dlg::IDC_MOV_AVG3, { "None", "10 day", "20 day", "50 day", "100 day", "200 day" } },
        { Dlg::IDC_TIME_HORIZON, { "1 month", "3 months", "12 months", "18 months", "24 months" } },
        { Dlg::IDC_STO_PARAMETERS, { "15-1-5-5", "13-5-7-7" } },
        { Dlg::IDC_RSI_PARAMETERS, { "14" } },
        { Dlg::IDC_MACD_PARAMETERS, { "12-25-9", "8-17-9" } },
        { Dlg::IDC_ROC_PARAMETERS, { "16-8", "3-15" } },
    };
    for (const auto& [id, entries] : lists) {
        QComboBox* box = Combo(dialog, id);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        EXPECT_EQ(shown, entries) << id;
        EXPECT_TRUE(box->isEditable()) << id;
    }
}

// Indexes and funds are left out. The remaining order aapl, IBM, Intc, msft shows that sorting
// ignores case. With no symbol, the first entry is selected and sets the caption and m_strSymbol.
TEST_F(TechChartDlgTest, ListsTheStocksOnlySortedAndSelectsTheFirstWithoutASymbol)
{
    AddRows({ "msft", "INDU^", "IBM", "FMAGX$", "aapl", "Intc" });
    auto dialog = Open(nullptr);
    EXPECT_EQ(Entries(*dialog), (std::vector<QString> { "aapl", "IBM", "Intc", "msft" }));
    EXPECT_EQ(Selected(*dialog), QStringLiteral("aapl"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Chart Details for aapl"));
    EXPECT_EQ(dialog->m_strSymbol.str(), "aapl");
}

// In sorted order IBM comes before IBMX, so "IBM" selects IBM. "ibm" and "ms" show that the prefix
// match ignores case.
TEST_F(TechChartDlgTest, SelectsTheFirstEntryThatBeginsWithTheSymbol)
{
    AddRows({ "IBMX", "IBM", "INDU^", "MSFT" });
    const struct {
        const char* symbol;
        const char* selected; // empty: nothing selected
        const char* caption;
    } cases[] = {
        { "IBM", "IBM", "Chart Details for IBM" },
        { "ibm", "IBM", "Chart Details for IBM" },
        { "ms", "MSFT", "Chart Details for MSFT" },
        // An index is not listed: nothing is selected and the caption stays.
        { "INDU", "", "Techincal Charting" },
    };
    for (const auto& c : cases) {
        auto dialog = Open(c.symbol);
        EXPECT_EQ(Selected(*dialog), QString::fromLatin1(c.selected)) << c.symbol;
        EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.caption)) << c.symbol;
    }
    // With nothing selected, Create Chart still names the symbol the dialog came with.
    auto dialog = Open("INDU");
    Button(*dialog, IDOK)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->m_strSymbol.str(), "INDU");
}

TEST_F(TechChartDlgTest, WithoutStocksTheListIsEmptyAndNothingIsSelected)
{
    // Only an index and a fund are given, so no stock is listed. The chart type stays blank and
    // the indicator stays at -1.
    AddRows({ "INDU^", "FMAGX$" });
    auto dialog = Open(nullptr);
    EXPECT_EQ(List(*dialog)->count(), 0);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Techincal Charting"));
    EXPECT_EQ(Combo(*dialog, Dlg::IDC_CHART_TYPE)->currentText(), QString());
    EXPECT_EQ(dialog->m_nIndicator, -1);
}

TEST_F(TechChartDlgTest, ShowsTheSelectedRecordsSettingsByTheFirstEntryThatBeginsWithThem)
{
    AddRows({ "IBM", "MSFT" });
    // The stored values differ from the entries in case ("line") or length ("50"). The dialog
    // shows the first entry that begins with the value, ignoring case, and shows the value as
    // typed when no entry fits.
    CTechChartInf& chart = Ticker("MSFT")->m_techChart.Edit();
    chart.m_strChartType = "line";
    chart.m_strMovAvg1 = "50";
    chart.m_strMovAvg2 = "";
    chart.m_strTimeHorizon = "9 months";
    chart.m_strMacd = "8-17-9";
    chart.m_nIndicator = 4;
    chart.m_bLogScale = TRUE;

    auto dialog = Open("IBM");
    // The defaults: the time horizon "6 months" is no entry, so it shows as typed.
    EXPECT_EQ(Combo(*dialog, Dlg::IDC_CHART_TYPE)->currentText(), QStringLiteral("Bar"));
    EXPECT_EQ(Combo(*dialog, Dlg::IDC_TIME_HORIZON)->currentIndex(), -1);
    EXPECT_EQ(Combo(*dialog, Dlg::IDC_TIME_HORIZON)->currentText(), QStringLiteral("6 months"));
    EXPECT_TRUE(Button(*dialog, Dlg::IDC_STOCHASTICS)->isChecked());
    EXPECT_FALSE(Button(*dialog, Dlg::IDC_LOG_SCALE)->isChecked());

    // Selecting another entry reloads every control from that ticker's record.
    ClickEntry(*dialog, "MSFT");
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Chart Details for MSFT"));
    EXPECT_EQ(dialog->m_strSymbol.str(), "MSFT");
    EXPECT_EQ(Combo(*dialog, Dlg::IDC_CHART_TYPE)->currentText(), QStringLiteral("Line"));
    EXPECT_EQ(Combo(*dialog, Dlg::IDC_MOV_AVG1)->currentText(), QStringLiteral("50 day"));
    EXPECT_EQ(Combo(*dialog, Dlg::IDC_MOV_AVG2)->currentText(), QString());
    EXPECT_EQ(Combo(*dialog, Dlg::IDC_TIME_HORIZON)->currentText(), QStringLiteral("9 months"));
    EXPECT_EQ(Combo(*dialog, Dlg::IDC_MACD_PARAMETERS)->currentText(), QStringLiteral("8-17-9"));
    EXPECT_TRUE(Button(*dialog, Dlg::IDC_MACD)->isChecked());
    EXPECT_TRUE(Button(*dialog, Dlg::IDC_LOG_SCALE)->isChecked());
    // Indicator 4 is MACD, so only the MACD parameter box is enabled.
    EXPECT_EQ(EnabledParameterBoxes(*dialog), "0010");
    // The members hold what the controls show.
    EXPECT_EQ(dialog->m_strMovAvg1.str(), "50 day");
    EXPECT_EQ(dialog->m_nIndicator, 4);

    // A record without an indicator: no button is ticked and every box is disabled.
    Ticker("IBM")->m_techChart.Edit().m_nIndicator = -1;
    ClickEntry(*dialog, "IBM");
    for (QAbstractButton* radio : dialog->findChildren<QRadioButton*>())
        EXPECT_FALSE(radio->isChecked()) << radio->objectName().toStdString();
    EXPECT_EQ(EnabledParameterBoxes(*dialog), "0000");
    EXPECT_EQ(dialog->m_nIndicator, -1);
}

TEST_F(TechChartDlgTest, EachIndicatorEnablesItsOwnParameterBox)
{
    AddRows({ "IBM" });
    auto dialog = Open("IBM");
    EXPECT_EQ(EnabledParameterBoxes(*dialog), "1000"); // Stochastics by default
    const struct {
        int radio;
        int indicator;
        const char* enabled;
    } cases[] = {
        { Dlg::IDC_VOLUME, 0, "0000" },
        { Dlg::IDC_RSI, 3, "0100" },
        { Dlg::IDC_ON_BALANCE_VOLUME, 1, "0000" },
        { Dlg::IDC_MACD, 4, "0010" },
        { Dlg::IDC_RATE_OF_CHANGE, 5, "0001" },
        { Dlg::IDC_STOCHASTICS, 2, "1000" },
    };
    // Each radio button sets its own indicator number, from 0 for Volume to 5 for Price Rate of
    // Change, and enables at most its own parameter box.
    for (const auto& c : cases) {
        QAbstractButton* radio = Button(*dialog, c.radio);
        // The click goes near the left edge at half height, a point that lies inside the button
        // whatever the width of its text.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        EXPECT_TRUE(radio->isChecked()) << c.radio;
        EXPECT_EQ(dialog->m_nIndicator, c.indicator) << c.radio;
        EXPECT_EQ(EnabledParameterBoxes(*dialog), c.enabled) << c.radio;
    }
    // Clicking reads every control: a chart type typed meanwhile is in the members.
    Combo(*dialog, Dlg::IDC_CHART_TYPE)->setEditText(QStringLiteral("Point and figure"));
    // The typed chart type is not an entry, yet the radio click copies it into m_strChartType.
    Button(*dialog, Dlg::IDC_VOLUME)->click();
    EXPECT_EQ(dialog->m_strChartType.str(), "Point and figure");
}

TEST_F(TechChartDlgTest, ApplyToTickerStoresTheShownSettingsAndCreateChartStoresNothing)
{
    AddRows({ "IBM", "MSFT" });
    auto dialog = Open("IBM");
    // Index 1 is Line. The record must still read Bar after these changes, and the document must
    // be unmodified, because nothing is stored before Apply.
    Combo(*dialog, Dlg::IDC_CHART_TYPE)->setCurrentIndex(1);
    Combo(*dialog, Dlg::IDC_TIME_HORIZON)->setEditText(QStringLiteral("9 months"));
    Button(*dialog, Dlg::IDC_LOG_SCALE)->click();
    Button(*dialog, Dlg::IDC_VOLUME)->click();
    EXPECT_EQ(Ticker("IBM")->m_techChart.Get().m_strChartType.str(), "Bar");
    EXPECT_FALSE(m_doc.IsModified());

    Button(*dialog, Dlg::IDC_APPLY_TO_TICKER)->click();
    const CTechChartInf& ibm = Ticker("IBM")->m_techChart;
    EXPECT_EQ(ibm.m_strChartType.str(), "Line");
    EXPECT_EQ(ibm.m_strTimeHorizon.str(), "9 months");
    // The first moving average was never touched, yet Apply writes its shown default, 50 day, too.
    EXPECT_EQ(ibm.m_strMovAvg1.str(), "50 day");
    // Indicator 0 comes from the Volume click earlier.
    EXPECT_EQ(ibm.m_nIndicator, 0);
    EXPECT_EQ(ibm.m_bLogScale, TRUE);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_TRUE(dialog->isVisible()); // Apply leaves the dialog open

    // Changes on another record that are not applied stay in the dialog.
    m_doc.SetModifiedFlag(FALSE);
    ClickEntry(*dialog, "MSFT");
    // Index 2 is Candle. It reaches the dialog's members but not MSFT's record.
    Combo(*dialog, Dlg::IDC_CHART_TYPE)->setCurrentIndex(2);
    Button(*dialog, IDOK)->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->m_strSymbol.str(), "MSFT");
    EXPECT_EQ(dialog->m_strChartType.str(), "Candle");
    EXPECT_EQ(Ticker("MSFT")->m_techChart.Get().m_strChartType.str(), "Bar");
    EXPECT_FALSE(m_doc.IsModified());
}

} // namespace
