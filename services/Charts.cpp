/*
 * Draws chart images on CImage canvases: daily, weekly or monthly price charts with an optional
 * volume panel, percentage-change comparisons of several symbols, one session's intraday prices,
 * and the separate price, volume and indicator panels of a technical chart. Each drawing lays out
 * SArea rectangles and builds a CValueScale from the data range to map values to rows, and XOf
 * gives each bar an equal column slot. Then it draws the grid (DrawValueScale, DrawDateAxis), the
 * data and a frame, in that order, so the frame lies on top. Aggregate rolls daily bars into
 * weekly or monthly ones and LastBars keeps the newest. The price, comparison and intraday charts
 * read front() or back() of their data, so they need non-empty input.
 */
#include "services/Charts.h"

#include "services/Indicators.h"
#include "services/PriceText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// One colour per compared symbol, six of them to match kMaxComparedSymbols; the legend and the
// lines pick a colour by series position modulo six.
constexpr std::array<std::uint8_t, 6> kSeriesColours { kBlue, kRed, kGreen, kOrange, kPurple, kTeal };
// One colour per moving average slot; only enabled averages take a colour, in order.
constexpr std::array<std::uint8_t, 3> kAverageColours { kOrange, kMagenta, kTeal };
constexpr int kScaleWidth = 52; // room for the price scale on the right

// Corners are inclusive, so Width counts both edge columns: left 6 and right 428 give 423.
struct SArea {
    int m_nLeft, m_nTop, m_nRight, m_nBottom;
    int Width() const { return m_nRight - m_nLeft + 1; }
};

// Maps values to rows of an area, linearly or logarithmically.
class CValueScale {
public:
    CValueScale(double low, double high, const SArea& area, bool log = false)
        : m_area(area)
        , m_bLog(log)
    {
        // A log scale needs positive limits and a nonzero span, so low is raised to at least 1e-6
        // and high is kept just above it.
        if (m_bLog) {
            low = std::max(low, 1e-6);
            high = std::max(high, low * 1.0001);
        }
        // A flat or NaN range is widened by 1% of |low| or 0.5, whichever is larger: all values at
        // 20 give 19.5 to 20.5, all at 200 give 198 to 202.
        if (!(high > low)) {
            const double pad = std::max(std::fabs(low) * 0.01, 0.5);
            low -= pad;
            high += pad;
        }
        m_dLow = low;
        m_dHigh = high;
    }
    int Y(double value) const
    {
        const double f =
            m_bLog ? (std::log(std::max(value, 1e-6)) - std::log(m_dLow)) / (std::log(m_dHigh) - std::log(m_dLow))
                   : (value - m_dLow) / (m_dHigh - m_dLow);
        // f runs from 0 at m_dLow to 1 at m_dHigh, and rows count up from the bottom: area rows 24
        // to 240 with a range of 10 to 20 put 15 at 240 - 108 = 132. Values outside the range land
        // outside the area.
        return m_area.m_nBottom - static_cast<int>(std::lround(f * (m_area.m_nBottom - m_area.m_nTop)));
    }
    double Low() const { return m_dLow; }
    double High() const { return m_dHigh; }
    bool IsLog() const { return m_bLog; }

private:
    SArea m_area;
    bool m_bLog;
    double m_dLow = 0;
    double m_dHigh = 1;
};

// Splits the width into count equal slots and returns the middle column of slot i: width 100 and 4
// bars put bar 0 at left + 12 and bar 3 at left + 87; a count of 0 counts as 1.
int XOf(std::size_t i, std::size_t count, const SArea& area)
{
    const double w = static_cast<double>(area.Width()) / static_cast<double>(std::max<std::size_t>(count, 1));
    return area.m_nLeft + static_cast<int>((static_cast<double>(i) + 0.5) * w);
}

// Returns the smallest of 1, 2, 2.5, 5 or 10 times a power of ten that is not below range/ticks:
// 37 over 5 ticks gives raw 7.4 and step 10; 1.5 over 5 gives raw 0.3, magnitude 0.1 and step 0.5.
double NiceStep(double range, int ticks)
{
    const double raw = range / std::max(ticks, 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : { 1.0, 2.0, 2.5, 5.0, 10.0 })
        if (m * magnitude >= raw)
            return m * magnitude;
    return 10 * magnitude;
}

