// Reading trade dates and putting trades in date order.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/Clock.h"
#include "tests/trading/TradingFixture.h"
#include "trading/TradeDates.h"
#include "trading/TradeText.h"

TEST(TradeText, DigitsAndDayField)
{
    // Digits are collected across other characters and any sign is dropped: "1a2" reads as 12 and
    // "-7" as 7. Text with no digits gives 0, and a value beyond the int range stops at
    // 2147483647.
    const std::pair<const char*, int> digits[] = {
        { "05/", 5 }, { "97", 97 }, { "1a2", 12 }, { "", 0 }, { "/x", 0 }, { "-7", 7 }, { "99999999999", 2147483647 },
    };
    for (const auto& [text, value] : digits)
        EXPECT_EQ(DigitsToInt(text), value) << text;

    // The day is expected from slashed, spaced and unseparated dates alike; "0514" gives only "4",
    // and an empty date gives an empty day.
    const std::pair<const char*, const char*> days[] = {
        { "05/14/97", "14" }, { "5/7/97", "7" }, { "5/7", "7" }, { "5/x7y/97", "7" },
        { "05 14 97", "14" }, { "0514", "4" },   { "", "" },
    };
    for (const auto& [date, day] : days)
        EXPECT_EQ(DayField(date).str(), day) << date;
}

