// The rows of the summary report: layout, heading texts, title time and row images.

#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "summary/SummaryRows.h"

namespace {

// One row as the view shows it: the five cells, the image offset and the kind of row.
std::string Shown(const CSummaryRow& row)
{
    // Each cell is followed by "|". So a heading with text X, which is in the middle cell, reads
    // "||X|||0 heading".
    std::string text;
    for (const CString& cell : row.m_strCells)
        text += cell.str() + "|";
    return text + std::to_string(row.m_nImage) + (row.m_bHeading ? " heading" : " entry");
}

void Fill(COwningArray<CStkTicker>& list, const char* prefix, int count)
{
    static const char* const kChanges[] = { "+1/2", "-3/8", "0" };
    for (int i = 0; i < count; ++i) {
        // Symbols are the prefix plus A, B, C and so on, and the price is 10 plus the index. With
        // prefix "V" and i = 2, this gives "VC" priced "12" with volume "3000".
        auto entry = std::make_unique<CStkTicker>((prefix + std::string(1, static_cast<char>('A' + i))).c_str());
        entry->m_strLast = std::to_string(10 + i);
        // Changes cycle through rising, falling and unchanged, so every image kind appears in each
        // list.
        entry->m_strChange = kChanges[i % 3];
        entry->m_strPctChange = std::to_string(i) + "%";
        entry->m_strVolume = std::to_string(1000 * (i + 1));
        list.push_back(std::move(entry));
    }
}

// The rows expected for an entry of Fill.
std::string EntryRow(const char* prefix, int i)
{
    static const char* const kChanges[] = { "+1/2", "-3/8", "0" };
    // These are the image offsets expected for kChanges in the same order: "+1/2" gives 2, "-3/8"
    // gives 1 and "0" gives 0.
    static const int kImages[] = { 2, 1, 0 };
    return prefix + std::string(1, static_cast<char>('A' + i)) + "|" + std::to_string(10 + i) + "|" + kChanges[i % 3] +
           "|" + std::to_string(i) + "%|" + std::to_string(1000 * (i + 1)) + "|" + std::to_string(kImages[i % 3]) +
           " entry";
}

std::string Heading(const char* text)
{
    return std::string("||") + text + "|||0 heading";
}

// A blank spacer row is counted as a heading with image 0.
const std::string kEmpty = "|||||0 heading";

class SummaryRowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed at 09:05:07 local time on December 15, so every title reads "As of
        // 09:05:07". tm_isdst = -1 lets mktime choose the daylight-saving rule, so the hour does
        // not shift by one in any zone.
        std::tm at {};
        at.tm_year = 2026 - 1900;
        at.tm_mon = 11;
        at.tm_mday = 15;
        at.tm_hour = 9;
        at.tm_min = 5;
        at.tm_sec = 7;
        at.tm_isdst = -1;
        const std::time_t when = std::mktime(&at);
        // SetClock returns the clock it replaces; TearDown puts that clock back.
        m_previous = SetClock([when] { return when; });
    }
    void TearDown() override { SetClock(m_previous); }

    ClockFunction m_previous;
};

TEST_F(SummaryRowsTest, FullListsGiveFortyTwoRowsUnderTheirHeadings)
{
    CMarketSummary summary;
    summary.m_strExchange = "NYSE";
    Fill(summary.m_arrVolume, "V", 10);
    Fill(summary.m_arrGainers, "G", 10);
    Fill(summary.m_arrLosers, "L", 10);

    // There are 4 title rows, the 10 volume entries, then 4 heading rows and 10 entries for
    // gainers and again for losers: 4 + 10 + 14 + 14 = 42.
    std::vector<std::string> expected = { Heading("NYSE ( As of 09:05:07 )"), Heading("Top 10 Volume"),
                                          Heading("   Leaders   "), kEmpty };
    const struct {
        const char* prefix;
        const char* heading;
    } lists[] = { { "V", nullptr }, { "G", "   Gainers   " }, { "L", "   Losers   " } };
    for (const auto& list : lists) {
        if (list.heading) {
            expected.insert(expected.end(), { kEmpty, Heading("Top 10 Pct"), Heading(list.heading), kEmpty });
        }
        for (int i = 0; i < 10; ++i)
            expected.push_back(EntryRow(list.prefix, i));
    }

    std::vector<std::string> shown;
    for (const CSummaryRow& row : SummaryRows(summary))
        shown.push_back(Shown(row));
    EXPECT_EQ(shown.size(), 42u);
    EXPECT_EQ(shown, expected);
}

TEST_F(SummaryRowsTest, EmptyListsKeepTheTwelveRowLayout)
{
    CMarketSummary summary;
    summary.m_strExchange = "AMEX";
    std::vector<std::string> shown;
    for (const CSummaryRow& row : SummaryRows(summary))
        shown.push_back(Shown(row));
    // With no entries, each list adds nothing and only the heading blocks remain: 4 + 4 + 4 = 12
    // rows.
    const std::vector<std::string> expected = { Heading("AMEX ( As of 09:05:07 )"),
                                                Heading("Top 10 Volume"),
                                                Heading("   Leaders   "),
                                                kEmpty,
                                                kEmpty,
                                                Heading("Top 10 Pct"),
                                                Heading("   Gainers   "),
                                                kEmpty,
                                                kEmpty,
                                                Heading("Top 10 Pct"),
                                                Heading("   Losers   "),
                                                kEmpty };
    EXPECT_EQ(shown, expected);
}

TEST(ChangeImage, UpForPlusDownForMinusElseUnchanged)
{
    const struct {
        const char* change;
        int image;
    } cases[] = {
        { "+1 1/4", kImageUp },      { "-3/8", kImageDown },     { "0", kImageUnchanged }, { "", kImageUnchanged },
        { "unch", kImageUnchanged }, { "1/2", kImageUnchanged }, { "-+1", kImageUp },
    };
    // A "+" anywhere means up, even after a "-" as in "-+1". A "-" without a "+" means down.
    // Anything else, including an empty string, means unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(ChangeImage(c.change), c.image) << c.change;
}

} // namespace
