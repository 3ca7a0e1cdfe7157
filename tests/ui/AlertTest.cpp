// Price alerts in the window: the Alert dialog (its list, selection, Apply, OK and
// Cancel), Portfolio > Alert and the double click on a row, the alert step of the clock
// tick and of the end of a refresh with the sound recorded; the tone the desktop plays,
// and its sounds dropped silently without an audio device.

#include "tests/ui/UiFixture.h"

#include "tests/support/TestServer.h"

#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <cstring>

#include "alerts/PriceAlert.h"
#include "alerts/ui/AlertAction.h"
#include "alerts/ui/AlertDlg.h"
#include "alerts/ui/AlertSound.h"
#include "widgets/DataExchange.h"
#include "alerts/ui/QtAlertSound.h"

namespace {

// Records the sounds asked for instead of playing them.
class CRecordedSound final : public CAlertSound {
public:
    // Each request is kept as one string, "beep <frequency> <milliseconds>", so a test can compare
    // whole call lists. For example, Beep(100, 1000) becomes "beep 100 1000", the entry the
    // alert-step tests expect.
    void Beep(int frequency, int milliseconds) override
    {
        m_calls.push_back("beep " + std::to_string(frequency) + " " + std::to_string(milliseconds));
    }
    // Only the path is recorded and no file is opened, so a path that does not exist still shows
    // up as "wave <path>".
    void PlayWaveFile(const CString& path) override { m_calls.push_back("wave " + path.str()); }
    // Requests are kept in call order and never cleared, so a count taken after several clock
    // steps covers all of them.
    std::vector<std::string> m_calls;
};

// Change, volume and update time are always the same, so tests differ only in last, high and low.
// Targets are left as the ticker's constructor makes them.
std::unique_ptr<CStkTicker> Quoted(const char* symbol, const char* last, const char* high, const char* low)
{
    auto ticker = std::make_unique<CStkTicker>(symbol);
    ticker->m_strLast = last;
    ticker->m_strChange = "+1/8";
    ticker->m_strHigh = high;
    ticker->m_strLow = low;
    ticker->m_strVolume = "12,000";
    ticker->m_strLastUpdated = "Mon May 12 10:15:30 1997";
    return ticker;
}

// Entries come back top to bottom as the list shows them, so comparing the vector checks the order
// as well as the contents.
std::vector<QString> ListTexts(const QListWidget* list)
{
    std::vector<QString> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text());
    return texts;
}

// Returns the text of the read-only label with that control id in the dialog.
QString Shown(const QWidget* dialog, int id)
{
    return GetDlgItem<QLabel>(dialog, id)->text();
}

// --- the dialog ----------------------------------------------------------------------

