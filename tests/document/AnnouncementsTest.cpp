// Every kind of change to a document, made the way the program makes it, marks the
// document modified and is announced to its listeners exactly once; a save, a new
// document and an open clear the flag; a listener that has left hears nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "charts/TechChartSettings.h"
#include "document/TavrinDoc.h"
#include "options/OptionValues.h"
#include "alerts/PriceAlert.h"
#include "quotes/QuoteFeed.h"
#include "quotes/QuoteParser.h"
#include "trading/TradeEntry.h"
#include "trading/TradeGains.h"

namespace {

// Writes each announcement down as a line: what, and which record by its symbol.
class CRecorder : public CDocumentListener {
public:
    // Each override appends one fixed line, so a test compares the whole log, in the order the
    // announcements arrived, against an expected vector.
    void OnTickersAboutToReset() override { m_log.push_back("about to reset"); }
    void OnTickersReset() override { m_log.push_back("reset"); }
    void OnTickerInserted(std::size_t at, CStkTicker& ticker) override
    {
        // The position is the index the document reports, which lets the cases check where an
        // insert really lands; for example, index 99 in a three-record portfolio becomes 3.
        m_log.push_back("inserted " + ticker.m_strSymbol.str() + " at " + std::to_string(at));
    }
    void OnTickersAboutToBeRemoved(const std::unordered_set<const CStkTicker*>& tickers) override
    {
        // Reads the portfolio through m_doc, so m_doc must be set before any removal is announced.
        // Records in the set that are not in the portfolio never appear in the line.
        std::string line = "removing";
        // In portfolio order, so that the line does not depend on the set's order.
        for (const auto& ticker : m_doc->m_arrTickers)
            if (tickers.count(ticker.get()))
                line += " " + ticker->m_strSymbol.str();
        m_log.push_back(line);
    }
    void OnTickerChanged(CStkTicker& ticker, ETickerChange what) override
    {
        // Indexed by the enumerator's integer value, so these names must stay in the order of
        // ETickerChange's first four enumerators.
        static const char* const kWhat[] = { "quote", "alert targets", "chart settings", "trades" };
        m_log.push_back(std::string(kWhat[static_cast<int>(what)]) + " of " + ticker.m_strSymbol.str());
    }
    void OnSettingsChanged() override { m_log.push_back("settings"); }
    // The expected logs put "modified" before a change's own line, so the flag is announced first.
    void OnModifiedChanged(bool modified) override { m_log.push_back(modified ? "modified" : "unmodified"); }

