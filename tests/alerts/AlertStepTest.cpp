// The alert step of the clock tick over quotes applied by the feed: when the portfolio
// is tested, when the action comes, and what arms and disarms a ticker.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/Clock.h"
#include "alerts/PriceAlert.h"
#include "tests/quotes/FeedFixture.h"

namespace {

// The image base is 10, so the lamp is kLamp and a rising change shows kBase + 2.
constexpr int kBase = 10;
constexpr int kLamp = kBase + kAlertLampImage;

// A one-symbol quote page with the given last price and a rising change.
std::string QuotePage(const char* symbol, const char* last)
{
    // This is a minimal quote page with the symbol in its title plus time, last, change and volume
    // cells, as the feed's page reader takes them.
    return std::string("<HTML><TITLE>") + symbol + "</TITLE><TD>Last updated 10:15</TD><TD>Last " + last +
           "</TD><TD>Change <FONT COLOR=g>+1</FONT></TD><TD>Volume 1,000</TD></HTML>";
}

// The feed without workers, alerts on (beep), and the clock seam moved one second per
// tick, as the clock timer would run.
class AlertStepTest : public FeedFixture {
protected:
    void SetUp() override
    {
        FeedFixture::SetUp();
        // The alert second count is cleared so that each test starts counting from zero.
        s_nAlertSeconds = 0;
        // SetClock returns the clock it replaces, and TearDown puts that clock back.
        m_previousClock = SetClock([this] { return m_now; });
        // With this base the lamp and change images land on kLamp, kBase + 1 and kBase + 2.
        m_feed->m_nImageBase = kBase;
        m_doc.m_nAlertType = 3;
    }
    void TearDown() override
    {
        SetClock(m_previousClock);
        FeedFixture::TearDown();
    }

    CStkTicker* AddWithHighTarget(const char* symbol, const char* target)
    {
        CStkTicker* ticker = Add(symbol);
        ticker->m_strHighTarget = target;
        return ticker;
    }
    // One clock tick with nothing outstanding; true when it raised the action.
    bool Tick()
    {
        // The clock moves one second before each step, and the step sees the feed's outstanding
        // request count.
        ++m_now;
        const CAlertStep step = ClockTickAlert(m_doc, m_feed->m_nOutstanding, kBase);
        return step.Fired() == TRUE;
    }

