// The options sheet: its five pages with their texts and ids, filled from a portfolio;
// number fields that refuse text; the Select button and the wave file; the chart
// directory check as its field is left; and View > Options writing the values back
// (interval, timers, "Updates are off.", proxy and worker pool, chart directory).

#include "tests/ui/UiFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <unistd.h>

#include "platform/IntegerText.h"
#include "options/OptionValues.h"
#include "quotes/UpdateSchedule.h"
#include "widgets/DataExchange.h"
#include "widgets/OpenFileDialog.h"
#include "options/ui/OptionsCommands.h"
#include "options/ui/OptionsPages.h"
#include "options/ui/OptionsSheet.h"

namespace {

// Returns the process's working directory, or an empty string when getcwd fails, for example on a
// path longer than the 4096-byte buffer. The directory tests compare it before and after the check
// to show the check does not change it.
std::string CurrentDirectory()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// A sheet over a portfolio of the test's own, shown and active so that the focus moves
// as it does for the user, with message boxes recorded.
class OptionsSheetTest : public testing::Test {
protected:
    void SetUp() override { Open(); }
    // Clears the open-file dialog handler after every test. A handler installed by a test captures
    // that test's locals by reference, so it must not reach the next test.
    void TearDown() override { SetOpenFileDialogHandler({}); }