std::string TickText(double value, double step, const char* suffix = "")
{
    char text[48];
    // As many decimals as the step needs: 2.5 takes one, 0.25 two.
    int places = 0;
    while (places < 4 && std::fabs(step * std::pow(10.0, places) - std::round(step * std::pow(10.0, places))) > 1e-6)
        ++places;
    // Values within a millionth of a step of zero print as 0, so rounding drift never shows as
    // -0.00.
    if (std::fabs(value) < step * 1e-6)
        value = 0;
    std::snprintf(text, sizeof text, "%.*f%s", places, value, suffix);
    return text;
}

// Horizontal grid lines and their labels right of the area.
void DrawValueScale(CImage& image, const SArea& area, const CValueScale& scale, const char* suffix = "",
                    double divisor = 1.0)
{
    // One grid line for about every 30 rows, at least two: an area 216 rows tall gets 7.
    const int rows = std::max(2, (area.m_nBottom - area.m_nTop) / 30);
    std::vector<double> ticks;
    // On a log scale the ticks fall at equal ratios, each rounded to a nice step of its own gap,
    // so the labels read round at every level.
    if (scale.IsLog()) {
        const double ratio = std::pow(scale.High() / scale.Low(), 1.0 / rows);
        for (double v = scale.Low() * ratio; v < scale.High(); v *= ratio) {
            const double step = NiceStep(v * (ratio - 1), 1);
            ticks.push_back(std::round(v / step) * step);
        }
    } else {
        // Linear ticks are multiples of one nice step: 9.5 to 20.5 over 7 rows gives step 2 and
        // ticks 10, 12 and so on up to 20.
        const double step = NiceStep(scale.High() - scale.Low(), rows);
        for (double v = std::ceil(scale.Low() / step) * step; v <= scale.High(); v += step)
            ticks.push_back(v);
    }
    // The label decimals come from the gap between the first two ticks; divisor scales both, so
    // volume labels can read in K or M.
    const double step = ticks.size() > 1 ? std::fabs(ticks[1] - ticks[0]) : 1.0;
    for (double v : ticks) {
        const int y = scale.Y(v);
        // Rounded log ticks can fall outside the area; those are skipped.
        if (y < area.m_nTop || y > area.m_nBottom)
            continue;
        image.DashedHLine(area.m_nLeft, area.m_nRight, y, kGrid);
        image.Text(area.m_nRight + 4, y - 3, TickText(v / divisor, step / divisor, suffix), kBlack);
    }
}