    std::time_t m_now = 1000000;
    ClockFunction m_previousClock;
};

struct CStepCase {
    const char* name;
    std::int32_t frequency;
    std::int32_t repeat;
    // The frequency and repeat are copied into the document; the cases suggest frequency 0 means
    // once per update and 1 means repeat while reached.
    std::vector<int> quoteTicks; // a quote reaching the band is applied before these ticks
    int ticks;
    std::vector<int> actionTicks;
};

class AlertFrequencyTest : public AlertStepTest, public testing::WithParamInterface<CStepCase> { };

TEST_P(AlertFrequencyTest, ActionComesOnTheTestedTicksWhileTheTickerIsArmed)
{
    const CStepCase& c = GetParam();
    m_doc.m_nAlertFrequency = c.frequency;
    m_doc.m_nAlertRepeat = c.repeat;
    AddWithHighTarget("IBM", "100");

    std::vector<int> actions;
    for (int tick = 1; tick <= c.ticks; ++tick) {
        // A quote listed for a tick is applied before that tick's test, so a quote at tick 1 is
        // already in place when tick 1 tests.
        if (std::find(c.quoteTicks.begin(), c.quoteTicks.end(), tick) != c.quoteTicks.end())
            m_feed->ApplyQuote("IBM", "101", "+1", "", "", "");
        if (Tick())
            actions.push_back(tick);
    }
    EXPECT_EQ(actions, c.actionTicks);
}

// With repeat 60 a test happens every 60th tick. Under frequency 0, a fire at tick 60 leaves the
// ticker unarmed until the quote at tick 100 arms it again, so the next fire comes at 120 and not
// at 180. Repeat 1 and repeat 0 both test on every tick. A repeat of −1 gives no action within 500
// ticks.
INSTANTIATE_TEST_SUITE_P(
    Steps, AlertFrequencyTest,
    testing::Values(CStepCase { "OncePerUpdate", 0, 60, { 1 }, 180, { 60 } },
                    CStepCase { "OncePerUpdateAgainAfterTheNextQuote", 0, 60, { 1, 100 }, 180, { 60, 120 } },
                    CStepCase { "RepeatWhileTheBandStaysReached", 1, 60, { 1 }, 180, { 60, 120, 180 } },
                    CStepCase { "RepeatOfOneTestsEveryTick", 1, 1, { 1 }, 4, { 1, 2, 3, 4 } },
                    CStepCase { "RepeatOfZeroTestsEveryTick", 1, 0, { 1 }, 3, { 1, 2, 3 } },
                    CStepCase { "OncePerUpdateWithRepeatOfZero", 0, 0, { 1, 3 }, 4, { 1, 3 } },
                    CStepCase { "NegativeRepeatReadsAsAVeryLongPeriod", 1, -1, { 1 }, 500, {} }),
    [](const testing::TestParamInfo<CStepCase>& param) { return std::string(param.param.name); });

TEST_F(AlertStepTest, TwoTickersInOneStepGiveOneActionAndBothLamps)
{
    // A repeat of 1 makes this single step test at once.
    m_doc.m_nAlertRepeat = 1;
    CStkTicker* a = AddWithHighTarget("A", "10");
    CStkTicker* b = AddWithHighTarget("B", "1000");
    // A and C reach their target of 10 at a price of 20, while B, with a target of 1000, does not.
    CStkTicker* c = AddWithHighTarget("C", "10");
    for (const char* symbol : { "A", "B", "C" })
        m_feed->ApplyQuote(symbol, "20", "+1", "", "", "");
    // B's image is set after its quote, so the test can see that the step leaves a ticker alone
    // when it does not fire.
    b->m_lvItem.iImage = kBase + 2;

    const CAlertStep step = ClockTickAlert(m_doc, 0, kBase);
    EXPECT_TRUE(step.bTested);
    EXPECT_EQ(step.Fired(), TRUE);
    EXPECT_EQ(step.arrFired, (std::vector<CStkTicker*> { a, c })) << "the rows to replace, in portfolio order";
    EXPECT_EQ(a->m_lvItem.iImage, kLamp);
    EXPECT_EQ(b->m_lvItem.iImage, kBase + 2);
    EXPECT_EQ(c->m_lvItem.iImage, kLamp);
}

// The step keeps the numbers of the texts it read: a text changed behind its back in
// any way (the same length, another target, a text too long to keep, a ticker moved to
// another place) is read anew.
TEST_F(AlertStepTest, AStepReadsEveryChangedTextAnew)
{
    // Repeat 1 with frequency 1 means every step tests and re-arms, so each change below gets
    // tested on its own.
    m_doc.m_nAlertRepeat = 1;
    m_doc.m_nAlertFrequency = 1;
    CStkTicker* a = AddWithHighTarget("A", "200 1/2");
    CStkTicker* b = AddWithHighTarget("B", "300");
    a->m_strLast = "112 3/8";
    b->m_strLast = "100";
    // With two tickers, the first moved to the end swaps their places.
    const auto swapPlaces = [this] {
        // Remove hands back the removed owner, and pushing it back moves the first ticker to the
        // end.
        CTickerArray::Items first = m_doc.m_arrTickers.Remove({ m_doc.m_arrTickers[0].get() });
        m_doc.m_arrTickers.push_back(std::move(first.front()));
    };
    struct CChange {
        const char* name;
        std::function<void()> change;
        bool fires;
    };
    // In order: a's last "201 3/8" has the same length as "112 3/8" but reaches 200 1/2; a last of
    // 112 3/8 reaches the lowered target 100 1/2 and the long 100.000… target, but not 1000. A
    // fund's high of 160 is ignored while a stock's high of 160 reaches 150. After the swap, b's
    // last of 301 reaches its target of 300.
    const std::vector<CChange> changes = {
        { "nothing changed", [] {}, false },
        { "last of the same length", [a] { a->m_strLast = "201 3/8"; }, true },
        { "back again", [a] { a->m_strLast = "112 3/8"; }, false },
        { "target lowered", [a] { a->m_strHighTarget = "100 1/2"; }, true },
        { "target raised, longer than kept", [a] { a->m_strHighTarget = "1000.00000000000000"; }, false },
        { "long target lowered", [a] { a->m_strHighTarget = "100.000000000000000"; }, true },
        { "high of a fund not tested",
          [a] {
              a->m_strHighTarget = "150";
              a->m_strHigh = "160";
              a->m_bMutualFund = TRUE;
          },
          false },
        { "high of a stock tested", [a] { a->m_bMutualFund = FALSE; }, true },
        { "places swapped",
          [a, b, swapPlaces] {
              a->m_strHigh.Empty();
              a->m_strHighTarget = "300";
              b->m_strLast = "301";
              swapPlaces();
          },
          true },
        { "swapped back, nothing reached",
          [b, swapPlaces] {
              b->m_strLast = "100";
              swapPlaces();
          },
          false },
    };
    for (const CChange& each : changes) {
        each.change();
        const CAlertStep step = ClockTickAlert(m_doc, 0, kBase);
        ASSERT_TRUE(step.bTested) << each.name;
        EXPECT_EQ(step.Fired() == TRUE, each.fires) << each.name;
    }
}

TEST_F(AlertStepTest, EveryTickerIsArmedOrDisarmedByTheFrequency)
{
    m_doc.m_nAlertRepeat = 1;
    // A is at 5, below its target of 10, so neither step fires; only the armed state is checked
    // here.
    CStkTicker* target = AddWithHighTarget("A", "10");
    CStkTicker* plain = Add("B");
    m_feed->ApplyQuote("A", "5", "+1", "", "", "");

    // Each step arms every ticker under frequency 1 and disarms every ticker under frequency 0,
    // targets or not.
    m_doc.m_nAlertFrequency = 1;
    EXPECT_FALSE(ClockTickAlert(m_doc, 0, kBase).Fired());
    EXPECT_EQ(target->m_bAlert, TRUE);
    EXPECT_EQ(plain->m_bAlert, TRUE) << "tickers without targets are armed too";

    m_doc.m_nAlertFrequency = 0;
    EXPECT_FALSE(ClockTickAlert(m_doc, 0, kBase).Fired());
    EXPECT_EQ(target->m_bAlert, FALSE);
    EXPECT_EQ(plain->m_bAlert, FALSE);
}

TEST_F(AlertStepTest, CountPausesWhileRequestsAreOutstanding)
{
    // With repeat 3, two counted ticks leave the count at 2, one short of a test.
    m_doc.m_nAlertRepeat = 3;
    m_doc.m_nAlertFrequency = 1;
    AddWithHighTarget("IBM", "100");
    m_feed->ApplyQuote("IBM", "101", "+1", "", "", "");

    EXPECT_FALSE(Tick());
    EXPECT_FALSE(Tick());
    m_feed->m_nOutstanding = 2;
    // During these ten ticks nothing tests and the count does not move; s_nAlertSeconds stays at
    // 2.
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(Tick()) << "no test while requests are outstanding";
    EXPECT_EQ(s_nAlertSeconds, 2u);
    m_feed->m_nOutstanding = 0;
    // The next counted tick is the third, so it tests, and the ticker, which is still reached,
    // fires.
    EXPECT_TRUE(Tick()) << "the count goes on from where it paused";
}

TEST_F(AlertStepTest, AlertTypeZeroNeverShowsTheLampNorTests)
{
    // With alert type 0, neither quote application nor the clock step tests the band or counts
    // seconds.
    m_doc.m_nAlertType = 0;
    m_doc.m_nAlertRepeat = 1;
    m_doc.m_nAlertFrequency = 1;
    CStkTicker* ticker = AddWithHighTarget("IBM", "100");
    m_feed->ApplyQuote("IBM", "101", "+1", "", "", "");
    // The quote's "+1" change gives the up image kBase + 2, and not the lamp.
    EXPECT_EQ(ticker->m_lvItem.iImage, kBase + 2) << "quote application did not test the band";
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(Tick());
    EXPECT_EQ(ticker->m_lvItem.iImage, kBase + 2);
    EXPECT_EQ(s_nAlertSeconds, 0u);

    // Once the type is non-zero, applying the same quote again tests the band and shows the lamp.
    m_doc.m_nAlertType = 1;
    m_feed->ApplyQuote("IBM", "101", "+1", "", "", "");
    EXPECT_EQ(ticker->m_lvItem.iImage, kLamp);
}

TEST_F(AlertStepTest, QuoteApplicationShowsTheLampAndANewQuoteTakesItAway)
{
    CStkTicker* ticker = AddWithHighTarget("IBM", "100");
    // A last of 100 against a target of 100 reaches the band, because equality counts.
    m_feed->ApplyQuote("IBM", "100", "+1", "", "", "");
    EXPECT_EQ(ticker->m_lvItem.iImage, kLamp) << "equality fires";
    // A quote of 99 no longer reaches the band, and its "-1" change puts the down image kBase + 1
    // in the lamp's place.
    m_feed->ApplyQuote("IBM", "99", "-1", "", "", "");
    EXPECT_EQ(ticker->m_lvItem.iImage, kBase + 1);
}

// With automatic updates off the clock timer does not run: the only ticks are those at
// the end of each refresh, which the view runs from its last-reply step.
class TickAtLastReply : public CRecordingObserver {
public:
    TickAtLastReply(CTavrinDoc& doc, CQuoteFeed& feed)
        : m_doc(doc)
        , m_feed(feed)
    {
    }
    // Each refresh's last reply runs one alert step, and the refresh's number is recorded when
    // that step fires.
    void OnLastReply() override
    {
        CRecordingObserver::OnLastReply();
        if (ClockTickAlert(m_doc, m_feed.m_nOutstanding, kBase).Fired())
            m_actions.push_back(m_nLastReplies);
    }
    // The image of every shown row is recorded, so the test can check what each reply put on
    // screen.
    void ShowTickerRow(CStkTicker* ticker, int row) override
    {
        CRecordingObserver::ShowTickerRow(ticker, row);
        m_shownImages.push_back(ticker->m_lvItem.iImage);
    }