    // Reads the values from m_doc on every call, so a test can change m_doc and call Open again to
    // get a sheet filled from the new state. Resetting first destroys the old sheet before the new
    // one is built over the same document. The sheet is given m_doc and m_values, and the tests
    // later read their results from m_values. A failed ASSERT here returns only from Open, but the
    // test is still marked failed.
    void Open()
    {
        m_pSheet.reset();
        m_values = ReadOptionValues(m_doc);
        m_pSheet = std::make_unique<COptionsSheet>(m_doc, m_values);
        m_pSheet->show();
        QApplication::setActiveWindow(m_pSheet.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pSheet.get()));
    }
    // Finds a page under the sheet by its template id; the first test checks that each page's
    // objectName is that id written as a number.
    QWidget* Page(int idd) const { return GetDlgItem<QWidget>(m_pSheet.get(), idd); }
    template <class T = QWidget>
    T* Item(int idd, int id) const
    {
        // Looks up a control by id inside the page. A missing control is reported with both ids
        // but still returned as null, which the first test's loop skips.
        T* item = GetDlgItem<T>(Page(idd), id);
        EXPECT_NE(item, nullptr) << idd << " " << id;
        return item;
    }
    // Switches the tab directly rather than clicking it. In the refusal tests the switch away from
    // a bad page is the step that gets refused.
    void ShowPage(int idd) { m_pSheet->Tabs()->setCurrentWidget(Page(idd)); }
    // Gives the field focus with a mouse reason, as a click would, then types the text key by key.
    // The focus is left on the field, which the refusal and directory tests rely on.
    void Type(int idd, int id, const char* text)
    {
        QLineEdit* edit = Item<QLineEdit>(idd, id);
        edit->setFocus(Qt::MouseFocusReason);
        edit->clear();
        QTest::keyClicks(edit, QString::fromUtf8(text));
    }
    // A click near the left end, where a check box or radio button has its mark.
    void Click(int idd, int id)
    {
        QAbstractButton* button = Item<QAbstractButton>(idd, id);
        // Clicks 8 pixels from the left edge at half the height, where the mark sits. For example,
        // a button 20 pixels high is clicked at (8, 10).
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The OK button is looked up on the sheet itself by IDOK, not on any page.
    void ClickOk() { QTest::mouseClick(GetDlgItem<QPushButton>(m_pSheet.get(), IDOK), Qt::LeftButton); }

    // Members are destroyed in reverse order, so the sheet goes before the values and the document
    // it was given.
    CTavrinDoc m_doc;
    COptionValues m_values;
    std::unique_ptr<COptionsSheet> m_pSheet;
    // Holds each message box text in the order shown; tests compare it whole to prove exactly
    // which refusals appeared.
    std::vector<std::string> m_boxes;
    // The handler records the text and answers IDOK to every box, so no box waits for input.
    // m_boxes is declared first, so it is built before this handler and outlives it.
    CMessageBoxScope m_boxScope { [this](const CString& text, unsigned) {
        m_boxes.push_back(text.str());
        return IDOK;
    } };
};

// One expected control: page id, control id, exact class name and text. The text is compared only
// for buttons, so it is left empty for fields, labels and combo boxes.
struct ControlCase {
    int page;
    int id;
    const char* kind; // the control's class
    const char* text;
};

TEST_F(OptionsSheetTest, HasFivePagesWithTheTextsAndIdsOfTheirTemplates)
{
    std::vector<QString> tabs;
    std::vector<QString> pages;
    for (int i = 0; i < m_pSheet->Tabs()->count(); ++i) {
        tabs.push_back(m_pSheet->Tabs()->tabText(i));
        pages.push_back(m_pSheet->Tabs()->widget(i)->objectName());
    }
    // Tab texts in page order. The ids below must follow the same order, one template per tab.
    EXPECT_EQ(tabs, (std::vector<QString> { "General", "Updates", "Proxy", "Price Alerts", "Charts" }));
    EXPECT_EQ(pages, (std::vector<QString> { QString::number(CGeneralOptions::IDD), QString::number(CUPdates::IDD),
                                             QString::number(CProxyDlg::IDD), QString::number(CConfigAlertDlg::IDD),
                                             QString::number(CChartPrefDlg::IDD) }));
    // The General page is current when the sheet opens, and the window has no title of its own.
    EXPECT_EQ(m_pSheet->Tabs()->currentIndex(), 0);
    EXPECT_TRUE(m_pSheet->windowTitle().isEmpty());

    const ControlCase controls[] = {
        { CGeneralOptions::IDD, CGeneralOptions::IDC_ASK_DELETE, "QCheckBox", "Ask before deleting symbol" },
        { CGeneralOptions::IDD, CGeneralOptions::IDC_SAVE_ON_EXIT, "QCheckBox", "Automatically save document on exit" },
        { CGeneralOptions::IDD, CGeneralOptions::IDC_FORCE_UPPER, "QCheckBox", "Force symbols to upper-case" },
        { CGeneralOptions::IDD, CGeneralOptions::IDC_FRACTIONS, "QRadioButton", "View fractions" },
        { CGeneralOptions::IDD, CGeneralOptions::IDC_DECIMALS, "QRadioButton", "View Decimals" },
        { CUPdates::IDD, CUPdates::IDC_MINUTES, "QLineEdit", "" },
        { CUPdates::IDD, CUPdates::IDC_NO_WEEKENDS, "QCheckBox", "Disable automatic updates on weekends" },
        { CUPdates::IDD, CUPdates::IDC_MODE_OFF, "QRadioButton", "Disable automatic updates" },
        { CUPdates::IDD, CUPdates::IDC_MODE_ALL_DAYS, "QRadioButton",
          "Enable automatic updates on all days ( incl Weekends )" },
        { CUPdates::IDD, CUPdates::IDC_MODE_MARKET_HOURS, "QRadioButton",
          "Enable automatic updates during market hours" },
        { CUPdates::IDD, CUPdates::IDC_OPEN, "QLineEdit", "" },
        { CUPdates::IDD, CUPdates::IDC_CLOSE, "QLineEdit", "" },
        { CUPdates::IDD, CUPdates::IDC_MAX_SYMBOLS, "QLineEdit", "" },
        { CProxyDlg::IDD, CProxyDlg::IDC_HOST, "QLineEdit", "" },
        { CProxyDlg::IDD, CProxyDlg::IDC_PORT, "QLineEdit", "" },
        { CProxyDlg::IDD, CProxyDlg::IDC_USE_PROXY, "QCheckBox", "Use Proxy Host" },
        { CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_ONCE, "QRadioButton", "Once per update" },
        { CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_REPEAT, "QRadioButton", "Repeat every" },
        { CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_NO_ALERTS, "QRadioButton", "No alerts" },
        { CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_FLASH, "QRadioButton", "Flash window" },
        { CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_TO_TOP, "QRadioButton", "Bring window to top" },
        { CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_BEEP, "QRadioButton", "Beep" },
        { CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_PLAY_WAVE, "QRadioButton", "Play .WAV file:" },
        { CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_REPEAT_SECONDS, "QLineEdit", "" },
        { CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_WAVE_FILE, "QLabel", "" },
        { CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_SELECT_WAVE, "QPushButton", "&Select..." },
        { CChartPrefDlg::IDD, CChartPrefDlg::IDC_DURATION, "QComboBox", "" },
        { CChartPrefDlg::IDD, CChartPrefDlg::IDC_UNIT, "QComboBox", "" },
        { CChartPrefDlg::IDD, CChartPrefDlg::IDC_DIRECTORY, "QLineEdit", "" },
    };
    // A missing control has already been reported by Item, so the loop skips it and goes on
    // checking the rest.
    for (const ControlCase& c : controls) {
        QWidget* control = Item(c.page, c.id);
        if (!control)
            continue;
        // The class name must match exactly, so a subclass of the expected class would fail here.
        EXPECT_STREQ(control->metaObject()->className(), c.kind) << c.id;
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            // The button text is compared as stored, so "&Select..." keeps its ampersand.
            EXPECT_EQ(button->text(), QString::fromLatin1(c.text)) << c.id;
        }
    }

