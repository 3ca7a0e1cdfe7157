#pragma once
// The simulated market. Each instrument's log price reverts slowly to its base
// level with daily shocks drawn from (seed, symbol, day); a session's minute path
// runs from the open through the day's high and low to the close. Everything is a
// function of the seed and the clock, so two servers with one seed agree.

#include "services/Market.h"
#include "services/Universe.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

class CSimMarket final : public CLocalMarket {
public:
    explicit CSimMarket(std::uint64_t seed);
    ~CSimMarket() override;

    std::optional<SInstrument> Find(std::string_view symbol) override;
    std::optional<SQuote> QuoteOf(std::string_view symbol, TimePoint now) override;
    std::vector<SQuote> ListedQuotes(EListing exchange, TimePoint now) override;
    using CLocalMarket::History;
    std::vector<SBar> History(std::string_view symbol, TimePoint now) override;
    std::optional<SIntraday> Intraday(std::string_view symbol, TimePoint now) override;

    // Trading days of history kept per symbol (a little over twelve years).
    static constexpr int kHistoryDays = 3300;

private:
    struct SSeries;
    struct SSession;

    // The trading day and session minute (0..390) a moment shows for an instrument.
    struct SQuoteMoment {
        int m_nDay = 0;
        int m_nMinute = 0;
    };

    SQuoteMoment MomentFor(const SInstrumentModel& model, TimePoint now) const;
    SSeries& SeriesThrough(std::size_t index, int day);
    const SBar& BarOf(SSeries& series, int day);
    const std::vector<double>& PathOf(std::size_t index, const SBar& bar);
    SQuote QuoteAt(std::size_t index, const SQuoteMoment& moment);
    SBar PartialBar(std::size_t index, const SBar& full, int minute);
    std::optional<std::size_t> IndexOf(std::string_view symbol) const;

    std::uint64_t m_nSeed;
    const std::vector<SInstrumentModel>& m_universe;
    std::unordered_map<std::string, std::size_t> m_bySymbol;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<SSeries>> m_series;
    std::vector<std::unique_ptr<SSession>> m_sessions;
};