// Vertical grid lines where the month (or, for long charts, the year) changes,
// labelled below the area when there is room.
void DrawDateAxis(CImage& image, const SArea& area, const std::vector<int>& days, bool labels)
{
    if (days.empty())
        return;
    const SDate first = CivilFromDays(days.front());
    const SDate last = CivilFromDays(days.back());
    // Counts the months spanned, both ends included: November of one year to February of the next
    // gives 4.
    const int months = (last.m_nYear - first.m_nYear) * 12 + last.m_nMonth - first.m_nMonth + 1;
    // Longer spans mark fewer months: every month up to 8, every second up to 16, every third up
    // to 40, every sixth up to 80, otherwise once a year.
    const int monthsPerLabel = months <= 8 ? 1 : months <= 16 ? 2 : months <= 40 ? 3 : months <= 80 ? 6 : 12;
    int lastLabelRight = -1000;
    for (std::size_t i = 1; i < days.size(); ++i) {
        const SDate a = CivilFromDays(days[i - 1]);
        const SDate b = CivilFromDays(days[i]);
        // A line goes at the first bar of each month whose number minus one divides by
        // monthsPerLabel, so every third month means January, April, July and October; the first
        // bar is never marked.
        if (a.m_nMonth == b.m_nMonth || (b.m_nMonth - 1) % monthsPerLabel != 0)
            continue;
        const int x = XOf(i, days.size(), area);
        for (int y = area.m_nTop; y <= area.m_nBottom; y += 2)
            image.Set(x, y, kGrid);
        if (!labels)
            continue;
        static constexpr std::array<const char*, 12> kMonths { "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                               "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" };
        // January marks and yearly marks show the year; other marks show the month name.
        const std::string text = b.m_nMonth == 1 || monthsPerLabel == 12
                                     ? std::to_string(b.m_nYear)
                                     : kMonths[static_cast<std::size_t>(b.m_nMonth - 1)];
        const int left = x - CImage::TextWidth(text) / 2;
        // A label is drawn only if it starts at least 6 pixels past the previous one and ends
        // before the right edge of the scale band.
        if (left > lastLabelRight + 6 && left + CImage::TextWidth(text) < area.m_nRight + kScaleWidth) {
            image.Text(left, area.m_nBottom + 4, text, kBlack);
            lastLabelRight = left + CImage::TextWidth(text);
        }
    }
}

std::string PriceOf(const SInstrument& instrument, double value)
{
    // Indexes and funds show two decimals; other listings use FractionPriceText.
    const bool decimal = instrument.m_listing == EListing::Index || instrument.m_listing == EListing::Fund;
    return decimal ? DecimalPriceText(value, 2) : FractionPriceText(value);
}

std::string FitText(std::string text, int width)
{
    // Cuts the text to the whole glyphs that fit; a negative width gives an empty string.
    const auto fits = static_cast<std::size_t>(std::max(width, 0) / CImage::kGlyphAdvance);
    if (text.size() > fits)
        text.resize(fits);
    return text;
}

void DrawHeader(CImage& image, const std::string& left, const std::string& right)
{
    const int rightWidth = CImage::TextWidth(right);
    // The right text is placed first, and the left text is cut to leave 24 pixels for the two
    // 6-pixel margins and a gap.
    image.Text(image.Width() - rightWidth - 6, 5, right, kBlack);
    image.Text(6, 5, FitText(left, image.Width() - rightWidth - 24), kNavy);
}

std::vector<int> DaysOf(const std::vector<SBar>& bars)
{
    std::vector<int> days;
    days.reserve(bars.size());
    for (const SBar& bar : bars)
        days.push_back(bar.m_nDay);
    return days;
}

void DrawBars(CImage& image, const SArea& area, const CValueScale& scale, const std::vector<SBar>& bars,
              EChartType type)
{
    const double perBar =
        static_cast<double>(area.Width()) / static_cast<double>(std::max<std::size_t>(bars.size(), 1));
    // At under 2 pixels per bar there is no room for ticks, so closes are joined as a line; below
    // 1 pixel a bar or candle chart also draws each bar's high-low range.
    if (type == EChartType::Line || perBar < 2.0) {
        int px = -1;
        int py = -1;
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const int x = XOf(i, bars.size(), area);
            const int y = scale.Y(bars[i].m_dClose);
            if (perBar < 1.0 && type != EChartType::Line)
                image.Line(x, scale.Y(bars[i].m_dHigh), x, scale.Y(bars[i].m_dLow), kNavy);
            if (px >= 0)
                image.Line(px, py, x, y, kBlue);
            px = x;
            py = y;
        }
        return;
    }
    // Open and close ticks reach a third of the bar slot, at least 1 pixel: 100 bars over 423
    // columns give 4.23 pixels each and half 1.
    const int half = std::max(1, static_cast<int>(perBar / 3));
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const SBar& bar = bars[i];
        const int x = XOf(i, bars.size(), area);
        if (type == EChartType::Candle) {
            // Candles are green when the close is at or above the open and red otherwise; the body
            // fills the rows between open and close.
            const std::uint8_t colour = bar.m_dClose >= bar.m_dOpen ? kGreen : kRed;
            image.Line(x, scale.Y(bar.m_dHigh), x, scale.Y(bar.m_dLow), kBlack);
            image.Fill(x - half, scale.Y(bar.m_dOpen), x + half, scale.Y(bar.m_dClose), colour);
        } else {
            image.Line(x, scale.Y(bar.m_dHigh), x, scale.Y(bar.m_dLow), kNavy);
            image.Line(x - half, scale.Y(bar.m_dOpen), x, scale.Y(bar.m_dOpen), kNavy);
            image.Line(x, scale.Y(bar.m_dClose), x + half, scale.Y(bar.m_dClose), kNavy);
        }
    }
}