class AlertDlgTest : public testing::Test {
protected:
    // Tickers are added as MSFT, ibm, AAPL, and only ibm (index 1) gets targets 160 and 140. The
    // modified flag is cleared last, so a later IsModified() of true can only come from the
    // dialog.
    void SetUp() override
    {
        m_doc.AddTicker(Quoted("MSFT", "95 1/2", "96", "94"));
        m_doc.AddTicker(Quoted("ibm", "150 1/4", "151", "149 1/2"));
        m_doc.AddTicker(Quoted("AAPL", "20", "21", "19 7/8"));
        m_doc.m_arrTickers[1]->m_strHighTarget = "160";
        m_doc.m_arrTickers[1]->m_strLowTarget = "140";
        m_doc.SetModifiedFlag(FALSE);
    }
    // Indexes follow the order the tickers were added, not the dialog's sorted order: Ticker(2) is
    // AAPL, which the dialog lists first.
    CStkTicker* Ticker(int i) { return m_doc.m_arrTickers[static_cast<std::size_t>(i)].get(); }
    // Selects the list entry with that text as a click would.
    static void Select(CAlertDlg& dialog, const char* symbol)
    {
        // The click lands on the centre of the item's rectangle in the viewport, so the selection
        // goes through the list's own mouse handling. The assertion requires exactly one matching
        // entry.
        QListWidget* list = GetDlgItem<QListWidget>(&dialog, CAlertDlg::IDC_SYMBOLS);
        QList<QListWidgetItem*> found = list->findItems(QString::fromLatin1(symbol), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    }
    static void Type(CAlertDlg& dialog, int id, const char* text)
    {
        // The field is cleared and then typed into key by key, as a user would. An empty text
        // leaves the field empty.
        QLineEdit* edit = GetDlgItem<QLineEdit>(&dialog, id);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }

    CTavrinDoc m_doc;
};

// Each control is looked up by its id, so a template id that moved would fail here. Only labels
// without an object name are collected as captions, which leaves out the ones found by id above.
// The expected lists follow the order findChildren returns them.
TEST_F(AlertDlgTest, CarriesTheTextsAndIdsOfItsTemplate)
{
    CAlertDlg dialog({ Ticker(0) }, &m_doc);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Alert"));
    EXPECT_EQ(dialog.objectName(), ControlName(CAlertDlg::IDD));
    EXPECT_NE(GetDlgItem<QListWidget>(&dialog, CAlertDlg::IDC_SYMBOLS), nullptr);
    for (int id : { CAlertDlg::IDC_TARGET_LOW, CAlertDlg::IDC_TARGET_HIGH })
        EXPECT_NE(GetDlgItem<QLineEdit>(&dialog, id), nullptr) << id;
    // This loop relies on the label ids from IDC_SHOW_LAST to IDC_SHOW_UPDATED being consecutive.
    for (int id = CAlertDlg::IDC_SHOW_LAST; id <= CAlertDlg::IDC_SHOW_UPDATED; ++id)
        EXPECT_NE(GetDlgItem<QLabel>(&dialog, id), nullptr) << id;
    const std::pair<int, const char*> buttons[] = { { CAlertDlg::IDC_APPLY, "&Apply" },
                                                    { IDOK, "OK" },
                                                    { IDCANCEL, "Cancel" } };
    for (const auto& [id, text] : buttons) {
        QPushButton* button = GetDlgItem<QPushButton>(&dialog, id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text(), QString::fromLatin1(text));
    }
    std::vector<QString> groups;
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
        groups.push_back(group->title());
    EXPECT_EQ(groups, (std::vector<QString> { "Symbol Information:", "Target Price" }));
    std::vector<QString> labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->objectName().isEmpty())
            labels.push_back(label->text());
    EXPECT_EQ(labels, (std::vector<QString> { "Portfolio:", "Last", "Change", "High", "Low", "Volume", "Last Updated",
                                              "Low", "High" }));
}

TEST_F(AlertDlgTest, ListsTheTickersSortedAndShowsTheSelectedOne)
{
    // The null entry is skipped. The list comes out sorted without regard to case: in plain byte
    // order "ibm" would follow "MSFT", because lowercase letters sort after uppercase.
    CAlertDlg dialog({ Ticker(0), nullptr, Ticker(1), Ticker(2) }, &m_doc);
    dialog.show();
    QListWidget* list = GetDlgItem<QListWidget>(&dialog, CAlertDlg::IDC_SYMBOLS);
    EXPECT_EQ(ListTexts(list), (std::vector<QString> { "AAPL", "ibm", "MSFT" }));
    // The first entry is selected and shown as the dialog opens.
    EXPECT_EQ(dialog.SelectedTicker(), Ticker(2));
    EXPECT_EQ(Shown(&dialog, CAlertDlg::IDC_SHOW_LAST), QStringLiteral("20"));
    EXPECT_EQ(Shown(&dialog, CAlertDlg::IDC_SHOW_LOW), QStringLiteral("19 7/8"));

    // Selecting an entry refreshes all six labels with that ticker's quote and loads its stored
    // targets into the two edits.
    Select(dialog, "ibm");
    EXPECT_EQ(dialog.SelectedTicker(), Ticker(1));
    const std::pair<int, const char*> shown[] = {
        { CAlertDlg::IDC_SHOW_LAST, "150 1/4" },  { CAlertDlg::IDC_SHOW_CHANGE, "+1/8" },
        { CAlertDlg::IDC_SHOW_HIGH, "151" },      { CAlertDlg::IDC_SHOW_LOW, "149 1/2" },
        { CAlertDlg::IDC_SHOW_VOLUME, "12,000" }, { CAlertDlg::IDC_SHOW_UPDATED, "Mon May 12 10:15:30 1997" },
    };
    for (const auto& [id, text] : shown)
        EXPECT_EQ(Shown(&dialog, id), QString::fromLatin1(text)) << id;
    EXPECT_EQ(GetDlgItem<QLineEdit>(&dialog, CAlertDlg::IDC_TARGET_HIGH)->text(), QStringLiteral("160"));
    EXPECT_EQ(GetDlgItem<QLineEdit>(&dialog, CAlertDlg::IDC_TARGET_LOW)->text(), QStringLiteral("140"));
}

