/*
 * Generates every simulated quote, daily bar and minute path on demand from the seed and each
 * instrument's model. SeriesThrough creates a per-instrument series the first time it is needed
 * and moves it forward day by day up to the day asked, keeping a trailing window of daily bars.
 * PathOf turns one bar into a minute-by-minute price path and caches it for one day per
 * instrument. PartialBar cuts a bar down to a session minute using that path. Each public call
 * first maps the clock to a trading day and minute with MomentFor, then takes m_mutex, because
 * every caller shares the series and session caches and they are filled in place.
 */
#include "services/SimMarket.h"

#include "services/PriceText.h"
#include "services/Rng.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

constexpr int kEpochDay = 4;         // Monday 1970-01-05, where every series starts
constexpr double kReversion = 0.004; // daily pull of the log price towards its base
constexpr int kSlackDays = 300;      // bars kept beyond the history served, for clocks that step back

// Each stream keys its own draw for a day, so the shock, gap, reaches, volume and timing of one
// day never share a value. The walk uses kWalk plus the session minute, counting from 1, which
// keeps it above every other stream.
enum EStream : std::uint64_t { kShock = 1, kGap, kHighReach, kLowReach, kVolume, kHighTime, kLowTime, kWalk = 100 };

// Indexes and funds round to cents, so 101.237 becomes 101.24. Other listings go through
// RoundToSixteenth and are never below 1/16, so a falling stock stops at 0.0625 rather than zero.
double RoundPrice(const SInstrumentModel& model, double value)
{
    if (model.m_instrument.m_listing == EListing::Index || model.m_instrument.m_listing == EListing::Fund)
        return std::round(value * 100.0) / 100.0;
    return std::max(RoundToSixteenth(value), 1.0 / 16.0);
}

// Chooses between fraction and two-place decimal text in QuoteAt. It is true for the same listings
// that RoundPrice sends to RoundToSixteenth.
bool IsFractional(const SInstrumentModel& model)
{
    return model.m_instrument.m_listing != EListing::Index && model.m_instrument.m_listing != EListing::Fund;
}

// Share of the day's volume traded by session minute m: trading is heavier near
// the open and the close.
double VolumeShare(int minute)
{
    // The value is cumulative and rises from near 0 to near 1. Minute 0 gives x close to 0, y
    // close to -1 and a share near 0. Where x is 0.5, y is 0 and the share is 0.5. The last minute
    // gives nearly 1. The cubic is flat in the middle, so most of the rise falls near the two
    // ends.
    const double x = static_cast<double>(minute + 1) / (kSessionMinutes + 1);
    const double y = 2 * x - 1;
    return (x + (y * y * y + 1) / 2) / 2;
}

} // namespace

// One instrument's daily history. It only moves forward, unless a clock set back past the kept
// window forces a rebuild.
struct CSimMarket::SSeries {
    // Mixes the seed with the symbol's hash; every draw for this instrument is keyed by it.
    std::uint64_t m_nKey = 0;
    int m_nLastDay = kEpochDay - 3; // the Friday before the epoch
    double m_dState = 0;            // log price after m_nLastDay
    // The close of m_nLastDay; the next trading day's open gaps away from it.
    double m_dLastClose = 0;
    // Bars in ascending day order, at most kHistoryDays plus kSlackDays of them.
    std::deque<SBar> m_bars;
};

// The minute path of one trading day for one instrument, reused while requests stay on that day.
struct CSimMarket::SSession {
    // Stays -1 until a path is built, so the first PathOf call always builds one.
    int m_nDay = -1;
    // Holds kSessionMinutes plus one prices: index 0 is the open and the last index is the close.
    std::vector<double> m_prices;
};

CSimMarket::CSimMarket(std::uint64_t seed)
    : m_nSeed(seed)
    , m_universe(SimulatedUniverse())
{
    // emplace keeps the first index if two models share a symbol; the series and session slots
    // start empty and are filled on first use.
    for (std::size_t i = 0; i < m_universe.size(); ++i)
        m_bySymbol.emplace(m_universe[i].m_instrument.m_strSymbol, i);
    m_series.resize(m_universe.size());
    m_sessions.resize(m_universe.size());
}