void DrawLine(CImage& image, const SArea& area, const CValueScale& scale, const CSeries& values, std::uint8_t colour)
{
    int px = -1;
    int py = -1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Undefined values break the line; the next defined point starts a new segment as a single
        // pixel, so a lone value still shows.
        if (!IsDefined(values[i])) {
            px = -1;
            continue;
        }
        const int x = XOf(i, values.size(), area);
        // Rows are clamped to the area because averages and indicators can leave the scale.
        const int y = std::clamp(scale.Y(values[i]), area.m_nTop, area.m_nBottom);
        if (px >= 0)
            image.Line(px, py, x, y, colour);
        else
            image.Set(x, y, colour);
        px = x;
        py = y;
    }
}

void DrawVolumeBars(CImage& image, const SArea& area, const std::vector<SBar>& bars)
{
    // Starting at 1 keeps the scale span positive when every volume is zero.
    long long most = 1;
    for (const SBar& bar : bars)
        most = std::max(most, bar.m_nVolume);
    // Labels switch to millions at 10,000,000: a peak of 25,000,000 is labelled in M, one of
    // 800,000 in K; the scale tops out 5% above the peak.
    const double unit = most >= 10000000 ? 1e6 : 1e3;
    const CValueScale scale(0, static_cast<double>(most) * 1.05, area);
    DrawValueScale(image, area, scale, unit == 1e6 ? "M" : "K", unit);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        const int x = XOf(i, bars.size(), area);
        image.Line(x, area.m_nBottom, x, scale.Y(static_cast<double>(bars[i].m_nVolume)), kDarkGrey);
    }
}

std::pair<double, double> PriceRange(const std::vector<SBar>& bars)
{
    // Needs at least one bar, since it reads front().
    double low = bars.front().m_dLow;
    double high = bars.front().m_dHigh;
    for (const SBar& bar : bars) {
        low = std::min(low, bar.m_dLow);
        high = std::max(high, bar.m_dHigh);
    }
    return { low, high };
}

std::pair<double, double> SeriesRange(const std::vector<const CSeries*>& series)
{
    double low = INFINITY;
    double high = -INFINITY;
    for (const CSeries* s : series)
        for (double v : *s)
            if (IsDefined(v)) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
    // When no value is defined, low stays above high and 0 to 1 is returned instead.
    if (low > high)
        return { 0, 1 };
    return { low, high };
}

CSeries Slice(const CSeries& values, std::size_t from)
{
    // Drops the first from values, so a series computed over the whole history lines up with the
    // window; a from past the end gives an empty series.
    return CSeries(values.begin() + static_cast<std::ptrdiff_t>(std::min(from, values.size())), values.end());
}

const char* UnitWord(EChartUnit unit)
{
    switch (unit) {
    case EChartUnit::Days: return "DAILY";
    case EChartUnit::Weeks: return "WEEKLY";
    case EChartUnit::Months: return "MONTHLY";
    }
    return "";
}

std::string DateText(int day)
{
    return FormatAxisDate(day) + ", " + std::to_string(CivilFromDays(day).m_nYear);
}

} // namespace

