// The band test of one ticker, and the alert dialog's Apply.

#include <gtest/gtest.h>

#include "alerts/PriceAlert.h"

namespace {

// The image base is 10; kUpImage is the rising change image and kLamp the alert lamp.
constexpr int kBase = 10;
constexpr int kUpImage = kBase + 2;
constexpr int kLamp = kBase + kAlertLampImage;

// Each case gives a ticker's texts and fund flag, along with the band AlertBandReached is expected
// to return.
struct CBandCase {
    const char* name;
    const char* last;
    const char* high;
    const char* low;
    const char* highTarget;
    const char* lowTarget;
    BOOL fund;
    EAlertBand band;
};

class AlertBandTest : public testing::TestWithParam<CBandCase> { };

TEST_P(AlertBandTest, ArmedTickerFiresAndShowsTheLampWhenItsBandIsReached)
{
    const CBandCase& c = GetParam();
    CStkTicker ticker("IBM");
    ticker.m_strLast = c.last;
    ticker.m_strHigh = c.high;
    ticker.m_strLow = c.low;
    ticker.m_strHighTarget = c.highTarget;
    ticker.m_strLowTarget = c.lowTarget;
    ticker.m_bMutualFund = c.fund;
    // The image starts as the up image, so the test can see that a non-firing check leaves it in
    // place.
    ticker.m_lvItem.iImage = kUpImage;

    EXPECT_EQ(AlertBandReached(ticker), c.band);
    // A ticker that is not armed is not tested, whatever its band, and its image stays as it was.
    ticker.m_bAlert = FALSE;
    EXPECT_FALSE(CheckAlert(&ticker, kBase)) << "a ticker that is not armed is not tested";
    EXPECT_EQ(ticker.m_lvItem.iImage, kUpImage);

    // An armed ticker fires exactly when a band is reached, and firing replaces the image with the
    // lamp.
    ticker.m_bAlert = TRUE;
    const bool fires = c.band != EAlertBand::None;
    EXPECT_EQ(CheckAlert(&ticker, kBase), fires ? TRUE : FALSE);
    EXPECT_EQ(ticker.m_lvItem.iImage, fires ? kLamp : kUpImage);
    EXPECT_EQ(ticker.m_bAlert, TRUE) << "the test itself never disarms";
}

// Prices compare as numbers, so "12 1/2" equals "12.5" and equality reaches the band. A stock's
// day high 50 1/8 reaches target 50 even though its last is 49 7/8, but for a fund only the last
// counts, as with 29 7/8 ≤ 30. A day low that is empty, 0, not a number or negative counts as no
// low. With no usable last nothing fires, even against targets 1 and 100. With both bands reached,
// High wins.
INSTANTIATE_TEST_SUITE_P(
    Bands, AlertBandTest,
    testing::Values(
        CBandCase { "HighTargetEqualToLast", "50", "", "", "50", "", FALSE, EAlertBand::High },
        CBandCase { "LowTargetEqualToLast", "30", "", "", "", "30", FALSE, EAlertBand::Low },
        CBandCase { "FractionEqualToDecimalTarget", "12 1/2", "", "", "12.5", "", FALSE, EAlertBand::High },
        CBandCase { "DecimalEqualToFractionTarget", "12.500000", "", "", "", "12 1/2", FALSE, EAlertBand::Low },
        CBandCase { "InsideTheBand", "40", "41", "39", "50", "30", FALSE, EAlertBand::None },
        CBandCase { "StockThroughItsDayHigh", "49 7/8", "50 1/8", "49", "50", "", FALSE, EAlertBand::High },
        CBandCase { "FundIgnoresItsDayHigh", "49 7/8", "50 1/8", "49", "50", "", TRUE, EAlertBand::None },
        CBandCase { "StockThroughItsDayLow", "30 1/8", "31", "29 3/4", "", "30", FALSE, EAlertBand::Low },
        CBandCase { "FundIgnoresItsDayLow", "30 1/8", "31", "29 3/4", "", "30", TRUE, EAlertBand::None },
        CBandCase { "FundThroughItsLastPrice", "29 7/8", "31", "29 3/4", "", "30", TRUE, EAlertBand::Low },
        CBandCase { "EmptyDayLowIsNoLow", "40", "", "", "", "30", FALSE, EAlertBand::None },
        CBandCase { "ZeroDayLowIsNoLow", "40", "41", "0", "", "30", FALSE, EAlertBand::None },
        CBandCase { "DayLowThatIsNoNumberIsNoLow", "40", "41", "n/a", "", "30", FALSE, EAlertBand::None },
        CBandCase { "NegativeDayLowIsNoLow", "40", "41", "-1", "", "30", FALSE, EAlertBand::None },
        CBandCase { "WithoutDayLowTheLastStillCounts", "29 7/8", "31", "", "", "30", FALSE, EAlertBand::Low },
        CBandCase { "NoLastPriceYet", "", "41", "39", "1", "100", FALSE, EAlertBand::None },
        CBandCase { "LastThatReadsAsZero", "n/a", "41", "39", "1", "100", FALSE, EAlertBand::None },
        CBandCase { "HighTestedFirst", "50", "", "", "10", "100", FALSE, EAlertBand::High },
        CBandCase { "NoTargets", "50", "60", "40", "", "", FALSE, EAlertBand::None }),
    [](const testing::TestParamInfo<CBandCase>& param) { return std::string(param.param.name); });

TEST(CheckAlert, NullTickerIsNotTested)
{
    // A null ticker gives false, and nothing is read from it.
    EXPECT_FALSE(CheckAlert(nullptr, kBase));
}

// --- Apply ---------------------------------------------------------------------------

struct CApplyCase {
    const char* name;
    std::int32_t priceFormat;
    const char* high;
    const char* low;
    const char* storedHigh;
    const char* storedLow;
    BOOL armed;
};

class ApplyTargetsTest : public testing::TestWithParam<CApplyCase> { };

TEST_P(ApplyTargetsTest, StoresTheTargetsArmsAndMarksTheDocumentModified)
{
    const CApplyCase& c = GetParam();
    // The document holds one ticker whose old targets, 99 and 1, must be replaced by Apply.
    CTavrinDoc doc;
    doc.m_nPriceFormat = c.priceFormat;
    doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("IBM"));
    CStkTicker& ticker = *doc.m_arrTickers.back();
    ticker.m_strHighTarget = "99";
    ticker.m_strLowTarget = "1";
    ticker.m_bAlert = c.armed ? FALSE : TRUE; // Apply must set it either way