TEST_F(AlertDlgTest, AnEmptyOrAllNullListShowsNothingAndApplyDoesNothing)
{
    // A list holding only null gives an empty list and no selection. Apply with text typed in must
    // then leave the document unmodified.
    CAlertDlg dialog({ nullptr }, &m_doc);
    dialog.show();
    EXPECT_EQ(GetDlgItem<QListWidget>(&dialog, CAlertDlg::IDC_SYMBOLS)->count(), 0);
    EXPECT_EQ(dialog.SelectedTicker(), nullptr);
    Type(dialog, CAlertDlg::IDC_TARGET_HIGH, "5");
    QTest::mouseClick(GetDlgItem<QPushButton>(&dialog, CAlertDlg::IDC_APPLY), Qt::LeftButton);
    EXPECT_FALSE(m_doc.IsModified());
}

// Holds one button case. priceFormat goes into m_nPriceFormat; storedHigh and storedLow are the
// targets expected on ibm afterwards; armed is the expected m_bAlert; modified is the expected
// document flag.
struct ApplyCase {
    const char* name;
    int priceFormat;
    const char* high;
    const char* low;
    int button;
    const char* storedHigh;
    const char* storedLow;
    BOOL armed;
    bool modified;
};

class AlertDlgApplyTest : public AlertDlgTest, public testing::WithParamInterface<ApplyCase> { };

TEST_P(AlertDlgApplyTest, OnlyApplyStoresTheTargetsOfTheSelectedTicker)
{
    // In every case ibm is selected, both targets are typed, and then the case's button is
    // clicked. MSFT and AAPL must stay without targets and unarmed whichever button is used.
    const ApplyCase& c = GetParam();
    m_doc.m_nPriceFormat = c.priceFormat;
    CAlertDlg dialog({ Ticker(0), Ticker(1), Ticker(2) }, &m_doc);
    dialog.show();
    Select(dialog, "ibm");
    Type(dialog, CAlertDlg::IDC_TARGET_HIGH, c.high);
    Type(dialog, CAlertDlg::IDC_TARGET_LOW, c.low);
    QTest::mouseClick(GetDlgItem<QPushButton>(&dialog, c.button), Qt::LeftButton);

    EXPECT_EQ(Ticker(1)->m_strHighTarget.str(), c.storedHigh);
    EXPECT_EQ(Ticker(1)->m_strLowTarget.str(), c.storedLow);
    EXPECT_EQ(Ticker(1)->m_bAlert, c.armed);
    EXPECT_EQ(m_doc.IsModified(), c.modified);
    // Apply keeps the dialog open; OK and Cancel close it.
    EXPECT_EQ(dialog.isVisible(), c.button == CAlertDlg::IDC_APPLY);
    // Only OK gives Accepted. Apply leaves the result as Rejected because the dialog has not
    // closed.
    EXPECT_EQ(dialog.result(), c.button == IDOK ? QDialog::Accepted : QDialog::Rejected);
    for (int other : { 0, 2 }) {
        EXPECT_TRUE(Ticker(other)->m_strHighTarget.IsEmpty());
        EXPECT_FALSE(Ticker(other)->m_bAlert);
    }
}