    // Labels and group boxes, page by page.
    const std::pair<int, std::vector<QString>> texts[] = {
        { CGeneralOptions::IDD, { "General Options", "Display Options:" } },
        { CUPdates::IDD,
          { "Automation", "Update prices every", "minutes", "Open:", "Close:",
            "(Specify market hours as HH:MM 24-hour local time.)", "Options", "Max stocks in a request" } },
        { CProxyDlg::IDD, { "Proxy Host", "Host", "Port" } },
        { CConfigAlertDlg::IDD, { "Alert Type", "File Name", "Alert Frequency", "seconds" } },
        { CChartPrefDlg::IDD, { "Duration", "Copy charts to:" } },
    };
    // Collects every group box title and every label without an object name, so labels that carry
    // a control id, such as the wave file label, are left out. The comparison is order-sensitive
    // and also fails on any extra static text.
    for (const auto& [idd, expected] : texts) {
        std::vector<QString> found;
        for (QWidget* child : Page(idd)->findChildren<QWidget*>()) {
            if (auto* group = qobject_cast<QGroupBox*>(child))
                found.push_back(group->title());
            else if (auto* label = qobject_cast<QLabel*>(child); label && label->objectName().isEmpty())
                found.push_back(label->text());
        }
        EXPECT_EQ(found, expected) << idd;
    }
    // The fixed duration entries run from 100 down to 20 in steps of ten.
    const QStringList durations = { "100", "90", "80", "70", "60", "50", "40", "30", "20" };
    QStringList listed;
    for (int i = 0; i < Item<QComboBox>(CChartPrefDlg::IDD, CChartPrefDlg::IDC_DURATION)->count(); ++i)
        listed << Item<QComboBox>(CChartPrefDlg::IDD, CChartPrefDlg::IDC_DURATION)->itemText(i);
    EXPECT_EQ(listed, durations);
    // The duration box is editable, so a stored text outside the list can show (see
    // ChartComboTest). The unit box is a fixed choice of three entries.
    EXPECT_TRUE(Item<QComboBox>(CChartPrefDlg::IDD, CChartPrefDlg::IDC_DURATION)->isEditable());
    EXPECT_FALSE(Item<QComboBox>(CChartPrefDlg::IDD, CChartPrefDlg::IDC_UNIT)->isEditable());
    EXPECT_EQ(Item<QComboBox>(CChartPrefDlg::IDD, CChartPrefDlg::IDC_UNIT)->count(), 3);
}

TEST_F(OptionsSheetTest, ADefaultPortfolioFillsThePages)
{
    // Defaults of a fresh CTavrinDoc as the pages show them: 15 minutes, updates on all days,
    // market hours 9:30 to 16:30 and 5 symbols per request. The alerts page shows no alerts, once
    // per update and 60 seconds; the charts page shows 100 Days.
    EXPECT_EQ(Item<QLineEdit>(CUPdates::IDD, CUPdates::IDC_MINUTES)->text(), QStringLiteral("15"));
    EXPECT_TRUE(Item<QRadioButton>(CUPdates::IDD, CUPdates::IDC_MODE_ALL_DAYS)->isChecked());
    EXPECT_EQ(Item<QLineEdit>(CUPdates::IDD, CUPdates::IDC_OPEN)->text(), QStringLiteral("9:30"));
    EXPECT_EQ(Item<QLineEdit>(CUPdates::IDD, CUPdates::IDC_CLOSE)->text(), QStringLiteral("16:30"));
    EXPECT_EQ(Item<QLineEdit>(CUPdates::IDD, CUPdates::IDC_MAX_SYMBOLS)->text(), QStringLiteral("5"));
    EXPECT_TRUE(Item<QCheckBox>(CGeneralOptions::IDD, CGeneralOptions::IDC_FORCE_UPPER)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(CGeneralOptions::IDD, CGeneralOptions::IDC_FRACTIONS)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_NO_ALERTS)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_ONCE)->isChecked());
    EXPECT_EQ(Item<QLineEdit>(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_REPEAT_SECONDS)->text(), QStringLiteral("60"));
    EXPECT_EQ(Item<QComboBox>(CChartPrefDlg::IDD, CChartPrefDlg::IDC_DURATION)->currentText(), QStringLiteral("100"));
    EXPECT_EQ(Item<QComboBox>(CChartPrefDlg::IDD, CChartPrefDlg::IDC_UNIT)->currentText(), QStringLiteral("Days"));
}