std::vector<SBar> Aggregate(const std::vector<SBar>& daily, EChartUnit unit)
{
    if (unit == EChartUnit::Days)
        return daily;
    std::vector<SBar> out;
    // Weekly bars are keyed on the Monday of their week and monthly bars on year * 12 + month, so
    // each period has a single number.
    auto periodOf = [unit](int day) {
        if (unit == EChartUnit::Weeks)
            return day - (WeekdayOf(day) + 6) % 7; // the Monday of its week
        const SDate d = CivilFromDays(day);
        return d.m_nYear * 12 + d.m_nMonth;
    };
    int period = 0;
    for (const SBar& bar : daily) {
        const int p = periodOf(bar.m_nDay);
        // A new period starts a new bar from its first daily bar, which keeps that bar's open; the
        // bars must be in day order, since a period that comes back after another starts a second
        // bar.
        if (out.empty() || p != period) {
            out.push_back(bar);
            period = p;
            continue;
        }
        SBar& agg = out.back();
        // The merged bar takes the last day, the widest high and low, the last close and the
        // summed volume.
        agg.m_nDay = bar.m_nDay;
        agg.m_dHigh = std::max(agg.m_dHigh, bar.m_dHigh);
        agg.m_dLow = std::min(agg.m_dLow, bar.m_dLow);
        agg.m_dClose = bar.m_dClose;
        agg.m_nVolume += bar.m_nVolume;
    }
    return out;
}

std::vector<SBar> LastBars(std::vector<SBar> bars, std::size_t count)
{
    // Keeps the newest count bars; fewer bars are returned whole, and a count of 0 leaves none.
    if (bars.size() > count)
        bars.erase(bars.begin(), bars.end() - static_cast<std::ptrdiff_t>(count));
    return bars;
}

CImage DrawPriceChart(const SChartSeries& series, EChartUnit unit, bool withVolume)
{
    const int width = 480;
    // With volume the price area runs over rows 24 to 234 and the volume area over 242 to 304;
    // without it, the price area runs over 24 to 240.
    const int height = withVolume ? 320 : 260;
    CImage image(width, height);
    image.Fill(0, 0, width - 1, 17, kPanel);
    const std::vector<SBar>& bars = series.m_bars;
    const SInstrument& instrument = series.m_instrument;
    DrawHeader(image, instrument.m_strSymbol + "  " + instrument.m_strName + "  " + UnitWord(unit),
               PriceOf(instrument, bars.back().m_dClose) + "  " + DateText(bars.back().m_nDay));

    const SArea price { 6, 24, width - kScaleWidth, height - (withVolume ? 86 : 20) };
    const auto [low, high] = PriceRange(bars);
    // The price range is padded by 5% each way, so highs and lows stay inside the frame.
    const CValueScale scale(low - (high - low) * 0.05, high + (high - low) * 0.05, price);
    DrawValueScale(image, price, scale);
    // Date labels go under the price area only when there is no volume panel; otherwise they go
    // under the volume area.
    DrawDateAxis(image, price, DaysOf(bars), !withVolume);
    DrawBars(image, price, scale, bars, EChartType::Bar);
    image.Frame(price.m_nLeft, price.m_nTop, price.m_nRight, price.m_nBottom, kDarkGrey);

    if (withVolume) {
        const SArea volume { 6, price.m_nBottom + 8, width - kScaleWidth, height - 16 };
        DrawDateAxis(image, volume, DaysOf(bars), true);
        DrawVolumeBars(image, volume, bars);
        image.Frame(volume.m_nLeft, volume.m_nTop, volume.m_nRight, volume.m_nBottom, kDarkGrey);
        image.Text(volume.m_nLeft + 3, volume.m_nTop + 3, "VOLUME", kDarkGrey);
    }
    return image;
}