// With price format 1, "12 1/2" is stored as "12.500000"; with format 0 the text is stored as
// typed. Clearing both fields stores empty targets and disarms the ticker, yet the document still
// counts as modified. OK and Cancel keep 160 and 140. Each test is named after its case.
INSTANTIATE_TEST_SUITE_P(
    Buttons, AlertDlgApplyTest,
    testing::Values(ApplyCase { "ApplyAsTyped", 0, "155 1/2", "145", CAlertDlg::IDC_APPLY, "155 1/2", "145", TRUE,
                                true },
                    ApplyCase { "ApplyAsDecimals", 1, "12 1/2", "", CAlertDlg::IDC_APPLY, "12.500000", "", TRUE, true },
                    ApplyCase { "ApplyBothEmptyStopsAlerts", 0, "", "", CAlertDlg::IDC_APPLY, "", "", FALSE, true },
                    ApplyCase { "OkStoresNothing", 0, "155", "145", IDOK, "160", "140", FALSE, false },
                    ApplyCase { "CancelStoresNothing", 0, "155", "145", IDCANCEL, "160", "140", FALSE, false }),
    [](const testing::TestParamInfo<ApplyCase>& param) { return std::string(param.param.name); });

// A target that does not read as a price would read as 0 and fire at once: Apply says
// so, stores nothing and offers the field again; the dialog stays open.
TEST_F(AlertDlgTest, ApplyRefusesATargetThatIsNotAPrice)
{
    std::vector<std::string> boxes;
    // The recorder keeps each message box text and answers IDOK, so no box waits for input.
    CMessageBoxScope recorder([&boxes](const CString& text, unsigned) {
        boxes.push_back(text.str());
        return IDOK;
    });
    CAlertDlg dialog({ Ticker(0), Ticker(1), Ticker(2) }, &m_doc);
    dialog.show();
    // QApplication::focusWidget() only reports focus inside the active window, so the dialog must
    // be active for the focus check below.
    QApplication::setActiveWindow(&dialog);
    Select(dialog, "ibm");
    const struct {
        const char* high;
        const char* low;
        int refused; // the field offered again
    } cases[] = { { "abc", "145", CAlertDlg::IDC_TARGET_HIGH },
                  { "155", "12,50", CAlertDlg::IDC_TARGET_LOW },
                  { "-5", "x", CAlertDlg::IDC_TARGET_LOW } };
    // Each attempt expects exactly one box, so one refused field gives a single message. The
    // stored targets must stay 160 and 140 after every attempt.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.high + std::string(" / ") + c.low);
        boxes.clear();
        Type(dialog, CAlertDlg::IDC_TARGET_HIGH, c.high);
        Type(dialog, CAlertDlg::IDC_TARGET_LOW, c.low);
        QTest::mouseClick(GetDlgItem<QPushButton>(&dialog, CAlertDlg::IDC_APPLY), Qt::LeftButton);
        EXPECT_EQ(boxes, std::vector<std::string> { "Please enter a price such as 12 1/2 or 12.50." });
        EXPECT_EQ(Ticker(1)->m_strHighTarget.str(), "160");
        EXPECT_EQ(Ticker(1)->m_strLowTarget.str(), "140");
        EXPECT_FALSE(m_doc.IsModified());
        EXPECT_TRUE(dialog.isVisible());
        QLineEdit* refused = GetDlgItem<QLineEdit>(&dialog, c.refused);
        // The refused field gets the focus with all its text selected, so the next keys typed
        // replace it.
        EXPECT_EQ(QApplication::focusWidget(), refused);
        EXPECT_EQ(refused->selectedText(), refused->text());
    }

    boxes.clear();
    // The spaces around " 155 1/2 " are dropped before storing, so the stored text is "155 1/2".
    // An empty low is accepted, stored as empty, and the ticker is still armed.
    Type(dialog, CAlertDlg::IDC_TARGET_HIGH, " 155 1/2 ");
    Type(dialog, CAlertDlg::IDC_TARGET_LOW, "");
    QTest::mouseClick(GetDlgItem<QPushButton>(&dialog, CAlertDlg::IDC_APPLY), Qt::LeftButton);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Ticker(1)->m_strHighTarget.str(), "155 1/2");
    EXPECT_EQ(Ticker(1)->m_strLowTarget.str(), "");
    EXPECT_TRUE(Ticker(1)->m_bAlert);
}

// --- the commands ----------------------------------------------------------------------