TEST_F(OptionsSheetTest, OkReadsThePagesIntoTheValues)
{
    // The click is expected to leave "Ask before deleting" on, stored below as TRUE.
    Click(CGeneralOptions::IDD, CGeneralOptions::IDC_ASK_DELETE);
    // Choosing Decimals is stored as m_nFormat 1.
    Click(CGeneralOptions::IDD, CGeneralOptions::IDC_DECIMALS);
    ShowPage(CUPdates::IDD);
    Type(CUPdates::IDD, CUPdates::IDC_MINUTES, "20");
    // The market-hours mode is stored as m_nMode 2.
    Click(CUPdates::IDD, CUPdates::IDC_MODE_MARKET_HOURS);
    // The max-symbols field takes any integer: surrounding spaces are accepted and the minus sign
    // is kept, so -3 is stored. This is unlike the minutes field, which refuses "-5".
    Type(CUPdates::IDD, CUPdates::IDC_MAX_SYMBOLS, " -3 ");
    ShowPage(CProxyDlg::IDD);
    Click(CProxyDlg::IDD, CProxyDlg::IDC_USE_PROXY);
    Type(CProxyDlg::IDD, CProxyDlg::IDC_HOST, "proxy.example");
    Type(CProxyDlg::IDD, CProxyDlg::IDC_PORT, "3128");
    ShowPage(CConfigAlertDlg::IDD);
    // Repeat is stored as m_nFrequency 1, and Play .WAV as m_nType 4, as the checks after OK show.
    Click(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_REPEAT);
    Click(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_PLAY_WAVE);
    Type(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_REPEAT_SECONDS, "30");
    ShowPage(CChartPrefDlg::IDD);
    // An empty chart directory passes the directory check, so OK is not held up.
    Type(CChartPrefDlg::IDD, CChartPrefDlg::IDC_DIRECTORY, "");
    // Unit index 1 is written back as "Weeks"; the untouched duration stays "100".
    Item<QComboBox>(CChartPrefDlg::IDD, CChartPrefDlg::IDC_UNIT)->setCurrentIndex(1);
    ClickOk();
    EXPECT_EQ(m_pSheet->result(), QDialog::Accepted);
    // No box appears, so no field was refused and every page's values reached m_values.
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_values.m_bAskDelete, TRUE);
    EXPECT_EQ(m_values.m_nFormat, 1);
    EXPECT_EQ(m_values.m_nMinutes, 20u);
    EXPECT_EQ(m_values.m_nMode, 2);
    EXPECT_EQ(m_values.m_nMaxSymbols, -3);
    EXPECT_EQ(m_values.m_bProxy, TRUE);
    EXPECT_EQ(m_values.m_strHost.str(), "proxy.example");
    EXPECT_EQ(m_values.m_strPort.str(), "3128");
    EXPECT_EQ(m_values.m_nFrequency, 1);
    EXPECT_EQ(m_values.m_nType, 4);
    EXPECT_EQ(m_values.m_nRepeat, 30u);
    EXPECT_EQ(m_values.m_strUnit.str(), "Weeks");
    EXPECT_EQ(m_values.m_strDuration.str(), "100");
}

// One refused entry: the page, the field, the text typed and the exact message expected.
struct RefusalCase {
    int page;
    int id;
    const char* text;
    const char* message;
};

class NumberRefusalTest : public OptionsSheetTest, public testing::WithParamInterface<RefusalCase> { };

TEST_P(NumberRefusalTest, KeepsTheSheetOpenOnTheField)
{
    // The flow is: type bad text, press OK, then switch tabs. Both attempts should be refused with
    // the same message, and focus should return to the field each time.
    const RefusalCase& c = GetParam();
    // Kept so the test can show that a refused OK writes none of the three numbers into m_values.
    const COptionValues before = m_values;
    ShowPage(c.page);
    Type(c.page, c.id, c.text);
    ClickOk();
    // Exactly one box with the given message; OK did not close the sheet.
    EXPECT_EQ(m_boxes, (std::vector<std::string> { c.message }));
    EXPECT_TRUE(m_pSheet->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Item(c.page, c.id));
    EXPECT_EQ(m_values.m_nMinutes, before.m_nMinutes);
    EXPECT_EQ(m_values.m_nMaxSymbols, before.m_nMaxSymbols);
    EXPECT_EQ(m_values.m_nRepeat, before.m_nRepeat);

    // Choosing another page is refused the same way.
    m_pSheet->Tabs()->setCurrentIndex(0);
    // A second box shows that the tab change ran the same check. The current page and the focus
    // stay where they were.
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_pSheet->Tabs()->currentWidget(), Page(c.page));
    EXPECT_EQ(QApplication::focusWidget(), Item(c.page, c.id));

    // A number makes the page good again.
    Type(c.page, c.id, "7");
    // "7" is a positive integer and so is valid for all three fields. OK then accepts with no
    // third box.
    ClickOk();
    EXPECT_EQ(m_pSheet->result(), QDialog::Accepted);
    EXPECT_EQ(m_boxes.size(), 2u);
}

// Minutes refuses letters, a negative number and an eleven-digit number with the positive-integer
// message. Max symbols refuses letters and an empty field with the plain integer message. Repeat
// seconds refuses "1.5".
INSTANTIATE_TEST_SUITE_P(
    Fields, NumberRefusalTest,
    testing::Values(RefusalCase { CUPdates::IDD, CUPdates::IDC_MINUTES, "abc", kNotAPositiveIntegerText },
                    RefusalCase { CUPdates::IDD, CUPdates::IDC_MINUTES, "-5", kNotAPositiveIntegerText },
                    RefusalCase { CUPdates::IDD, CUPdates::IDC_MINUTES, "99999999999", kNotAPositiveIntegerText },
                    RefusalCase { CUPdates::IDD, CUPdates::IDC_MAX_SYMBOLS, "x", kNotAnIntegerText },
                    RefusalCase { CUPdates::IDD, CUPdates::IDC_MAX_SYMBOLS, "", kNotAnIntegerText },
                    RefusalCase { CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_REPEAT_SECONDS, "1.5",
                                  kNotAPositiveIntegerText }));

