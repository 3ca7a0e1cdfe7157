// The soak run: a full refresh of a 1,000-ticker portfolio every few seconds through
// the worker pool (the quote feed with the std-only reply receiver, as tavrin-cli
// runs it) against the real tavrin-services, started here on free ports, answering
// each request after 50 ms and failing a fifth of them on purpose. Fetch failures come
// as notices, which are closed at once and counted. After each refresh it samples this
// process's resident memory and open descriptors and prints them. It exits 1 when
// either figure grew over the run (ProcessFigures.h says how that is judged) or when a
// request was not answered exactly once: a refresh must come back to zero outstanding
// requests, and reach zero only once (an answer after that is a second one). Failed
// requests are expected, but each must be answered.
//   bench_soak [--minutes M] [--interval SECONDS] [--tickers N] [--services PROGRAM]

#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/soak/ProcessFigures.h"
#include "bench/soak/ServicesChild.h"
#include "document/TavrinDoc.h"
#include "platform/MessageBox.h"
#include "quotes/QuoteFeed.h"
#include "quotes/ServerAddress.h"
#include "quotes/StdReplyReceiver.h"
#include "services/Universe.h"

namespace {

using Clock = std::chrono::steady_clock;

// Longer than every time-out of the HTTP layer (connecting 120 s, receiving nothing
// for 60 s): a request not answered by then never will be.
constexpr std::chrono::seconds kAnswerDeadline { 180 };

const char kUsage[] = "usage: bench_soak [--minutes M] [--interval SECONDS] [--tickers N] [--services PROGRAM]\n";

struct COptions {
    double dMinutes = 30;
    double dInterval = 5;
    int nTickers = 1000;
    QString strServices = QStringLiteral(TAVRIN_SERVICES);
};

bool ParseOptions(int argc, char** argv, COptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (i + 1 == argc)
            return false;
        const char* value = argv[++i];
        char* end = nullptr;
        if (arg == "--minutes")
            options.dMinutes = std::strtod(value, &end);
        else if (arg == "--interval")
            options.dInterval = std::strtod(value, &end);
        else if (arg == "--tickers")
            options.nTickers = static_cast<int>(std::strtol(value, &end, 10));
        else if (arg == "--services")
            options.strServices = QString::fromLocal8Bit(value);
        else
            return false;
        if (end && (end == value || *end))
            return false;
    }
    return options.dMinutes > 0 && options.dInterval > 0 && options.nTickers > 0 &&
           options.dMinutes * 60 / options.dInterval >= static_cast<double>(kMinSamples);
}

// Distinct symbols the simulated market knows, as many as asked. The market has a few
// hundred instruments; it matches symbols without regard to case and ignores a leading
// '$', and its rows carry the symbol as the request spelled it, so "IBM", "$IBM" and
// "$ibm" are three tickers that each get their own row. The '$' keeps a lower-case
// symbol from matching the page's own words ("Change") when the row is looked for.
std::vector<std::string> KnownSymbols(int count)
{
    const auto& universe = SimulatedUniverse();
    std::vector<std::string> symbols;
    for (int round = 0; static_cast<int>(symbols.size()) < count && round < 3; ++round) {
        for (const SInstrumentModel& model : universe) {
            if (static_cast<int>(symbols.size()) == count)
                break;
            std::string symbol = model.m_instrument.m_strSymbol;
            if (round == 2)
                for (char& ch : symbol)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            symbols.push_back(round == 0 ? symbol : "$" + symbol);
        }
    }
    return symbols;
}

class CCounter : public CQuoteFeedObserver, public CDocumentListener {
public:
    void OnTickerChanged(CStkTicker&, ETickerChange) override { ++m_nApplied; }
    // The feed calls this whenever an answer leaves nothing outstanding.
    void OnLastReply() override { ++m_nLastReplies; }
    int m_nApplied = 0;
    int m_nLastReplies = 0;
};