namespace {

// One ordering case: the trade built from earlier must compare strictly before the one built from
// later.
struct CDateCase {
    const char* name;
    CTradeSpec earlier;
    CTradeSpec later;
};

// Lets gtest print the case name in failure messages instead of the struct's raw bytes.
void PrintTo(const CDateCase& c, std::ostream* out)
{
    *out << c.name;
}

// These cases pin the two-digit year pivot, with 69 read as 1969 and 68 as 2068, so "12/31/99"
// sorts before "01/01/68". Four-digit years stand for themselves and are compared with two-digit
// ones after widening. On the same date, a buy comes before a sell.
const CDateCase kDateCases[] = {
    { "YearBeforeMonth", { "12/31/98", kSell }, { "01/01/99", kBuy } },
    { "MonthBeforeDay", { "01/31/97", kBuy }, { "02/01/97", kBuy } },
    { "DayLast", { "02/01/97", kBuy }, { "02/02/97", kBuy } },
    { "NinetyNineBeforeZeroZero", { "12/31/99", kBuy }, { "01/05/00", kBuy } },
    { "SixtyNineIsTheNineteenSixties", { "01/01/69", kBuy }, { "01/01/70", kBuy } },
    { "SixtyEightIsTheTwoThousandSixties", { "12/31/99", kBuy }, { "01/01/68", kBuy } },
    { "FourDigitYearsMeanThemselves", { "06/01/1965", kBuy }, { "06/01/1970", kSell } },
    { "FourDigitYearsBeyondThePivot", { "01/05/2000", kBuy }, { "12/31/9999", kBuy } },
    { "TwoDigitYearBeforeAFourDigitOne", { "06/15/98", kBuy }, { "01/05/2000", kBuy } },
    { "FourDigitYearBeforeATwoDigitOne", { "12/31/1968", kBuy }, { "01/01/69", kBuy } },
    { "OneDigitMonthAndDay", { "5/6/97", kBuy }, { "5/7/97", kBuy } },
    { "SameDayBuyBeforeSell", { "05/14/97", kBuy }, { "05/14/97", kSell } },
};

class CompareTradeDatesTest : public ::testing::TestWithParam<CDateCase> { };

// Both directions are checked, so a comparison that returned the same sign either way, or zero,
// fails.
TEST_P(CompareTradeDatesTest, OrdersBothWays)
{
    auto a = MakeTrade(GetParam().earlier);
    auto b = MakeTrade(GetParam().later);
    EXPECT_LT(CompareTradeDates(*a, *b), 0);
    EXPECT_GT(CompareTradeDates(*b, *a), 0);
}

// Each case's name becomes the test name, so the names must stay unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Trading, CompareTradeDatesTest, ::testing::ValuesIn(kDateCases),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace

TEST(CompareTradeDates, ReadsMonthDayAndYearOfAShortDate)
{
    // Checks that the key widens "97" to 1997, and that padded, unpadded and four-digit spellings
    // of one day compare equal when the trades are of the same kind.
    auto trade = MakeTrade({ "5/7/97", kBuy });
    CTradeDateKey key = TradeDateKey(*trade);
    EXPECT_EQ(key.m_nMonth, 5);
    EXPECT_EQ(key.m_nDay, 7);
    EXPECT_EQ(key.m_nYear, 1997);
    EXPECT_EQ(CompareTradeDates(*trade, *MakeTrade({ "05/07/97", kBuy })), 0);
    EXPECT_EQ(CompareTradeDates(*MakeTrade({ "05/07/97", kSell }), *MakeTrade({ "5/7/1997", kSell })), 0);
}

TEST(SortTrades, ListsTheCenturyInOrder)
{
    // Entered out of order, the trades must sort by widened year, so "01/05/00" comes last.
    auto ticker = MakeTicker({ { "12/31/99", kBuy }, { "01/05/00", kSell }, { "06/15/98", kBuy } });
    SortTrades(ticker->m_arrTrades);
    EXPECT_EQ(DatesOf(*ticker), (std::vector<std::string> { "06/15/98", "12/31/99", "01/05/00" }));
}

TEST(SortTrades, PutsTheBuyOfADayFirstAndKeepsEqualTradesInTheirOrder)
{
    // The price field only tags the entry order. The expected "43512" is the 05/13 sell first,
    // then the 05/14 buys (3, then 5), then the 05/14 sells (1, then 2). Each group keeps its
    // entry order, so the sort is stable.
    auto ticker = MakeTicker({ { "05/14/97", kSell, "1" },
                               { "05/14/97", kSell, "2" },
                               { "05/14/97", kBuy, "3" },
                               { "05/13/97", kSell, "4" },
                               { "05/14/97", kBuy, "5" } });
    // The trade tagged "1" ends at index 3, and the pointer comparison shows that the owned
    // objects were moved rather than rebuilt.
    const CTradeInf* first = ticker->m_arrTrades[0].get();
    SortTrades(ticker->m_arrTrades);
    std::string prices;
    for (const auto& trade : ticker->m_arrTrades)
        prices += trade->m_strPrice.str();
    EXPECT_EQ(prices, "43512");
    // The trades themselves move, not copies of them.
    EXPECT_EQ(ticker->m_arrTrades[3].get(), first);
}

TEST(SortTrades, StaysInBoundsOnManyUnorderedAndDamagedDates)
{
    // Dates as a damaged or hand-edited file may hold them, many of them equal.
    const char* const dates[] = { "",         "/",        "//",      "99/99/99",   "1/1/1",  "ab/cd/ef",
                                  "12/31/99", "00/00/00", "2/30/00", "12/31/9999", "5/7/97", "x" };
    std::vector<CTradeSpec> specs;
    for (int i = 0; i < 600; ++i)
        specs.push_back({ dates[(i * 7) % 12], i % 3 == 0 ? kSell : i % 3 == 1 ? kBuy : 5 });
    auto ticker = MakeTicker(specs);
    SortTrades(ticker->m_arrTrades);
    ASSERT_EQ(ticker->m_arrTrades.size(), specs.size());
    // The size check shows that no trade was lost or duplicated. The neighbour checks show that
    // the comparison gives a consistent order even on unreadable dates.
    for (std::size_t i = 1; i < ticker->m_arrTrades.size(); ++i)
        EXPECT_LE(CompareTradeDates(*ticker->m_arrTrades[i - 1], *ticker->m_arrTrades[i]), 0) << i;
}

TEST(TodayTradeDate, IsTheClocksLocalDate)
{
    // With TZ set to UTC the local date equals the UTC date, so the expected text does not depend
    // on the machine's zone.
    setenv("TZ", "UTC0", 1);
    tzset();
    ClockFunction previous = SetClock([] { return std::time_t(863611200); }); // 1997-05-14 12:00 UTC
    EXPECT_EQ(TodayTradeDate().str(), "05/14/97");
    // At midnight of the century's turn, the year is written as "00", in the same two-digit form
    // as the stored dates.
    SetClock([] { return std::time_t(946684800); }); // 2000-01-01 00:00 UTC
    EXPECT_EQ(TodayTradeDate().str(), "01/01/00");
    SetClock(previous);
}

TEST(IsTradeDate, TakesDaysThatExistOnly)
{
    // The leap rules are checked through the year: 00, 2000 and 1996 take 29 February, while 99
    // and 1900 (divisible by 100 but not by 400) do not. Shape is checked too: a month of up to
    // two digits, a year of two or four digits, slashes only, no trailing space, and no year 0000.
    const std::pair<const char*, bool> cases[] = {
        { "05/14/97", true },     { "5/7/97", true },      { "05/14/1997", true },
        { "12/31/9999", true },   { "02/28/99", true },    { "02/29/00", true },
        { "02/29/2000", true },   { "02/29/1996", true },  { "02/29/99", false },
        { "02/29/1900", false },  { "02/31/99", false },   { "04/31/97", false },
        { "13/01/97", false },    { "00/10/97", false },   { "01/00/97", false },
        { "01/32/97", false },    { "01/01/0000", false }, { "01/01/197", false },
        { "01/01/19970", false }, { "001/01/97", false },  { "01-01-97", false },
        { "01/01/97 ", false },   { "", false },
    };
    for (const auto& [date, exists] : cases)
        EXPECT_EQ(IsTradeDate(date), exists) << date;
}

TEST(StoredTradeDate, KeepsTheSlashFormAndStoresIsoDatesInTheFileForm)
{
    // Slash dates are kept as typed. ISO dates from 1969 to 2068 are stored with two-digit years,
    // which the pivot reads back as the same day. Dates outside that range keep four digits, since
    // "01/01/69" would mean 1969, not 2069. Impossible days, unpadded ISO parts, trailing spaces
    // and other separators give nothing.
    const std::pair<const char*, const char*> cases[] = {
        { "5/7/97", "5/7/97" },
        { "05/14/1997", "05/14/1997" },
        { "1997-05-14", "05/14/97" },
        { "2000-01-01", "01/01/00" },
        { "2068-12-31", "12/31/68" },
        { "1969-01-01", "01/01/69" },
        { "2069-01-01", "01/01/2069" },
        { "1968-12-31", "12/31/1968" },
        { "2024-02-29", "02/29/24" },
        { "2023-02-29", nullptr },
        { "1997-5-14", nullptr },
        { "97-05-14", nullptr },
        { "0000-01-01", nullptr },
        { "1997-05-14 ", nullptr },
        { "1997/05/14", nullptr },
        { "02/31/99", nullptr },
        { "", nullptr },
    };
    for (const auto& [text, stored] : cases) {
        const std::optional<CString> date = StoredTradeDate(text);
        EXPECT_EQ(date.has_value(), stored != nullptr) << text;
        if (date && stored) {
            EXPECT_EQ(date->str(), stored) << text;
            // What is stored reads back as the day that was meant.
            CTradeInf trade;
            trade.m_strDate = *date;
            // Only ISO inputs reach this check, and each of them has at least five characters, so
            // text[4] stays in range. The stored form must turn back into the exact ISO text.
            if (text[4] == '-') {
                EXPECT_EQ(IsoTradeDate(trade), std::string(text)) << text;
            }
        }
    }
    CTradeInf odd;
    odd.m_strDate = "sometime";
    // A date that cannot be read gives no ISO text at all.
    EXPECT_FALSE(IsoTradeDate(odd));
}