TEST_F(OptionsSheetTest, SelectIsEnabledOnlyForPlayWaveFileOnceATypeIsClicked)
{
    ShowPage(CConfigAlertDlg::IDD);
    // Select is checked before any click and then after each alert-type click. Only the two Play
    // .WAV clicks should leave it enabled, and it is disabled again afterwards.
    QPushButton* select = Item<QPushButton>(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_SELECT_WAVE);
    // The page does nothing as it opens: enabled although "No alerts" is chosen.
    EXPECT_TRUE(select->isEnabled());
    using Page = CConfigAlertDlg;
    // Play .WAV appears twice, with other types between, so both enabling and disabling are seen
    // more than once.
    const std::pair<int, bool> clicks[] = { { Page::IDC_NO_ALERTS, false }, { Page::IDC_PLAY_WAVE, true },
                                            { Page::IDC_BEEP, false },      { Page::IDC_FLASH, false },
                                            { Page::IDC_PLAY_WAVE, true },  { Page::IDC_TO_TOP, false } };
    for (const auto& [id, enabled] : clicks) {
        Click(CConfigAlertDlg::IDD, id);
        EXPECT_EQ(select->isEnabled(), enabled) << id;
    }
}

TEST_F(OptionsSheetTest, ChoosingAWaveFileStoresItAtOnceAndKeepsThePagesEdits)
{
    // Each request the open-file dialog receives is recorded, so the test can count them and read
    // the filter and suffix.
    std::vector<COpenFileRequest> asked;
    // Captured by reference, so setting answer later changes what the next dialog returns. An
    // empty answer stands for a cancelled dialog.
    CString answer = "/sounds/ding.wav";
    SetOpenFileDialogHandler([&](QWidget*, const COpenFileRequest& request) {
        asked.push_back(request);
        return answer;
    });
    ShowPage(CConfigAlertDlg::IDD);
    Click(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_REPEAT);
    Type(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_REPEAT_SECONDS, "30");
    Click(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_PLAY_WAVE);
    // Selecting a file writes the path straight into m_doc and marks it modified, without waiting
    // for OK. m_values is not used for it.
    Click(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_SELECT_WAVE);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].strFilter.contains(QStringLiteral("*.WAV")));
    EXPECT_EQ(asked[0].strDefaultSuffix, QStringLiteral("WAV"));
    EXPECT_EQ(m_doc.m_strAlertWave.str(), "/sounds/ding.wav");
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(Item<QLabel>(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_WAVE_FILE)->text(),
              QStringLiteral("/sounds/ding.wav"));
    // The page's unconfirmed edits survive the selection. Choosing a file updates only the label
    // and does not reload the page from the document.
    EXPECT_EQ(Item<QLineEdit>(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_REPEAT_SECONDS)->text(), QStringLiteral("30"));
    EXPECT_TRUE(Item<QRadioButton>(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_REPEAT)->isChecked());
    EXPECT_TRUE(Item<QRadioButton>(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_PLAY_WAVE)->isChecked());

    // A cancelled file dialog changes nothing.
    answer = "";
    // With an empty answer, neither the document nor the label changes.
    Click(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_SELECT_WAVE);
    EXPECT_EQ(m_doc.m_strAlertWave.str(), "/sounds/ding.wav");
    EXPECT_EQ(Item<QLabel>(CConfigAlertDlg::IDD, CConfigAlertDlg::IDC_WAVE_FILE)->text(),
              QStringLiteral("/sounds/ding.wav"));

    // Cancelling the sheet keeps the file, and only the file.
    QTest::mouseClick(m_pSheet->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(m_pSheet->result(), QDialog::Rejected);
    EXPECT_EQ(m_doc.m_strAlertWave.str(), "/sounds/ding.wav");
    // Cancelling keeps the wave path written at selection time, but the typed 30 seconds is
    // dropped and m_nAlertRepeat stays 60.
    EXPECT_EQ(m_doc.m_nAlertRepeat, 60);
}

struct DirectoryCase {
    const char* name;
    // A case name, the text put in the directory field, and whether leaving the field should bring
    // up the invalid-directory box.
    const char* directory; // "@" stands for an existing directory
    bool refused;
};

class DirectoryCheckTest : public OptionsSheetTest, public testing::WithParamInterface<DirectoryCase> {
protected:
    QString Directory() const
    {
        const std::string text = GetParam().directory;
        // "@" is replaced by the fixture's temporary directory. Any other text is used as written.
        return text == "@" ? m_dir.path() : QString::fromStdString(text);
    }
    // A new directory for each test, removed when the fixture is destroyed.
    QTemporaryDir m_dir;
};