class AlertViewTest : public UiFixture {
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // The variable is global and outlives each test, so it is zeroed here to give every test
        // the same start.
        s_nAlertSeconds = 0;
        // SetAlertSound returns the sound it replaces. The recorder stands in so nothing plays,
        // and TearDown puts the old sound back before m_sound is destroyed.
        m_pPreviousSound = SetAlertSound(&m_sound);
    }
    void TearDown() override
    {
        SetAlertSound(m_pPreviousSound);
        UiFixture::TearDown();
    }
    // Reads the next Alert dialog's list and closes it with Cancel.
    void ReadNextAlertDialog()
    {
        // The command that opens the dialog blocks in its modal loop, so this zero-delay timer
        // runs inside that loop. It runs once. If the active modal widget is not the Alert dialog,
        // it does nothing and m_nDialogs stays unchanged. Reject closes the dialog as Cancel does,
        // so nothing is stored. It must be set up before the command is sent.
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != ControlName(CAlertDlg::IDD))
                return;
            m_dialogList = ListTexts(GetDlgItem<QListWidget>(dialog, CAlertDlg::IDC_SYMBOLS));
            ++m_nDialogs;
            dialog->reject();
        });
    }
    CStkTicker* AddQuoted(const char* symbol, const char* last, const char* high, const char* low)
    {
        // The list is rebuilt so the new ticker gets a row. The ticker is returned from the end of
        // the array, where AddTicker put it.
        Doc()->AddTicker(Quoted(symbol, last, high, low));
        View()->OnRebuildList();
        return Doc()->m_arrTickers.back().get();
    }
    // Returns the image index of a row in the view's model. kAlertLampImage marks a fired alert;
    // the tests use 2 as an ordinary image to tell unchanged rows apart.
    int RowImage(int row) const { return View()->Model().Row(row).iImage; }

    CRecordedSound m_sound;
    CAlertSound* m_pPreviousSound = nullptr;
    std::vector<QString> m_dialogList;
    int m_nDialogs = 0;
};

TEST_F(AlertViewTest, PortfolioAlertOpensTheDialogOverEveryTicker)
{
    ASSERT_NO_FATAL_FAILURE(StartStopped());
    EXPECT_TRUE(IsEnabled(ID_CONFIG_ALERT));
    AddTickers({ "MSFT", "IBM", "AAPL" });
    SelectRows({ 1 });
    ReadNextAlertDialog();
    // Ctrl+A is Portfolio > Alert. Only row 1 is selected, yet the dialog lists every ticker,
    // sorted.
    QTest::keyClick(Frame(), Qt::Key_A, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(m_nDialogs, 1);
    EXPECT_EQ(m_dialogList, (std::vector<QString> { "AAPL", "IBM", "MSFT" }));
}

TEST_F(AlertViewTest, DoubleClickOpensTheDialogOverThatRowAloneAndStartsNoLabelEdit)
{
    ASSERT_NO_FATAL_FAILURE(StartStopped());
    AddTickers({ "MSFT", "IBM", "AAPL" });
    CReportList* list = View()->ReportList();
    const QPoint point = list->visualRect(View()->Model().index(1, 0)).center();
    // The press of a double click selects the row; the double click itself opens the
    // dialog.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
    ReadNextAlertDialog();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
    Settle();
    EXPECT_EQ(m_nDialogs, 1);
    EXPECT_EQ(m_dialogList, (std::vector<QString> { "IBM" }));
    // A click on a selected row may start a label edit once the double-click time is
    // over; the double click must not.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(RowSymbols(), (std::vector<std::string> { "MSFT", "IBM", "AAPL" }));

    // Without a selected row nothing opens.
    list->clearSelection();
    Settle();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, point);
    Settle();
    EXPECT_EQ(m_nDialogs, 1);
}