    // Not owned; each test sets it after filling the document and before the recorder starts
    // listening.
    const CTavrinDoc* m_doc = nullptr;
    std::vector<std::string> m_log;
};

// One row of the table test: a name for SCOPED_TRACE, the change to make, and the exact log it
// must produce from an unmodified document.
struct CChangeCase {
    const char* name;
    // Makes the change to a document holding IBM (with a trade), an index record INDU
    // and GE, in that order.
    std::function<void(CTavrinDoc&)> change;
    // "modified" leads every list because each case starts from a document whose flag is off.
    std::vector<std::string> announced;
};

// Dereferences without a check, so IBM must be in the portfolio; FillPortfolio puts it there, and
// the removal case reads it before removing it.
CStkTicker& Ibm(CTavrinDoc& doc)
{
    return *doc.FindTicker("IBM");
}

// IBM with a bought lot, the index record INDU and GE; unmodified.
void FillPortfolio(CTavrinDoc& doc)
{
    doc.AddTicker(std::make_unique<CStkTicker>("IBM"));
    // ASSERT_EQ in a void function returns only from FillPortfolio, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test. The lot added here is what the "a trade removed"
    // case takes off.
    ASSERT_EQ(AppendTrade(doc, Ibm(doc), CTradeEntry { "01/01/2026", "90", "20", "0", "$1800.00", 0 }),
              ETradeResult::Recorded);
    auto index = std::make_unique<CStkTicker>("INDU");
    index->m_bIndex = TRUE;
    doc.AddTicker(std::move(index));
    doc.AddTicker(std::make_unique<CStkTicker>("GE"));
    // Filling marks the document modified; clearing the flag here lets each case's first
    // announcement be "modified".
    doc.SetModifiedFlag(FALSE);
}

const std::vector<CChangeCase>& ChangeCases()
{
    // Built once; each lambda takes the document as a parameter, so the same table serves every
    // fresh document the table test makes.
    static const std::vector<CChangeCase> cases = {
        { "insert",
          [](CTavrinDoc& doc) { doc.InsertTicker(1, std::make_unique<CStkTicker>("KO")); },
          { "modified", "inserted KO at 1" } },
        { "append",
          [](CTavrinDoc& doc) { doc.AddTicker(std::make_unique<CStkTicker>("KO")); },
          { "modified", "inserted KO at 3" } },
        { "insert past the end",
          [](CTavrinDoc& doc) { doc.InsertTicker(99, std::make_unique<CStkTicker>("KO")); },
          { "modified", "inserted KO at 3" } },
        { "remove",
          [](CTavrinDoc& doc) {
              // The set is unordered, but the recorder prints in portfolio order, so the expected
              // line is "IBM GE" whatever order the set holds.
              doc.RemoveTickers({ &Ibm(doc), doc.FindTicker("GE") });
          },
          { "modified", "removing IBM GE" } },
        { "remove the index records",
          [](CTavrinDoc& doc) { doc.RemoveStdIndexTickers(); },
          { "modified", "removing INDU" } },
        { "a quote",
          [](CTavrinDoc& doc) {
              ApplyQuoteTo(doc, Ibm(doc), CQuoteFields { "101", "+1", "102", "99", "5,000" }, "now", 0);
          },
          { "modified", "quote of IBM" } },
        { "a reply without a quote", [](CTavrinDoc& doc) { doc.QuoteReplyArrived(); }, { "modified" } },
        { "alert targets",
          [](CTavrinDoc& doc) { ApplyAlertTargets(doc, Ibm(doc), "120", "80"); },
          { "modified", "alert targets of IBM" } },
        { "chart settings",
          [](CTavrinDoc& doc) {
              // Works on a copy of IBM's current settings with one flag flipped, so the applied
              // settings always differ from the stored ones.
              CTechChartInf settings = Ibm(doc).m_techChart;
              settings.m_bLogScale = !settings.m_bLogScale;
              ApplyTechChartSettings(doc, Ibm(doc), settings);
          },
          { "modified", "chart settings of IBM" } },
        { "a trade",
          [](CTavrinDoc& doc) {
              // Adds a second trade after the one from FillPortfolio; a single "trades of IBM" is
              // expected.
              AppendTrade(doc, Ibm(doc), CTradeEntry { "01/02/2026", "100", "10", "0", "$1000.00", 1 });
          },
          { "modified", "trades of IBM" } },
        { "a trade removed",
          [](CTavrinDoc& doc) { RemoveTrades(doc, Ibm(doc), { Ibm(doc).m_arrTrades.front().get() }); },
          { "modified", "trades of IBM" } },
        { "the options",
          [](CTavrinDoc& doc) {
              // Read, toggle one option, write back, so the written values always differ from the
              // document's.
              COptionValues values = ReadOptionValues(doc);
              values.m_bForceUpper = !values.m_bForceUpper;
              WriteOptionValues(doc, values);
          },
          { "modified", "settings" } },
        { "the alert sound",
          [](CTavrinDoc& doc) {
              COptionValues values = ReadOptionValues(doc);
              // The values are not written back here, yet the document must still be marked
              // modified and announce a settings change.
              ChooseWaveFile(doc, values, "/usr/share/sounds/bell.wav");
          },
          { "modified", "settings" } },
    };
    return cases;
}

class Announcements : public testing::Test {
protected:
    // ASSERT_NO_FATAL_FAILURE ends SetUp if FillPortfolio's assertion failed. The recorder gets
    // its document here, but it hears nothing until a test registers it.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(FillPortfolio(m_doc));
        m_recorder.m_doc = &m_doc;
    }

    CTavrinDoc m_doc;
    CRecorder m_recorder;
};

TEST(AnnouncementsTable, EveryChangeMarksTheDocumentModifiedAndIsAnnouncedOnce)
{
    // Each case gets its own document and recorder, so no case's changes leak into the next.
    for (const CChangeCase& test : ChangeCases()) {
        SCOPED_TRACE(test.name);
        CTavrinDoc doc;
        ASSERT_NO_FATAL_FAILURE(FillPortfolio(doc));

        CRecorder recorder;
        recorder.m_doc = &doc;
        // Registered only after FillPortfolio, so filling is not logged, and only for this
        // iteration's scope.
        const CDocumentListening listening(doc, recorder);
        test.change(doc);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(recorder.m_log, test.announced);

        // Once modified, a second change announces itself but not the flag again.
        recorder.m_log.clear();
        // The flag is already on, so only "settings" may appear; a second "modified" would mean
        // the flag was announced without changing.
        doc.SettingsChanged();
        EXPECT_EQ(recorder.m_log, (std::vector<std::string> { "settings" }));
    }
}

TEST_F(Announcements, RemovalIsAnnouncedWhileTheRecordsStillLiveAndNotAtAllForStrangers)
{
    // Extends the recorder to dereference each removed record inside the announcement itself.
    class CReader : public CRecorder {
    public:
        void OnTickersAboutToBeRemoved(const std::unordered_set<const CStkTicker*>& tickers) override
        {
            CRecorder::OnTickersAboutToBeRemoved(tickers);
            // Still in the portfolio, so still readable.
            for (const CStkTicker* ticker : tickers)
                m_symbols.push_back(ticker->m_strSymbol.str());
        }
        std::vector<std::string> m_symbols;
    } reader;
    reader.m_doc = &m_doc;
    const CDocumentListening listening(m_doc, reader);
    const CStkTicker stranger("XX");
    // A record that is not in the portfolio: nothing is returned, nothing is announced and the
    // flag stays off.
    EXPECT_TRUE(m_doc.RemoveTickers({ &stranger }).empty());
    EXPECT_TRUE(reader.m_log.empty()) << "nothing of this portfolio removed: nothing announced";
    EXPECT_FALSE(m_doc.IsModified());

    // Of the two, only GE belongs, so one record comes back and the set given to listeners holds
    // GE alone; m_symbols, built from that set, proves the stranger was filtered out beforehand.
    const CTickerArray::Items removed = m_doc.RemoveTickers({ m_doc.FindTicker("GE"), &stranger });
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(reader.m_symbols, (std::vector<std::string> { "GE" }));
    EXPECT_EQ(reader.m_log, (std::vector<std::string> { "modified", "removing GE" }));
}