TEST_P(DirectoryCheckTest, IsCheckedAsTheFieldIsLeftWithoutChangingTheCurrentDirectory)
{
    const std::string cwd = CurrentDirectory();
    ShowPage(CChartPrefDlg::IDD);
    QLineEdit* field = Item<QLineEdit>(CChartPrefDlg::IDD, CChartPrefDlg::IDC_DIRECTORY);
    field->setFocus(Qt::MouseFocusReason);
    // setText, not typing, so the field's content changes with no key events. The check therefore
    // comes only from leaving the field.
    field->setText(Directory());
    // Moving focus to the duration box with a Tab reason leaves the field. Settle then lets the
    // queued check and its box run.
    Item(CChartPrefDlg::IDD, CChartPrefDlg::IDC_DURATION)->setFocus(Qt::TabFocusReason);
    UiFixture::Settle();
    const std::vector<std::string> refusal = { kInvalidDirectoryText };
    EXPECT_EQ(m_boxes, GetParam().refused ? refusal : std::vector<std::string> {});
    // On refusal the focus is put back on the field. When the directory is accepted, the focus
    // stays on the duration box.
    EXPECT_EQ(QApplication::focusWidget() == field, GetParam().refused);
    // The check must leave the process's working directory as it found it.
    EXPECT_EQ(CurrentDirectory(), cwd);

    // Confirming the sheet from the field checks it too.
    m_boxes.clear();
    field->setFocus(Qt::MouseFocusReason);
    // Pressing OK while the field has focus checks it too. A refused directory keeps the sheet
    // open with QDialog's default result, Rejected; an accepted one closes the sheet as Accepted.
    ClickOk();
    EXPECT_EQ(m_boxes, GetParam().refused ? refusal : std::vector<std::string> {});
    EXPECT_EQ(m_pSheet->result(), GetParam().refused ? QDialog::Rejected : QDialog::Accepted);
    EXPECT_EQ(m_pSheet->isVisible(), GetParam().refused);
    UiFixture::Settle();
    // After the events settle, no second box has appeared, so the user sees a single refusal.
    EXPECT_EQ(m_boxes.size(), GetParam().refused ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Directories, DirectoryCheckTest,
                         testing::Values(DirectoryCase { "Missing", "/no/such/tavrin/dir", true },
                                         DirectoryCase { "AFile", "/etc/hostname", true },
                                         DirectoryCase { "Existing", "@", false },
                                         DirectoryCase { "Empty", "", false }),
                         [](const testing::TestParamInfo<DirectoryCase>& param) {
                             // The case names become the test names, such as
                             // Directories/DirectoryCheckTest.Missing.
                             return std::string(param.param.name);
                         });

TEST_F(OptionsSheetTest, CancelWithABadDirectoryClosesWithoutAMessage)
{
    ShowPage(CChartPrefDlg::IDD);
    Type(CChartPrefDlg::IDD, CChartPrefDlg::IDC_DIRECTORY, "/no/such/tavrin/dir");
    // Cancel closes the sheet without checking the bad directory, so no box appears.
    QTest::mouseClick(m_pSheet->CancelButton(), Qt::LeftButton);
    UiFixture::Settle();
    EXPECT_EQ(m_pSheet->result(), QDialog::Rejected);
    EXPECT_FALSE(m_pSheet->isVisible());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(OptionsSheetTest, LeavingTheChartsPageFromABadDirectoryStaysOnIt)
{
    ShowPage(CChartPrefDlg::IDD);
    Type(CChartPrefDlg::IDD, CChartPrefDlg::IDC_DIRECTORY, "/no/such/tavrin/dir");
    // Leaving the Charts page with a bad directory is refused. The page stays current and the
    // focus returns to the directory field.
    m_pSheet->Tabs()->setCurrentIndex(0);
    UiFixture::Settle();
    EXPECT_EQ(m_boxes, (std::vector<std::string> { kInvalidDirectoryText }));
    EXPECT_EQ(m_pSheet->Tabs()->currentWidget(), Page(CChartPrefDlg::IDD));
    EXPECT_EQ(QApplication::focusWidget(), Item(CChartPrefDlg::IDD, CChartPrefDlg::IDC_DIRECTORY));
}

// Duration and unit as stored in the document, and the texts the combo boxes should show and write
// back on OK.
struct ComboCase {
    const char* duration;
    const char* unit;
    const char* shownDuration;
    const char* shownUnit;
};

class ChartComboTest : public OptionsSheetTest, public testing::WithParamInterface<ComboCase> { };

// The duration text is shown exactly, even when it is not in the list ("10", "365") or is empty.
// The unit selects the matching entry regardless of case, so "months" shows "Months". An empty or
// unknown unit ("Years") shows "", and OK writes the shown texts back.
TEST_P(ChartComboTest, DurationShowsTheStoredTextExactlyAndUnitSelectsItsEntry)
{
    m_doc.m_strChartDuration = GetParam().duration;
    m_doc.m_strChartUnit = GetParam().unit;
    // The pages are filled when the sheet is built, so the sheet is reopened after the document
    // changes.
    Open();
    EXPECT_EQ(Item<QComboBox>(CChartPrefDlg::IDD, CChartPrefDlg::IDC_DURATION)->currentText(),
              QString::fromLatin1(GetParam().shownDuration));
    EXPECT_EQ(Item<QComboBox>(CChartPrefDlg::IDD, CChartPrefDlg::IDC_UNIT)->currentText(),
              QString::fromLatin1(GetParam().shownUnit));
    ShowPage(CChartPrefDlg::IDD);
    ClickOk();
    EXPECT_EQ(m_values.m_strDuration.str(), GetParam().shownDuration);
    EXPECT_EQ(m_values.m_strUnit.str(), GetParam().shownUnit);
}

INSTANTIATE_TEST_SUITE_P(Stored, ChartComboTest,
                         testing::Values(ComboCase { "10", "Weeks", "10", "Weeks" },
                                         ComboCase { "90", "months", "90", "Months" },
                                         ComboCase { "365", "", "365", "" }, ComboCase { "", "Years", "", "" }));

// --- View > Options ---------------------------------------------------------------------

class OptionsCommandTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        Start();
        // Every test here needs the started application, so the test stops if Start did not
        // succeed.
        ASSERT_TRUE(m_bStarted);
    }
    // Runs View > Options; `edit` changes the open sheet, which is then confirmed (or
    // cancelled).
    void RunOptions(const std::function<void(COptionsSheet&)>& edit, bool confirm = true)
    {
        // The zero timer runs once the event loop turns inside Trigger, while the command's sheet
        // exists. If no sheet is found, nothing is edited and m_nSheets is not counted, which the
        // tests that check m_nSheets would catch.
        QTimer::singleShot(0, [this, edit, confirm] {
            COptionsSheet* sheet = View()->Options().m_pOptionsSheet;
            if (!sheet)
                return;
            ++m_nSheets;
            edit(*sheet);
            // Confirms through OnOK, so the sheet's checks and write-back run as for the OK
            // button; cancelling uses reject.
            if (confirm)
                sheet->OnOK();
            else
                sheet->reject();
        });
        Trigger(ID_VIEW_OPTIONS);
        // The sheet is reachable through View()->Options() only while the command runs, and it is
        // gone when Trigger returns.
        EXPECT_EQ(View()->Options().m_pOptionsSheet, nullptr);
    }
    // A control of a page, with that page shown as the user would have to.
    template <class T>
    static T* Control(COptionsSheet& sheet, int idd, int id)
    {
        QWidget* page = GetDlgItem<QWidget>(&sheet, idd);
        // Shows the page before returning its control, as a user would have to.
        sheet.Tabs()->setCurrentWidget(page);
        return GetDlgItem<T>(page, id);
    }
    static void SetText(COptionsSheet& sheet, int idd, int id, const char* text)
    {
        // Sets the text directly, with no focus change or key events, so no leave-field check is
        // triggered.
        Control<QLineEdit>(sheet, idd, id)->setText(QString::fromLatin1(text));
    }
    static void Check(COptionsSheet& sheet, int idd, int id, bool on)
    {
        // Checks or unchecks without a mouse click. Unchecking is used only on the proxy check
        // box.
        Control<QAbstractButton>(sheet, idd, id)->setChecked(on);
    }
    // Counts the sheets the queued edits actually reached.
    int m_nSheets = 0;
};