TEST_F(AlertViewTest, TwoTickersFiringInOneStepShowTheLampAndRaiseOneAction)
{
    ASSERT_NO_FATAL_FAILURE(StartStopped());
    Doc()->m_nAlertType = ALERT_BEEP;
    Doc()->m_nAlertRepeat = 1;
    Doc()->m_nAlertFrequency = 0;
    // HIGH reaches its high target 50. QUIET's high of 21 stays under its target 25. LOW fires
    // even though its last, 30 1/8, is above its low target 30, because its day low 29 3/4 reached
    // it. So targets are compared with the quote's high and low.
    CStkTicker* high = AddQuoted("HIGH", "50", "50 1/8", "49");
    CStkTicker* quiet = AddQuoted("QUIET", "20", "21", "19");
    CStkTicker* low = AddQuoted("LOW", "30 1/8", "31", "29 3/4");
    high->m_strHighTarget = "50";
    quiet->m_strHighTarget = "25";
    low->m_strLowTarget = "30";
    for (CStkTicker* ticker : { high, quiet, low }) {
        ticker->m_bAlert = TRUE;
        ticker->m_lvItem.iImage = 2;
    }
    View()->OnRebuildList();

    // With a repeat of 1, one clock step is enough. Two tickers fire but only one beep is
    // recorded, and only their rows get the lamp while QUIET keeps image 2.
    View()->OnTimer(CTavrinView::kClockTimerId);
    EXPECT_EQ(m_sound.m_calls, (std::vector<std::string> { "beep 100 1000" }));
    EXPECT_EQ(RowImage(0), kAlertLampImage);
    EXPECT_EQ(RowImage(1), 2);
    EXPECT_EQ(RowImage(2), kAlertLampImage);

    // Once per update: every ticker is disarmed until its next quote.
    View()->OnTimer(CTavrinView::kClockTimerId);
    EXPECT_EQ(m_sound.m_calls.size(), 1u);
    // Repeat: every test leaves the tickers armed, so the action comes again.
    Doc()->m_nAlertFrequency = 1;
    high->m_bAlert = TRUE;
    View()->OnTimer(CTavrinView::kClockTimerId);
    View()->OnTimer(CTavrinView::kClockTimerId);
    // This gives one call from the first step plus one for each of the two later steps, 3 in all.
    EXPECT_EQ(m_sound.m_calls.size(), 3u);
}

TEST_F(AlertViewTest, TheStepWaitsForItsRepeatAndPausesWhileRequestsAreOutstanding)
{
    ASSERT_NO_FATAL_FAILURE(StartStopped());
    Doc()->m_nAlertType = ALERT_BEEP;
    // With a repeat of 3, steps one and two do not act. The next two steps happen while a request
    // is outstanding, and they must not count, or the action would come at the third step. Only
    // the fifth step, once nothing is outstanding, beeps and lights the lamp.
    Doc()->m_nAlertRepeat = 3;
    Doc()->m_nAlertFrequency = 1;
    CStkTicker* ticker = AddQuoted("IBM", "50", "51", "49");
    ticker->m_strHighTarget = "50";
    ticker->m_bAlert = TRUE;
    View()->OnTimer(CTavrinView::kClockTimerId);
    View()->OnTimer(CTavrinView::kClockTimerId);
    View()->Feed().m_nOutstanding = 1;
    View()->OnTimer(CTavrinView::kClockTimerId);
    View()->OnTimer(CTavrinView::kClockTimerId);
    EXPECT_TRUE(m_sound.m_calls.empty());
    EXPECT_EQ(RowImage(0), 0);
    View()->Feed().m_nOutstanding = 0;
    View()->OnTimer(CTavrinView::kClockTimerId);
    EXPECT_EQ(m_sound.m_calls.size(), 1u);
    EXPECT_EQ(RowImage(0), kAlertLampImage);
}

// lamp tells whether the row shows the alert lamp. restoresWindow tells whether the minimized
// frame comes back after the clock step.
struct ActionCase {
    const char* name;
    int type;
    const char* wave;
    std::vector<std::string> sounds;
    bool lamp;
    bool restoresWindow;
};

class AlertActionTest : public AlertViewTest, public testing::WithParamInterface<ActionCase> { };

TEST_P(AlertActionTest, EachTypeDrawsAttentionItsOwnWay)
{
    const ActionCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartStopped());
    Doc()->m_nAlertType = c.type;
    Doc()->m_strAlertWave = c.wave;
    Doc()->m_nAlertRepeat = 1;
    AddTickers({ "IBM" });
    CStkTicker* ticker = Doc()->m_arrTickers[0].get();
    // The quote's last of 2 equals this target of 2. ApplyQuote returns the ticker it matched,
    // which must be this one.
    ticker->m_strHighTarget = "2";
    // A quote arms the ticker and, while alerts are on, shows the lamp at once.
    ASSERT_EQ(View()->Feed().ApplyQuote("IBM", "2", "+1", "3", "1", "7,000"), ticker);
    View()->ShowTickerRow(ticker, -1);
    EXPECT_EQ(RowImage(0) == kAlertLampImage, c.lamp);
    // The frame is minimized before the step, so a type that raises the window can be seen undoing
    // it.
    Frame()->showMinimized();
    Settle();
    View()->OnTimer(CTavrinView::kClockTimerId);
    Settle();
    EXPECT_EQ(m_sound.m_calls, c.sounds);
    EXPECT_EQ(RowImage(0) == kAlertLampImage, c.lamp);
    // Type 1 asks the window system to flash the task bar entry, which the offscreen
    // platform does not show; it must leave the window as it is.
    EXPECT_EQ(Frame()->isMinimized(), !c.restoresWindow);
}