CSimMarket::~CSimMarket() = default;

std::optional<std::size_t> CSimMarket::IndexOf(std::string_view symbol) const
{
    // The asked symbol is normalised before the lookup; the keys are the universe's symbols as
    // stored.
    const auto it = m_bySymbol.find(NormalizeSymbol(symbol));
    if (it == m_bySymbol.end())
        return std::nullopt;
    return it->second;
}

CSimMarket::SQuoteMoment CSimMarket::MomentFor(const SInstrumentModel& model, TimePoint now) const
{
    const SLocalMoment local = LocalMomentOf(now);
    const int sessionMinute = local.m_nMinuteOfDay - kSessionOpenMinute;
    // On a non-trading day, the last trading day on or before it shows complete. Before the open,
    // the previous trading day shows complete, so a Tuesday before the open shows Monday's full
    // bar. After the close, today shows complete.
    if (!IsTradingDay(local.m_nDay))
        return { TradingDayOnOrBefore(local.m_nDay), kSessionMinutes };
    if (sessionMinute < 0)
        return { PreviousTradingDay(local.m_nDay), kSessionMinutes };
    if (sessionMinute >= kSessionMinutes)
        return { local.m_nDay, kSessionMinutes };
    // A fund prices once a day, after the close.
    if (model.m_instrument.m_listing == EListing::Fund)
        return { PreviousTradingDay(local.m_nDay), kSessionMinutes };
    // Only a non-fund inside the session gets a live minute.
    return { local.m_nDay, sessionMinute };
}

CSimMarket::SSeries& CSimMarket::SeriesThrough(std::size_t index, int day)
{
    auto& slot = m_series[index];
    const SInstrumentModel& model = m_universe[index];
    // On first use the state starts at the log of the base price and the last close at the rounded
    // base price, so the first bar's open gaps away from the base level.
    if (!slot) {
        slot = std::make_unique<SSeries>();
        slot->m_nKey = HashOf(m_nSeed, HashText(model.m_instrument.m_strSymbol));
        slot->m_dState = std::log(model.m_dBasePrice);
        slot->m_dLastClose = RoundPrice(model, model.m_dBasePrice);
    }
    // A clock set back beyond the kept window starts the series over.
    const int firstWanted = day - kHistoryDays * 7 / 5;
    // The rebuild happens only when the clock went back (m_nLastDay past day) and the kept bars
    // begin after the first day History serves. kHistoryDays * 7 / 5 turns trading days into
    // calendar days, so 3300 becomes 4620. Starting over replays every day from the epoch, and
    // because each draw is keyed only by the series key and the day, the same bars come out.
    if (!slot->m_bars.empty() && slot->m_bars.front().m_nDay > firstWanted && slot->m_nLastDay > day) {
        slot.reset();
        return SeriesThrough(index, day);
    }
    SSeries& series = *slot;
    // Each trading day moves the log price 0.4% of its distance back to the base, plus sigma times
    // that day's shock. For example, a state 0.5 above the mean is pulled down by 0.002 before the
    // shock is added.
    const double mean = std::log(model.m_dBasePrice);
    const double sigma = model.m_dVolatility;
    // Days too old to be kept only move the state on.
    const int firstKept = day - (kHistoryDays + kSlackDays) * 7 / 5;
    // Non-trading days leave the state and last close untouched. Days before firstKept (3600
    // trading days, taken as 5040 calendar days) still advance the state and last close, so the
    // bars that are kept do not depend on how much history is stored.
    for (int d = series.m_nLastDay + 1; d <= day; ++d) {
        if (!IsTradingDay(d))
            continue;
        const double shock = NormalOf(HashOf(series.m_nKey, static_cast<std::uint64_t>(d), kShock));
        series.m_dState += kReversion * (mean - series.m_dState) + sigma * shock;
        const double close = RoundPrice(model, std::exp(series.m_dState));
        if (d >= firstKept) {
            SBar bar;
            bar.m_nDay = d;
            bar.m_dClose = close;
            // A fund bar is flat at its close.
            if (model.m_instrument.m_listing == EListing::Fund) {
                bar.m_dOpen = bar.m_dHigh = bar.m_dLow = close;
            } else {
                // The open gaps from the previous close by 0.3 sigma times a draw. The high and
                // low then reach 0.6 sigma times an absolute draw beyond the larger and the
                // smaller of open and close. Taking the max and min with open and close once more
                // keeps high at or above both, and low at or below both, after rounding.
                const double gap = 0.3 * sigma * NormalOf(HashOf(series.m_nKey, static_cast<std::uint64_t>(d), kGap));
                bar.m_dOpen = RoundPrice(model, series.m_dLastClose * std::exp(gap));
                const double up =
                    0.6 * sigma * std::fabs(NormalOf(HashOf(series.m_nKey, static_cast<std::uint64_t>(d), kHighReach)));
                const double down =
                    0.6 * sigma * std::fabs(NormalOf(HashOf(series.m_nKey, static_cast<std::uint64_t>(d), kLowReach)));
                bar.m_dHigh =
                    std::max({ RoundPrice(model, std::max(bar.m_dOpen, close) * std::exp(up)), bar.m_dOpen, close });
                bar.m_dLow =
                    std::min({ RoundPrice(model, std::min(bar.m_dOpen, close) * std::exp(-down)), bar.m_dOpen, close });
            }
            // Volume scales the base by e^(0.3 noise), and by 1.5 on a one-sigma shock. It is then
            // cut to whole hundreds with a floor of 100, so 123,456.7 becomes 123,400.
            if (model.m_nBaseVolume > 0) {
                const double noise = NormalOf(HashOf(series.m_nKey, static_cast<std::uint64_t>(d), kVolume));
                const double volume =
                    static_cast<double>(model.m_nBaseVolume) * std::exp(0.3 * noise) * (1.0 + 0.5 * std::fabs(shock));
                bar.m_nVolume = std::max(100LL, static_cast<long long>(volume / 100.0) * 100);
            }
            series.m_bars.push_back(bar);
            // Trimming from the front keeps the window bounded; days dropped from it live on only
            // through m_dState.
            while (static_cast<int>(series.m_bars.size()) > kHistoryDays + kSlackDays)
                series.m_bars.pop_front();
        }
        series.m_dLastClose = close;
    }
    // The max stops m_nLastDay from moving back when a stepped-back clock asks for a day already
    // generated.
    series.m_nLastDay = std::max(series.m_nLastDay, day);
    return series;
}