struct CSample {
    double dSeconds = 0;
    double dRefreshMs = 0;
    int nRequests = 0;
    int nAnswered = 0;
    int nFailed = 0;
    int nNotices = 0;
    int nApplied = 0;
    long nResidentKiB = 0;
    int nDescriptors = 0;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void PrintVerdict(const char* figure, const char* unit, const CGrowthVerdict& verdict)
{
    std::printf("%s: after warm-up (samples %zu-%zu) median %.0f %s, highest %.0f; last part (samples %zu-%zu) "
                "median %.0f; allowance %.0f: %s\n",
                figure, verdict.nSettledFirst, verdict.nSettledLast, verdict.dSettledMedian, unit,
                verdict.dSettledHighest, verdict.nLateFirst, verdict.nLateLast, verdict.dLateMedian, verdict.dAllowance,
                verdict.bGrew ? "GREW" : "steady");
}

} // namespace

int main(int argc, char** argv)
{
    COptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "%s(the run must last at least %zu intervals)\n", kUsage, kMinSamples);
        return 2;
    }

    CServicesChild services(options.strServices, { "--fail-rate", "0.2", "--latency", "50", "--quiet" });
    const std::string quoteServer = services.Address("quotes and index charts");
    if (!services.Ready() || quoteServer.empty()) {
        std::fprintf(stderr, "bench_soak: %s did not start\n", qPrintable(options.strServices));
        return 1;
    }
    // The run override wins over the document's address and the user's settings.
    SetRunOverride("Server1", quoteServer.c_str());

    // Every fetch failure is a notice; close it at once, as a user who reads and
    // dismisses it, and count it. Message boxes would be unexpected.
    std::atomic<int> notices { 0 };
    std::atomic<int> boxes { 0 };
    CMessageNoticeScope noticeScope([&notices](const CString&, std::function<void()> closed) {
        ++notices;
        if (closed)
            closed();
    });
    CMessageBoxScope boxScope([&boxes](const CString& text, unsigned) {
        ++boxes;
        std::fprintf(stderr, "bench_soak: unexpected message box: %s\n", text.c_str());
        return IDOK;
    });

    const std::vector<std::string> symbols = KnownSymbols(options.nTickers);
    if (static_cast<int>(symbols.size()) < options.nTickers) {
        std::fprintf(stderr, "bench_soak: the simulated market gives only %zu distinct tickers\n", symbols.size());
        return 2;
    }
    CTavrinDoc doc;
    for (const std::string& symbol : symbols)
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(symbol.c_str()));
    CCounter counter;
    const CDocumentListening listening(doc, counter);
    auto receiver = std::make_shared<CStdReplyReceiver>();
    CQuoteFeed feed(&doc, receiver, &counter);
    feed.CreateWorkers();

    std::printf("soak: %zu tickers, %d per request, %d workers, a refresh every %g s for %g min, against %s "
                "(--fail-rate 0.2 --latency 50)\n",
                doc.m_arrTickers.size(), doc.m_nMaxPerRequest, feed.m_nWorkers, options.dInterval, options.dMinutes,
                quoteServer.c_str());
    std::printf("%8s %7s %8s %8s %8s %6s %7s %6s %9s %5s\n", "time s", "refresh", "took ms", "requests", "answered",
                "failed", "notices", "quotes", "RSS KiB", "fds");
    std::fflush(stdout);

    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.dInterval));
    const auto start = Clock::now();
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.dMinutes * 60));
    std::vector<CSample> samples;
    bool answeredOnce = true;
    for (auto begun = start; begun < end; begun = std::max(begun + interval, Clock::now())) {
        counter.m_nApplied = 0;
        counter.m_nLastReplies = 0;
        feed.m_nFailed = 0;
        notices = 0;
        CSample sample;
        sample.nRequests = feed.BuildQuoteRequests();
        const bool answered =
            receiver->RunUntil([&feed] { return feed.m_nOutstanding == 0; },
                               std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerDeadline));
        const auto now = Clock::now();
        sample.dSeconds = std::chrono::duration<double>(now - start).count();
        sample.dRefreshMs = std::chrono::duration<double, std::milli>(now - begun).count();
        sample.nAnswered = sample.nRequests - feed.m_nOutstanding;
        sample.nFailed = feed.m_nFailed;
        sample.nNotices = notices;
        sample.nApplied = counter.m_nApplied;
        sample.nResidentKiB = ResidentKiB();
        sample.nDescriptors = OpenDescriptors();
        samples.push_back(sample);
        std::printf("%8.1f %7zu %8.0f %8d %8d %6d %7d %6d %9ld %5d\n", sample.dSeconds, samples.size(),
                    sample.dRefreshMs, sample.nRequests, sample.nAnswered, sample.nFailed, sample.nNotices,
                    sample.nApplied, sample.nResidentKiB, sample.nDescriptors);
        std::fflush(stdout);
        if (!answered) {
            std::printf("FAIL: %d of %d requests of refresh %zu not answered within %lld s\n", feed.m_nOutstanding,
                        sample.nRequests, samples.size(), static_cast<long long>(kAnswerDeadline.count()));
            answeredOnce = false;
            break;
        }
        // Nothing is outstanding now; anything that still arrives runs while waiting.
        const auto next = begun + interval;
        if (next < end && next > Clock::now())
            receiver->RunFor(std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()));
        if (counter.m_nLastReplies != 1) {
            std::printf("FAIL: refresh %zu reached zero outstanding requests %d times: a request was answered twice\n",
                        samples.size(), counter.m_nLastReplies);
            answeredOnce = false;
            break;
        }
    }
    const bool servicesRan = services.Running();
    feed.Shutdown();
    ClearRunOverrides();

    // The figures of the whole run.
    long long requests = 0, answeredCount = 0, failed = 0, noticesShown = 0, applied = 0;
    std::vector<double> took, resident, descriptors;
    for (const CSample& sample : samples) {
        requests += sample.nRequests;
        answeredCount += sample.nAnswered;
        failed += sample.nFailed;
        noticesShown += sample.nNotices;
        applied += sample.nApplied;
        took.push_back(sample.dRefreshMs);
        resident.push_back(static_cast<double>(sample.nResidentKiB));
        descriptors.push_back(sample.nDescriptors);
    }
    const double minutes = samples.empty() ? 0 : samples.back().dSeconds / 60;
    std::printf(
        "\n%zu refreshes in %.1f min: %lld requests, %lld answered, %lld failed (%.1f%%), %lld notices closed, %lld quotes "
        "applied, %d message boxes; a refresh took %.0f ms (median), %.0f ms at most\n",
        samples.size(), minutes, requests, answeredCount, failed,
        requests ? 100.0 * static_cast<double>(failed) / static_cast<double>(requests) : 0.0, noticesShown, applied,
        boxes.load(), Median(took), took.empty() ? 0 : *std::max_element(took.begin(), took.end()));

    bool ok = answeredOnce;
    if (ok)
        std::printf("every request was answered once\n");
    // Memory: a megabyte or 2% of the settled highest is taken for the allocator's noise.
    const CGrowthVerdict memory = JudgeGrowth(resident, 1024, 0.02);
    // Descriptors: each worker's connection may be open or closed at the moment of a
    // sample, so up to one per worker is noise; a leak grows past that with the refreshes.
    const CGrowthVerdict files = JudgeGrowth(descriptors, feed.m_nWorkers, 0);
    if (memory.bJudged && files.bJudged) {
        PrintVerdict("resident memory", "KiB", memory);
        PrintVerdict("open descriptors", "", files);
        if (memory.bGrew || files.bGrew) {
            std::printf("FAIL: %s grew over the run\n", memory.bGrew && files.bGrew
                                                            ? "resident memory and open descriptors"
                                                        : memory.bGrew ? "resident memory"
                                                                       : "open descriptors");
            ok = false;
        }
    } else if (answeredOnce) {
        std::printf("FAIL: %zu samples, too few to judge growth\n", samples.size());
        ok = false;
    }
    if (applied == 0) {
        std::printf("FAIL: no quote was applied: the run measured nothing\n");
        ok = false;
    }
    if (!servicesRan) {
        std::printf("FAIL: tavrin-services ended during the run\n");
        ok = false;
    }
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