// A wave file is set even where the type does not use it, to show it is ignored there. With alerts
// off there is neither lamp nor sound. A wave type with no file plays nothing but still lights the
// lamp, and so does an unknown type 7.
INSTANTIATE_TEST_SUITE_P(
    Types, AlertActionTest,
    testing::Values(ActionCase { "NoAlerts", ALERT_NONE, "/tmp/ding.wav", {}, false, false },
                    ActionCase { "Flash", ALERT_FLASH, "", {}, true, false },
                    ActionCase { "ToTop", ALERT_TO_TOP, "", {}, true, true },
                    ActionCase { "Beep", ALERT_BEEP, "/tmp/ding.wav", { "beep 100 1000" }, true, false },
                    ActionCase { "Wave", ALERT_WAVE, "/tmp/ding.wav", { "wave /tmp/ding.wav" }, true, false },
                    ActionCase { "WaveWithoutFile", ALERT_WAVE, "", {}, true, false },
                    ActionCase { "UnknownType", 7, "/tmp/ding.wav", {}, true, false }),
    [](const testing::TestParamInfo<ActionCase>& param) { return std::string(param.param.name); });

TEST_F(AlertViewTest, WithUpdatesOffTheLampComesAtOnceAndTheActionAtTheEndOfTheRepeatthRefresh)
{
    CTestServer server;
    // Every request is answered with quote rows for the symbols named in its target, all quoted as
    // the comment below says.
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(QuoteRowsPage(SymbolsOf(request.target)), "text/html");
    });
    server.Start();
    ASSERT_NO_FATAL_FAILURE(StartStopped());
    Doc()->m_strServerAddr[1] = server.Address();
    Doc()->m_nUpdateMode = 0;
    Doc()->m_nAlertType = ALERT_BEEP;
    Doc()->m_nAlertRepeat = 2;
    Doc()->m_nAlertFrequency = 0;
    // The server quotes every symbol at 2, between a low of 1 and a high of 3.
    AddTickers({ "IBM", "MSFT" });
    Doc()->m_arrTickers[0]->m_strHighTarget = "2";
    Doc()->m_arrTickers[1]->m_strHighTarget = "4";

    // With a repeat of 2, each refresh lights IBM's lamp as soon as its quote arrives. The beep
    // comes only after the second refresh has no request left. MSFT's target 4 is above its high
    // of 3, so its row keeps image 2.
    for (int refresh = 1; refresh <= 2; ++refresh) {
        QTest::keyClick(Frame(), Qt::Key_F5);
        ASSERT_TRUE(WaitFor([this] { return View()->Feed().m_nOutstanding == 0; })) << refresh;
        EXPECT_EQ(RowImage(0), kAlertLampImage) << refresh;
        EXPECT_EQ(RowImage(1), 2) << refresh;
        EXPECT_EQ(m_sound.m_calls.size(), refresh == 2 ? 1u : 0u) << refresh;
    }
}

// --- the desktop's tone ---------------------------------------------------------------