const SBar& CSimMarket::BarOf(SSeries& series, int day)
{
    // Bars are in day order; the one asked for is near the end.
    auto it = std::lower_bound(series.m_bars.begin(), series.m_bars.end(), day,
                               [](const SBar& bar, int d) { return bar.m_nDay < d; });
    // lower_bound finds the bar for day or the first one after it. A day past the last bar falls
    // back to the last bar, and a day before the first bar gets the first. The series must hold at
    // least one bar.
    if (it == series.m_bars.end())
        --it;
    return *it;
}

const std::vector<double>& CSimMarket::PathOf(std::size_t index, const SBar& bar)
{
    // Only the latest day's path is kept per instrument, and asking for another day rebuilds it.
    // m_series[index] must already exist; every caller runs SeriesThrough first.
    auto& slot = m_sessions[index];
    if (!slot)
        slot = std::make_unique<SSession>();
    SSession& session = *slot;
    if (session.m_nDay == bar.m_nDay)
        return session.m_prices;

    const SInstrumentModel& model = m_universe[index];
    const std::uint64_t key = m_series[index]->m_nKey;
    const auto day = static_cast<std::uint64_t>(bar.m_nDay);
    // The high and the low are reached at two different minutes inside the session.
    int highAt = 1 + static_cast<int>(HashOf(key, day, kHighTime) % (kSessionMinutes - 1));
    int lowAt = 1 + static_cast<int>(HashOf(key, day, kLowTime) % (kSessionMinutes - 2));
    if (lowAt >= highAt)
        ++lowAt;
    std::vector<std::pair<int, double>> anchors {
        { 0, bar.m_dOpen }, { highAt, bar.m_dHigh }, { lowAt, bar.m_dLow }, { kSessionMinutes, bar.m_dClose }
    };
    // Sorting by minute puts the segments in time order, whichever of the high and the low comes
    // first.
    std::sort(anchors.begin(), anchors.end());

    // walk is a running sum of one draw per minute, starting at 0.
    std::vector<double> walk(kSessionMinutes + 1, 0.0);
    for (int m = 1; m <= kSessionMinutes; ++m)
        walk[static_cast<std::size_t>(m)] =
            walk[static_cast<std::size_t>(m - 1)] + NormalOf(HashOf(key, day, kWalk + static_cast<std::uint64_t>(m)));
    // The noise is scaled to 6% of the day's range.
    const double scale = (bar.m_dHigh - bar.m_dLow) * 0.06;

    session.m_prices.assign(kSessionMinutes + 1, bar.m_dClose);
    // Between two anchors the price moves in a straight line, plus the walk minus the walk's own
    // straight line between the anchor minutes. That added term is zero at both ends, so each
    // segment starts and ends on its anchors. For example, going from an open of 50 at minute 0 to
    // a high of 52 at minute 100, minute 50 sits at 51 plus scaled noise. Clamping keeps every
    // minute inside the day's low and high.
    for (std::size_t a = 0; a + 1 < anchors.size(); ++a) {
        const auto [t0, p0] = anchors[a];
        const auto [t1, p1] = anchors[a + 1];
        const double w0 = walk[static_cast<std::size_t>(t0)];
        const double w1 = walk[static_cast<std::size_t>(t1)];
        for (int m = t0; m <= t1; ++m) {
            const double f = t1 == t0 ? 0.0 : static_cast<double>(m - t0) / (t1 - t0);
            const double bridge = walk[static_cast<std::size_t>(m)] - (w0 + (w1 - w0) * f);
            const double price = std::clamp(p0 + (p1 - p0) * f + bridge * scale, bar.m_dLow, bar.m_dHigh);
            session.m_prices[static_cast<std::size_t>(m)] = RoundPrice(model, price);
        }
    }
    // Rounding could shift the anchor minutes, so their exact prices are written back; the path
    // then touches the bar's open, high, low and close at their own minutes.
    for (const auto& [t, p] : anchors)
        session.m_prices[static_cast<std::size_t>(t)] = p;
    session.m_nDay = bar.m_nDay;
    return session.m_prices;
}