TEST_F(OptionsCommandTest, OpensWithF7AndCancelLeavesEverythingAsItWas)
{
    // Clears the flag so the test can show that Cancel marks nothing modified.
    Doc()->SetModifiedFlag(FALSE);
    QTimer::singleShot(0, [this] {
        if (COptionsSheet* sheet = View()->Options().m_pOptionsSheet) {
            ++m_nSheets;
            SetText(*sheet, CUPdates::IDD, CUPdates::IDC_MINUTES, "20");
            sheet->reject();
        }
    });
    // F7 reaches the same command as View > Options. The minutes typed before reject must not
    // reach the document.
    QTest::keyClick(Frame(), Qt::Key_F7);
    Settle();
    EXPECT_EQ(m_nSheets, 1);
    // The interval stays 900000 ms, the 15 minutes the field shows (15 × 60000).
    EXPECT_EQ(Doc()->m_nUpdateInterval, 900000);
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(OptionsCommandTest, MinutesZeroMeansFifteenAndNewMinutesRestartTheTimers)
{
    RunOptions([](COptionsSheet& sheet) { SetText(sheet, CUPdates::IDD, CUPdates::IDC_MINUTES, "20"); });
    // 20 minutes is stored as 20 × 60000 = 1200000 ms. The update timer takes the new period and
    // the clock timer is started with its fixed id.
    EXPECT_EQ(Doc()->m_nUpdateInterval, 1200000);
    EXPECT_EQ(View()->UpdateTimerPeriod(), 1200000);
    EXPECT_EQ(View()->m_nClockTimer, CTavrinView::kClockTimerId);
    EXPECT_TRUE(Doc()->IsModified());

    RunOptions([](COptionsSheet& sheet) { SetText(sheet, CUPdates::IDD, CUPdates::IDC_MINUTES, "0"); });
    // "0" minutes is stored as 900000, the same as 15 minutes.
    EXPECT_EQ(Doc()->m_nUpdateInterval, 900000);
    // Unchanged minutes keep the interval; the timers start again with it.
    StopTimers();
    // With the timers stopped and the minutes left at 15, OK still restarts both timers with the
    // same interval.
    RunOptions([](COptionsSheet& sheet) {
        EXPECT_EQ(Control<QLineEdit>(sheet, CUPdates::IDD, CUPdates::IDC_MINUTES)->text(), QStringLiteral("15"));
    });
    EXPECT_EQ(Doc()->m_nUpdateInterval, 900000);
    EXPECT_EQ(View()->UpdateTimerPeriod(), 900000);
    EXPECT_EQ(View()->m_nClockTimer, CTavrinView::kClockTimerId);

    // An interval of whole seconds shows as whole minutes, and those are written back.
    Doc()->m_nUpdateInterval = 90000;
    // 90000 ms is 1.5 minutes. The field shows the whole minutes, 1, and OK writes back 1 × 60000
    // = 60000.
    RunOptions([](COptionsSheet&) {});
    EXPECT_EQ(Doc()->m_nUpdateInterval, 60000);
    EXPECT_EQ(View()->UpdateTimerPeriod(), 60000);
    // Four runs, each of which found a sheet.
    EXPECT_EQ(m_nSheets, 4);
}

TEST_F(OptionsCommandTest, DisablingAutomaticUpdatesStopsTheTimersAndSaysSo)
{
    // Start leaves the update timer running, so the test can show that it stops.
    ASSERT_NE(View()->m_nUpdateTimer, 0u);
    // Mode off is stored as 0. Both timers are cleared, the update period drops to 0, and the
    // update pane shows kUpdatesOffText.
    RunOptions([](COptionsSheet& sheet) { Check(sheet, CUPdates::IDD, CUPdates::IDC_MODE_OFF, true); });
    EXPECT_EQ(Doc()->m_nUpdateMode, 0);
    EXPECT_EQ(View()->m_nUpdateTimer, 0u);
    EXPECT_EQ(View()->m_nClockTimer, 0u);
    EXPECT_EQ(View()->UpdateTimerPeriod(), 0);
    EXPECT_EQ(UpdatePaneText(), QString::fromLatin1(kUpdatesOffText));
}

TEST_F(OptionsCommandTest, AProxyChangeReplacesTheWorkerPoolAndNoChangeKeepsIt)
{
    // Every pool has a semaphore of its own; holding it keeps its address from being
    // taken by the next one.
    CQuoteFeed& feed = View()->Feed();
    // Holds a reference to the first pool's semaphore. Comparing pointers then distinguishes
    // pools, because no later semaphore can reuse this address while it is held.
    const std::shared_ptr<CSemaphore> first = feed.m_hSemaphore;
    const std::size_t workers = feed.m_arrWorkers.size();
    ASSERT_GT(workers, 0u);
    // Confirming with no change keeps the same pool.
    RunOptions([](COptionsSheet&) {});
    EXPECT_EQ(feed.m_hSemaphore, first);

    // Turning the proxy on with a host and port stores both and builds a new pool with the same
    // number of workers.
    RunOptions([](COptionsSheet& sheet) {
        Check(sheet, CProxyDlg::IDD, CProxyDlg::IDC_USE_PROXY, true);
        SetText(sheet, CProxyDlg::IDD, CProxyDlg::IDC_HOST, "127.0.0.1");
        SetText(sheet, CProxyDlg::IDD, CProxyDlg::IDC_PORT, "3128");
    });
    EXPECT_EQ(Doc()->m_strProxyHost.str(), "127.0.0.1");
    EXPECT_EQ(Doc()->m_strProxyPort.str(), "3128");
    const std::shared_ptr<CSemaphore> second = feed.m_hSemaphore;
    EXPECT_NE(second, first);
    EXPECT_EQ(feed.m_arrWorkers.size(), workers);

    // Turning the proxy off empties host and port, and replaces the pool again.
    RunOptions([](COptionsSheet& sheet) { Check(sheet, CProxyDlg::IDD, CProxyDlg::IDC_USE_PROXY, false); });
    // Turning the proxy off empties the stored host and port and builds yet another pool, distinct
    // from both earlier ones.
    EXPECT_EQ(Doc()->m_bUseProxy, FALSE);
    EXPECT_TRUE(Doc()->m_strProxyHost.IsEmpty());
    EXPECT_TRUE(Doc()->m_strProxyPort.IsEmpty());
    EXPECT_NE(feed.m_hSemaphore, second);
    EXPECT_NE(feed.m_hSemaphore, first);
    // When the sheet is reopened, the proxy fields show the emptied values.
    RunOptions([](COptionsSheet& sheet) {
        EXPECT_TRUE(Control<QLineEdit>(sheet, CProxyDlg::IDD, CProxyDlg::IDC_HOST)->text().isEmpty());
        EXPECT_TRUE(Control<QLineEdit>(sheet, CProxyDlg::IDD, CProxyDlg::IDC_PORT)->text().isEmpty());
    });
}

TEST_F(OptionsCommandTest, TheChartDirectoryIsStoredEndingInASlashUnlessEmpty)
{
    QTemporaryDir charts;
    // The temporary path has no trailing slash, so the stored value shows the slash being added.
    const std::string path = charts.path().toStdString();
    RunOptions([&path](COptionsSheet& sheet) {
        SetText(sheet, CChartPrefDlg::IDD, CChartPrefDlg::IDC_DIRECTORY, path.c_str());
    });
    // A path P is stored as P + "/".
    EXPECT_EQ(Doc()->m_strChartDir.str(), path + "/");
    RunOptions([](COptionsSheet&) {});
    // Confirming again with the field unchanged keeps a single trailing slash, not two.
    EXPECT_EQ(Doc()->m_strChartDir.str(), path + "/");
    RunOptions([](COptionsSheet& sheet) { SetText(sheet, CChartPrefDlg::IDD, CChartPrefDlg::IDC_DIRECTORY, ""); });
    // An empty field is stored empty, with no slash added.
    EXPECT_EQ(Doc()->m_strChartDir.str(), "");
}
}