    std::vector<int> m_actions; // refreshes whose end raised the action
    std::vector<int> m_shownImages;

private:
    CTavrinDoc& m_doc;
    CQuoteFeed& m_feed;
};

TEST_F(AlertStepTest, UpdatesOffLampAtOnceActionAtTheEndOfTheRepeatThRefresh)
{
    // With updates off and repeat 60, only the step at each refresh's end counts, so 60 refreshes
    // make one test period.
    m_doc.m_nUpdateMode = 0;
    m_doc.m_nAlertRepeat = 60;
    m_doc.m_nAlertFrequency = 0;
    CStkTicker* ticker = AddWithHighTarget("IBM", "100");
    TickAtLastReply observer(m_doc, *m_feed);
    m_feed->SetObserver(&observer);
    const CDocumentListening listening(m_doc, observer);

    const std::string page = QuotePage("IBM", "101 1/2");
    for (int refresh = 1; refresh <= 130; ++refresh) {
        // The request is built and then dropped, and the reply is handed straight to the feed as
        // if a worker had sent it.
        m_feed->BuildQuoteRequests();
        m_doc.m_arrRequests.clear(); // no workers: answer the request here
        CReadMsg reply;
        reply.m_strPage = page;
        m_feed->OnWorkerReply("IBM", &reply);
        ASSERT_EQ(observer.m_shownImages.back(), kLamp) << "the lamp shows with the quote, refresh " << refresh;
    }
    // Each refresh's quote arms the ticker again under frequency 0, so the 60th and 120th counted
    // ticks both fire, and 130 refreshes stop short of the third.
    EXPECT_EQ(observer.m_actions, (std::vector<int> { 60, 120 }));
    EXPECT_EQ(ticker->m_lvItem.iImage, kLamp);
}

} // namespace