SBar CSimMarket::PartialBar(std::size_t index, const SBar& full, int minute)
{
    // At or past kSessionMinutes the full bar is returned unchanged. Otherwise the bar keeps the
    // full bar's open and takes its high, low and close from the path up to minute. Its volume is
    // the full day's volume times VolumeShare, cut to whole hundreds.
    if (minute >= kSessionMinutes)
        return full;
    const std::vector<double>& path = PathOf(index, full);
    SBar bar = full;
    const auto end = path.begin() + minute + 1;
    bar.m_dHigh = *std::max_element(path.begin(), end);
    bar.m_dLow = *std::min_element(path.begin(), end);
    bar.m_dClose = path[static_cast<std::size_t>(minute)];
    bar.m_nVolume = static_cast<long long>(static_cast<double>(full.m_nVolume) * VolumeShare(minute) / 100.0) * 100;
    return bar;
}

SQuote CSimMarket::QuoteAt(std::size_t index, const SQuoteMoment& moment)
{
    const SInstrumentModel& model = m_universe[index];
    SSeries& series = SeriesThrough(index, moment.m_nDay);
    const SBar full = BarOf(series, moment.m_nDay);
    // The previous close comes from the previous trading day's bar; if that day is older than the
    // kept bars, BarOf returns the first one.
    const double previousClose = BarOf(series, PreviousTradingDay(moment.m_nDay)).m_dClose;
    const SBar bar = PartialBar(index, full, moment.m_nMinute);

    SQuote quote;
    quote.m_instrument = model.m_instrument;
    quote.m_dLast = bar.m_dClose;
    quote.m_dChange = bar.m_dClose - previousClose;
    // A zero previous close gives 0% instead of dividing by zero.
    quote.m_dPctChange = previousClose > 0 ? quote.m_dChange / previousClose * 100.0 : 0.0;
    quote.m_nVolume = bar.m_nVolume;
    quote.m_nDay = moment.m_nDay;
    quote.m_nMinuteOfDay = kSessionOpenMinute + moment.m_nMinute;
    // Stocks show fractions; indexes and funds show two decimals.
    if (IsFractional(model)) {
        quote.m_strLast = FractionPriceText(bar.m_dClose);
        quote.m_strChange = FractionChangeText(quote.m_dChange);
        quote.m_strHigh = FractionPriceText(bar.m_dHigh);
        quote.m_strLow = FractionPriceText(bar.m_dLow);
    } else {
        quote.m_strLast = DecimalPriceText(bar.m_dClose, 2);
        quote.m_strChange = DecimalChangeText(quote.m_dChange, 2);
        quote.m_strHigh = DecimalPriceText(bar.m_dHigh, 2);
        quote.m_strLow = DecimalPriceText(bar.m_dLow, 2);
    }
    quote.m_strVolume = VolumeText(bar.m_nVolume);
    quote.m_strPctChange = PercentText(quote.m_dPctChange);
    return quote;
}