TEST_F(Announcements, NewOpenAndSaveClearTheFlagAndAResetIsAnnouncedAroundTheRead)
{
    const CDocumentListening listening(m_doc, m_recorder);
    const CString path = testing::TempDir() + "announcements.tvn";
    // SetUp left the document unmodified, so this save changes no flag and logs nothing.
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    EXPECT_TRUE(m_recorder.m_log.empty()) << "saved unmodified: the flag did not change";

    m_doc.SettingsChanged();
    // The save turns the flag off and announces "unmodified" after the change's own lines.
    ASSERT_TRUE(m_doc.OnSaveDocument(path));
    EXPECT_EQ(m_recorder.m_log, (std::vector<std::string> { "modified", "settings", "unmodified" }));

    // The records are still there when the reset is first announced, and read when it
    // is announced again.
    class CCounter : public CDocumentListener {
    public:
        explicit CCounter(const CTavrinDoc& doc)
            : m_doc(doc)
        {
        }
        // Records the portfolio size at each reset announcement. Before the open it is SetUp's
        // three records plus KO, which is 4; after it is the three the file holds.
        void OnTickersAboutToReset() override { m_counts.push_back(m_doc.m_arrTickers.size()); }
        void OnTickersReset() override { m_counts.push_back(m_doc.m_arrTickers.size()); }
        const CTavrinDoc& m_doc;
        std::vector<std::size_t> m_counts;
    } counter(m_doc);
    const CDocumentListening counting(m_doc, counter);
    // KO is added after the save, so the document holds four records while the file holds three.
    m_doc.AddTicker(std::make_unique<CStkTicker>("KO"));
    m_recorder.m_log.clear();
    // The log was cleared after KO's insert, so only the open's lines remain: the flag goes off
    // between the two reset announcements.
    ASSERT_TRUE(m_doc.OnOpenDocument(path));
    EXPECT_EQ(m_recorder.m_log, (std::vector<std::string> { "about to reset", "unmodified", "reset" }));
    EXPECT_EQ(counter.m_counts, (std::vector<std::size_t> { 4, 3 }));

    m_recorder.m_log.clear();
    counter.m_counts.clear();
    // The open left the flag off, so the new document announces no flag change; the counts 3 and
    // then 0 show the records are dropped between the two announcements.
    ASSERT_TRUE(m_doc.OnNewDocument());
    EXPECT_EQ(m_recorder.m_log, (std::vector<std::string> { "about to reset", "reset" }));
    EXPECT_EQ(counter.m_counts, (std::vector<std::size_t> { 3, 0 }));
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(Announcements, AListenerThatLeftHearsNothingAndOneMayLeaveWhileTold)
{
    {
        const CDocumentListening listening(m_doc, m_recorder);
        // Logged as "modified" and "quote of IBM"; leaving the block destroys the listening
        // object, which takes the recorder off the list.
        m_doc.TickerChanged(Ibm(m_doc), ETickerChange::Quote);
    }
    // Not logged, since the recorder has left; the flag is also already on.
    m_doc.TickerChanged(Ibm(m_doc), ETickerChange::Quote);
    EXPECT_EQ(m_recorder.m_log, (std::vector<std::string> { "modified", "quote of IBM" }));

    // The first listener takes the second off the list while it is being told: the
    // second is not told of that change.
    class CLeaver : public CDocumentListener {
    public:
        CLeaver(CTavrinDoc& doc, CDocumentListener& other)
            : m_doc(doc)
            , m_other(other)
        {
        }
        // Removes the other listener from inside the announcement loop, so the document must cope
        // with its list shrinking while it is telling listeners.
        void OnSettingsChanged() override { m_doc.RemoveListener(&m_other); }
        CTavrinDoc& m_doc;
        CDocumentListener& m_other;
    };
    CRecorder second;
    CLeaver leaver(m_doc, second);
    // Added before second, so leaver is told first and removes second before its turn.
    m_doc.AddListener(&leaver);
    m_doc.AddListener(&second);
    m_doc.SettingsChanged();
    EXPECT_TRUE(second.m_log.empty());
    // Added directly rather than through a scoped CDocumentListening, so it must be taken off by
    // hand before it is destroyed while the fixture's document lives on.
    m_doc.RemoveListener(&leaver);
}

} // namespace