CImage DrawComparisonChart(const std::vector<SChartSeries>& series, EChartUnit unit)
{
    const int width = 480;
    const int height = 300;
    CImage image(width, height);
    image.Fill(0, 0, width - 1, 17, kPanel);
    // The first series' days make the x axis; the other series are matched to them.
    const std::vector<int> days = DaysOf(series.front().m_bars);

    // Percentage change of each symbol since the first day of the first one.
    std::vector<CSeries> changes;
    std::vector<const CSeries*> all;
    changes.reserve(series.size());
    for (const SChartSeries& s : series) {
        CSeries values(days.size(), NAN);
        double base = NAN;
        std::size_t j = 0;
        for (std::size_t i = 0; i < days.size(); ++i) {
            // Both lists are walked forward together, so each series' bars must be in day order; a
            // day that a series lacks stays NaN and leaves a gap in its line.
            while (j < s.m_bars.size() && s.m_bars[j].m_nDay < days[i])
                ++j;
            if (j < s.m_bars.size() && s.m_bars[j].m_nDay == days[i]) {
                // The base is the series' own close on the first day it shares: a base of 50 and a
                // close of 55 give 10%.
                if (!IsDefined(base))
                    base = s.m_bars[j].m_dClose;
                values[i] = 100.0 * (s.m_bars[j].m_dClose / base - 1.0);
            }
        }
        changes.push_back(std::move(values));
    }
    // The pointers are taken only after changes is filled, so no push_back can move what they
    // point to.
    for (const CSeries& c : changes)
        all.push_back(&c);

    int x = 6;
    for (std::size_t i = 0; i < series.size(); ++i) {
        image.Text(x, 5, series[i].m_instrument.m_strSymbol, kSeriesColours[i % kSeriesColours.size()]);
        x += CImage::TextWidth(series[i].m_instrument.m_strSymbol) + 12;
    }
    const std::string right = std::string(UnitWord(unit)) + " % CHANGE  " + DateText(days.back());
    image.Text(width - CImage::TextWidth(right) - 6, 5, right, kBlack);

    const SArea area { 6, 24, width - kScaleWidth, height - 20 };
    const auto [low, high] = SeriesRange(all);
    // The scale always includes 0 and adds one percentage point each way, so the zero line drawn
    // next lies inside the area.
    const CValueScale scale(std::min(low, 0.0) - 1, std::max(high, 0.0) + 1, area);
    DrawValueScale(image, area, scale, "%");
    DrawDateAxis(image, area, days, true);
    image.Line(area.m_nLeft, scale.Y(0), area.m_nRight, scale.Y(0), kDarkGrey);
    for (std::size_t i = 0; i < changes.size(); ++i)
        DrawLine(image, area, scale, changes[i], kSeriesColours[i % kSeriesColours.size()]);
    image.Frame(area.m_nLeft, area.m_nTop, area.m_nRight, area.m_nBottom, kDarkGrey);
    return image;
}

CImage DrawIntradayChart(const SInstrument& instrument, const SIntraday& intraday)
{
    const int width = 400;
    const int height = 240;
    CImage image(width, height);
    image.Fill(0, 0, width - 1, 17, kPanel);
    const double last = intraday.m_prices.back();
    const double change = last - intraday.m_dPreviousClose;
    DrawHeader(image, instrument.m_strName, DecimalPriceText(last, 2) + " " + DecimalChangeText(change, 2));

    const SArea area { 6, 24, width - kScaleWidth - 8, height - 20 };
    // The range includes the previous close, so its dashed reference line stays inside the area.
    const double low =
        std::min(*std::min_element(intraday.m_prices.begin(), intraday.m_prices.end()), intraday.m_dPreviousClose);
    const double high =
        std::max(*std::max_element(intraday.m_prices.begin(), intraday.m_prices.end()), intraday.m_dPreviousClose);
    const CValueScale scale(low - (high - low) * 0.05, high + (high - low) * 0.05, area);
    DrawValueScale(image, area, scale);
    // One slot per session minute, so a partly traded day fills only the left part of the chart;
    // m_prices is copied in and must hold no more than this many values.
    const std::size_t minutes = kSessionMinutes + 1;
    for (int hour = 10; hour <= 16; ++hour) {
        // Grid lines mark each full hour from 10 to 16 at its minute offset from the session open.
        const auto minute = static_cast<std::size_t>(hour * 60 - kSessionOpenMinute);
        const int x = XOf(minute, minutes, area);
        for (int y = area.m_nTop; y <= area.m_nBottom; y += 2)
            image.Set(x, y, kGrid);
        // The labels use 12-hour time: 12 gives 12PM and 13 gives 1PM.
        const std::string label = std::to_string(hour > 12 ? hour - 12 : hour) + (hour >= 12 ? "PM" : "AM");
        image.Text(x - CImage::TextWidth(label) / 2, area.m_nBottom + 4, label, kBlack);
    }
    image.DashedHLine(area.m_nLeft, area.m_nRight, scale.Y(intraday.m_dPreviousClose), kRed);
    CSeries prices(minutes, NAN);
    std::copy(intraday.m_prices.begin(), intraday.m_prices.end(), prices.begin());
    DrawLine(image, area, scale, prices, kBlue);
    image.Frame(area.m_nLeft, area.m_nTop, area.m_nRight, area.m_nBottom, kDarkGrey);
    const std::string date = DateText(intraday.m_nDay);
    image.Text(area.m_nLeft + 4, area.m_nTop + 4, date, kDarkGrey);
    return image;
}