std::optional<SInstrument> CSimMarket::Find(std::string_view symbol)
{
    const auto index = IndexOf(symbol);
    if (!index)
        return std::nullopt;
    return m_universe[*index].m_instrument;
}

std::optional<SQuote> CSimMarket::QuoteOf(std::string_view symbol, TimePoint now)
{
    const auto index = IndexOf(symbol);
    if (!index)
        return std::nullopt;
    // MomentFor reads only the model and the clock, so it runs before the lock. The lock covers
    // QuoteAt because it fills the shared series and session caches.
    const SQuoteMoment moment = MomentFor(m_universe[*index], now);
    std::lock_guard lock(m_mutex);
    return QuoteAt(*index, moment);
}

std::vector<SQuote> CSimMarket::ListedQuotes(EListing exchange, TimePoint now)
{
    std::vector<SQuote> quotes;
    std::lock_guard lock(m_mutex);
    // Quotes come in universe order, with one lock held for the whole listing.
    for (std::size_t i = 0; i < m_universe.size(); ++i)
        if (m_universe[i].m_instrument.m_listing == exchange)
            quotes.push_back(QuoteAt(i, MomentFor(m_universe[i], now)));
    return quotes;
}

std::vector<SBar> CSimMarket::History(std::string_view symbol, TimePoint now)
{
    const auto index = IndexOf(symbol);
    if (!index)
        return {};
    const SQuoteMoment moment = MomentFor(m_universe[*index], now);
    std::lock_guard lock(m_mutex);
    SSeries& series = SeriesThrough(*index, moment.m_nDay);
    std::vector<SBar> bars;
    bars.reserve(kHistoryDays);
    // The served span reaches back kHistoryDays trading days, taken as calendar days, from the
    // moment's day.
    const int firstServed = moment.m_nDay - kHistoryDays * 7 / 5;
    for (const SBar& bar : series.m_bars) {
        if (bar.m_nDay < firstServed)
            continue;
        // The moment's own day is cut to the moment's minute and ends the list, so bars generated
        // beyond it for a later clock are left out.
        if (bar.m_nDay >= moment.m_nDay) {
            bars.push_back(PartialBar(*index, bar, moment.m_nMinute));
            break;
        }
        bars.push_back(bar);
    }
    return bars;
}

std::optional<SIntraday> CSimMarket::Intraday(std::string_view symbol, TimePoint now)
{
    const auto index = IndexOf(symbol);
    if (!index)
        return std::nullopt;
    const SQuoteMoment moment = MomentFor(m_universe[*index], now);
    std::lock_guard lock(m_mutex);
    SSeries& series = SeriesThrough(*index, moment.m_nDay);
    const SBar full = BarOf(series, moment.m_nDay);
    SIntraday intraday;
    intraday.m_nDay = moment.m_nDay;
    intraday.m_dPreviousClose = BarOf(series, PreviousTradingDay(moment.m_nDay)).m_dClose;
    const std::vector<double>& path = PathOf(*index, full);
    // Prices run from the open to the moment's minute, inclusive. A moment at minute 0 gives only
    // the open, and a finished session gives every minute.
    intraday.m_prices.assign(path.begin(), path.begin() + std::min(moment.m_nMinute, kSessionMinutes) + 1);
    return intraday;
}