    // The typed high and low texts go through the document's price format before they are stored.
    ApplyAlertTargets(doc, ticker, c.high, c.low);
    EXPECT_EQ(ticker.m_strHighTarget.str(), c.storedHigh);
    EXPECT_EQ(ticker.m_strLowTarget.str(), c.storedLow);
    EXPECT_EQ(ticker.m_bAlert, c.armed);
    EXPECT_TRUE(doc.IsModified());
}

// Format 0 stores the text as typed. Format 1 turns fractions into six-decimal text, so "9 3/4"
// becomes "9.750000", but keeps decimal text as typed. One target alone arms the ticker, two empty
// targets disarm it, and every case marks the document modified.
INSTANTIATE_TEST_SUITE_P(Targets, ApplyTargetsTest,
                         testing::Values(CApplyCase { "FractionsStoredAsTyped", 0, "12 1/2", "10", "12 1/2", "10",
                                                      TRUE },
                                         CApplyCase { "DecimalsStoreFractionsAsDecimals", 1, "12 1/2", "9 3/4",
                                                      "12.500000", "9.750000", TRUE },
                                         CApplyCase { "DecimalsKeepDecimalText", 1, "12.5", "", "12.5", "", TRUE },
                                         CApplyCase { "LowTargetAloneArms", 1, "", "30", "", "30", TRUE },
                                         CApplyCase { "BothEmptyDisarm", 0, "", "", "", "", FALSE },
                                         CApplyCase { "BothEmptyDisarmWithDecimals", 1, "", "", "", "", FALSE }),
                         [](const testing::TestParamInfo<CApplyCase>& param) { return std::string(param.param.name); });

} // namespace