TEST(SquareWaveSamples, HoldsOneSecondOfAHundredHertzInEveryChannel)
{
    // At 8000 samples per second, one second of Int16 mono is 8000 samples of 2 bytes each, 16000
    // bytes. A 100 Hz period is 80 samples, so the level changes every 40 samples: 200 half
    // periods give 199 changes. The high level is 16383 and the low level is -16383.
    QAudioFormat mono;
    mono.setSampleRate(8000);
    mono.setChannelCount(1);
    mono.setSampleFormat(QAudioFormat::Int16);
    const QByteArray samples = SquareWaveSamples(mono, kAlertBeepFrequency, kAlertBeepMilliseconds);
    ASSERT_EQ(samples.size(), 8000 * 2);
    std::vector<std::int16_t> values(8000);
    std::memcpy(values.data(), samples.constData(), static_cast<std::size_t>(samples.size()));
    // 100 periods of 80 samples: 40 high, 40 low.
    int changes = 0;
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] != values[i - 1]) {
            EXPECT_EQ(i % 40, 0u) << i;
            ++changes;
        }
    EXPECT_EQ(changes, 199);
    EXPECT_EQ(values[0], 16383);
    EXPECT_EQ(values[40], -16383);

    // For 44100 float frames in 2 channels of 4 bytes, the size is 352800 bytes. A period is 441
    // frames, so frame 220 is still high and frame 221 is the first low one. Both channels always
    // carry the same level, ±0.5.
    QAudioFormat stereo = mono;
    stereo.setChannelCount(2);
    stereo.setSampleFormat(QAudioFormat::Float);
    stereo.setSampleRate(44100);
    const QByteArray both = SquareWaveSamples(stereo, 100, 1000);
    ASSERT_EQ(both.size(), 44100 * 2 * 4);
    const auto* levels = reinterpret_cast<const float*>(both.constData());
    for (int frame : { 0, 220, 221, 441 })
        EXPECT_EQ(levels[2 * frame], levels[2 * frame + 1]) << frame;
    EXPECT_EQ(levels[0], 0.5f);
    EXPECT_EQ(levels[2 * 221], -0.5f);

    // A default QAudioFormat gives no samples at all.
    EXPECT_TRUE(SquareWaveSamples(QAudioFormat(), 100, 1000).isEmpty());
}
}

namespace {
// A wave file of 16-bit mono samples.
void WriteWaveFile(const QString& path, const QByteArray& samples, quint32 rate)
{
    // Writes the standard 44-byte header of a PCM wave file, then the samples. number writes each
    // field low byte first, as the format requires. The RIFF size is 36 plus the data size, and
    // the byte rate is rate × 2 because each mono sample takes 2 bytes.
    QByteArray file;
    auto number = [&file](quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const auto size = static_cast<quint32>(samples.size());
    file += "RIFF";
    number(36 + size, 4);
    file += "WAVEfmt ";
    number(16, 4);
    number(1, 2); // PCM
    number(1, 2); // mono
    number(rate, 4);
    number(rate * 2, 4);
    number(2, 2);
    number(16, 2);
    file += "data";
    number(size, 4);
    file += samples;
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write(file), file.size());
}

// Without an audio device every sound is dropped: no call waits for a device that never
// comes, and the sound ends with its owner (a sound that hung or crashed the alert step
// would stop the refresh that raised it).
TEST(QtAlertSound, WithoutAnAudioDeviceEverySoundIsDroppedAtOnce)
{
    // No sound server can be reached, as on a machine without audio.
    qputenv("PULSE_SERVER", "unix:/nonexistent/tavrin-tests");
    // The temporary folder is removed together with its files when the test ends.
    QTemporaryDir dir;
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    // The first file is a valid 200 ms tone at 440 Hz. The second is text that no wave reader
    // accepts, and missing.wav is never created.
    WriteWaveFile(tone, SquareWaveSamples(format, 440, 200), 8000);
    const QString broken = dir.filePath(QStringLiteral("broken.wav"));
    QFile text(broken);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a wave file");
    text.close();
    // Timing starts before the sound object exists, so its destruction at the end of the block is
    // also timed.
    const auto started = std::chrono::steady_clock::now();
    {
        // The same tone file is played twice so overlapping playback is tried as well.
        CQtAlertSound sound;
        sound.Beep(kAlertBeepFrequency, kAlertBeepMilliseconds);
        sound.PlayWaveFile(tone.toStdString());
        sound.PlayWaveFile(tone.toStdString());
        sound.PlayWaveFile(broken.toStdString());
        sound.PlayWaveFile(dir.filePath(QStringLiteral("missing.wav")).toStdString());
        sound.Beep(kAlertBeepFrequency, kAlertBeepMilliseconds);
        QTest::qWait(200); // what the sounds do on their own comes in this time
    }
    // Generous: only a call that waits for a device comes near it.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}
}