std::size_t TechWindowStart(const std::vector<SBar>& bars, int months)
{
    if (bars.empty())
        return 0;
    // Returns the index of the first bar after the date that lies months before the last bar; bars
    // on that date or earlier fall outside the window. Empty bars give 0.
    const int from = DaysFromCivil(AddMonths(CivilFromDays(bars.back().m_nDay), -months));
    std::size_t i = bars.size();
    while (i > 0 && bars[i - 1].m_nDay > from)
        --i;
    return i;
}

CImage DrawTechPanel(const STechImage& panel, const SInstrument& instrument, const std::vector<SBar>& bars)
{
    CImage image(panel.m_nWidth, panel.m_nHeight);
    const std::size_t start = TechWindowStart(bars, panel.m_nMonths);
    const std::vector<SBar> window(bars.begin() + static_cast<std::ptrdiff_t>(start), bars.end());
    const SArea area { 6, 16, panel.m_nWidth - kScaleWidth, panel.m_nHeight - 16 };
    // An area under 10 rows tall, or no bars in the window, returns the blank canvas.
    if (area.m_nBottom - area.m_nTop < 10 || window.empty())
        return image;
    const std::vector<int> days = DaysOf(window);

    CSeries closes;
    CSeries highs;
    CSeries lows;
    CSeries volumes;
    // These series hold the whole history, not just the window, so averages and indicators have
    // earlier bars to start from; Slice(..., start) then lines them up with the window.
    for (const SBar& bar : bars) {
        closes.push_back(bar.m_dClose);
        highs.push_back(bar.m_dHigh);
        lows.push_back(bar.m_dLow);
        volumes.push_back(static_cast<double>(bar.m_nVolume));
    }

    switch (panel.m_panel) {
    case ETechPanel::Price: {
        std::string title = instrument.m_strSymbol + "  " + instrument.m_strName;
        DrawHeader(image, title, PriceOf(instrument, window.back().m_dClose) + "  " + DateText(window.back().m_nDay));
        // The range is widened to take in the averages, so their lines fit.
        auto [low, high] = PriceRange(window);
        std::vector<CSeries> averages;
        std::vector<const CSeries*> ranges;
        for (int period : panel.m_movingAverages)
            if (period > 0)
                averages.push_back(Slice(ExponentialMovingAverage(closes, period), start));
        for (const CSeries& a : averages)
            ranges.push_back(&a);
        const auto [alow, ahigh] = SeriesRange(ranges);
        if (!ranges.empty()) {
            low = std::min(low, alow);
            high = std::max(high, ahigh);
        }
        // Only a linear scale gets the 5% margin.
        const double pad = panel.m_bLogScale ? 0.0 : (high - low) * 0.05;
        const CValueScale scale(low - pad, high + pad, area, panel.m_bLogScale);
        DrawValueScale(image, area, scale);
        DrawDateAxis(image, area, days, true);
        DrawBars(image, area, scale, window, panel.m_type);
        int x = area.m_nLeft + 4;
        std::size_t a = 0;
        // a counts only enabled averages, so averages[a], its colour and its label match: averages
        // {50, 0, 200} give EMA 50 in orange and EMA 200 in magenta.
        for (int period : panel.m_movingAverages) {
            if (period <= 0)
                continue;
            DrawLine(image, area, scale, averages[a], kAverageColours[a]);
            const std::string label = "EMA " + std::to_string(period);
            image.Text(x, area.m_nTop + 3, label, kAverageColours[a]);
            x += CImage::TextWidth(label) + 10;
            ++a;
        }
        if (panel.m_bLogScale)
            image.Text(x, area.m_nTop + 3, "LOG SCALE", kDarkGrey);
        break;
    }
    case ETechPanel::Volume:
        image.Text(6, 5, "VOLUME", kNavy);
        DrawDateAxis(image, area, days, false);
        DrawVolumeBars(image, area, window);
        break;
    case ETechPanel::Indicator: {
        std::string title = IndicatorTitle(panel.m_indicator);
        for (std::size_t i = 0; i < panel.m_params.size(); ++i)
            title += (i == 0 ? " " : "-") + std::to_string(panel.m_params[i]);
        image.Text(6, 5, title, kNavy);
        std::vector<std::pair<CSeries, std::uint8_t>> lines;
        std::vector<double> references;
        CSeries histogram;
        const auto& p = panel.m_params;
        // p is read by position and needs the counts that ParseTechImagePath enforces: four for
        // stochastics, one for RSI, three for MACD and two for rate of change.
        switch (panel.m_indicator) {
        case EIndicator::OnBalanceVolume:
            lines.emplace_back(Slice(OnBalanceVolume(closes, volumes), start), kBlue);
            break;
        case EIndicator::Stochastics: {
            const SStochastics sto = Stochastics(highs, lows, closes, p[0], p[1], p[2], p[3]);
            lines.emplace_back(Slice(sto.m_k, start), kBlue);
            lines.emplace_back(Slice(sto.m_d, start), kRed);
            lines.emplace_back(Slice(sto.m_slowD, start), kGreen);
            references = { 20, 80 };
            break;
        }
        case EIndicator::Rsi:
            lines.emplace_back(Slice(WilderRsi(closes, p[0]), start), kPurple);
            references = { 30, 70 };
            break;
        case EIndicator::Macd: {
            const SMacd macd = Macd(closes, p[0], p[1], p[2]);
            histogram = Slice(macd.m_histogram, start);
            lines.emplace_back(Slice(macd.m_line, start), kBlue);
            lines.emplace_back(Slice(macd.m_signal, start), kRed);
            references = { 0 };
            break;
        }
        case EIndicator::RateOfChange: {
            const SRateOfChange roc = RateOfChange(closes, p[0], p[1]);
            lines.emplace_back(Slice(roc.m_roc, start), kBlue);
            lines.emplace_back(Slice(roc.m_signal, start), kRed);
            references = { 0 };
            break;
        }
        // None and Volume draw no lines; SeriesRange then gives 0 to 1.
        case EIndicator::None:
        case EIndicator::Volume: break;
        }
        std::vector<const CSeries*> ranges;
        for (const auto& line : lines)
            ranges.push_back(&line.first);
        if (!histogram.empty())
            ranges.push_back(&histogram);
        auto [low, high] = SeriesRange(ranges);
        // Stochastics and RSI are bounded, so they keep a fixed 0 to 100 scale whatever the data.
        if (panel.m_indicator == EIndicator::Stochastics || panel.m_indicator == EIndicator::Rsi) {
            low = 0;
            high = 100;
        }
        const CValueScale scale(low, high, area);
        DrawValueScale(image, area, scale);
        DrawDateAxis(image, area, days, false);
        for (double r : references)
            image.DashedHLine(area.m_nLeft, area.m_nRight, scale.Y(r), kDarkGrey);
        // Histogram bars run from the zero row to each value and are drawn before the lines, so
        // the lines stay on top.
        for (std::size_t i = 0; i < histogram.size(); ++i)
            if (IsDefined(histogram[i])) {
                const int x = XOf(i, histogram.size(), area);
                image.Line(x, scale.Y(0), x, scale.Y(histogram[i]), kLightBlue);
            }
        for (const auto& [values, colour] : lines)
            DrawLine(image, area, scale, values, colour);
        break;
    }
    }
    // The frame is drawn last, over the data.
    image.Frame(area.m_nLeft, area.m_nTop, area.m_nRight, area.m_nBottom, kDarkGrey);
    return image;
}
