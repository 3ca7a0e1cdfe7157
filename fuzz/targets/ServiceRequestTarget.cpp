// tavrin-services' request reading, without sockets: the bytes arrive in pieces and
// the arrival rule decides when a request thread may take them, whatever the pieces;
// then the request's target is read (path, query, symbol list) and the page service
// answers it with a page or a clear error, never an internal fault.
//
// Input: a byte of choices (bits 0 to 2: the size of the pieces the bytes arrive in;
// bit 3: a small request limit), then the bytes of the request as a client sends them.

#include <chrono>
#include <memory>

#include "fuzz/targets/FuzzCheck.h"
#include "fuzz/targets/FuzzInput.h"
#include "fuzz/targets/FuzzTargets.h"
#include "services/Connection.h"
#include "services/PageService.h"
#include "services/Query.h"
#include "services/SimMarket.h"

namespace {

constexpr std::size_t kPieceSizes[] = { 1, 2, 3, 5, 8, 13, 64, 4096 };

// Tuesday 3 June 1997 16:00 UTC, during a trading session.
const TimePoint kNow = std::chrono::system_clock::from_time_t(865353600);

// Feeds the bytes in pieces, as a connection reads them, until the arrival rule
// takes the request; at every step it must agree with the rule applied afresh to
// all the bytes so far.
void CheckArrival(std::string_view bytes, std::size_t piece, std::size_t limit)
{
    CRequestArrival arrival(limit);
    std::size_t have = 0;
    do {
        have = std::min(bytes.size(), have + piece);
        CRequestArrival fresh(limit);
        const bool complete = arrival.Complete(bytes.substr(0, have));
        FUZZ_CHECK(complete == fresh.Complete(bytes.substr(0, have)),
                   "the request's arrival after " + std::to_string(have) + " bytes does not depend on the pieces");
        if (complete)
            break;
    } while (have < bytes.size());
}

// The request target of the request line ("GET /money/quote/qc?symbols=IBM HTTP/1.0"),
// or the whole line when it has no blank.
std::string_view RequestTarget(std::string_view bytes)
{
    std::string_view line = bytes.substr(0, bytes.find("\r\n"));
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return line;
    line.remove_prefix(blank + 1);
    return line.substr(0, line.find(' '));
}

void CheckTarget(std::string_view target)
{
    const auto [path, query] = SplitTarget(target);
    FUZZ_CHECK(path.size() + query.size() <= target.size(), "a target splits into parts of itself");
    FUZZ_CHECK(PercentDecode(path).size() <= path.size(), "decoding never lengthens a path");
    const auto fields = ParseQuery(query);
    (void)QueryValue(fields, "symbols");
    if (const auto raw = RawQueryValue(query, "symbols"))
        for (const std::string& symbol : SplitSymbols(*raw))
            FUZZ_CHECK(!symbol.empty(), "a symbol list holds no empty symbol");
}

} // namespace

void FuzzServiceRequest(std::string_view input)
{
    CFuzzInput in(input);
    const std::uint8_t choices = in.TakeByte();
    const std::string_view bytes = in.Rest();

    const std::size_t limit = (choices & 8) != 0 ? 256 : SConnection::kWaitLimit;
    CheckArrival(bytes, kPieceSizes[choices & 7], limit);
    const std::size_t headEnd = bytes.find("\r\n\r\n");
    (void)AnnouncedBodyLength(bytes.substr(0, headEnd == std::string_view::npos ? bytes.size() : headEnd + 4));

    const std::string_view target = RequestTarget(bytes);
    CheckTarget(target);

    // One simulated market for the process: what it answers is a function of its seed
    // and the clock alone, so an earlier input changes no later answer.
    static const CPageService pages(std::make_shared<CSimMarket>(1), [] { return kNow; });
    SReply reply;
    try {
        reply = pages.Handle(target, "127.0.0.1", 8616);
    } catch (const std::exception& e) {
        FUZZ_CHECK(false, std::string("the page service answers without an internal error, got ") + e.what());
    }
    const int status = reply.m_nStatus;
    FUZZ_CHECK(status == 200 || status == 400 || status == 404 || status == 413 || status == 503,
               "the page service answers a page or a clear error, not " + std::to_string(status));
    FUZZ_CHECK(!reply.m_strContentType.empty(), "an answer has a content type");
    FUZZ_CHECK(!reply.m_strBody.empty(), "an answer has a body");
}
