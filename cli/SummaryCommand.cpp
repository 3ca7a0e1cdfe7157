// summary: fetch the market summary of one exchange through the same worker pool and
// reply path as the desktop program, read it with the summary view's code, and print
// the report's rows as a table or as JSON.

#include <cstdio>

#include "cli/CliCommand.h"
#include "cli/FeedRun.h"
#include "cli/JsonWriter.h"
#include "cli/MessageLog.h"
#include "cli/TextTable.h"
#include "document/TavrinDoc.h"
#include "summary/SummaryRequest.h"
#include "summary/MarketSummary.h"
#include "summary/SummaryRows.h"

namespace {

// Takes the replies' summary page where the desktop hands it to the summary view.
class CSummaryReader : public CQuoteFeedObserver {
public:
    // Sets m_bArrived even when LoadSummaryPage returns false, so the command can tell a page that
    // named no exchange from no page at all.
    void OnSummaryPage(const CString& page) override
    {
        m_bArrived = true;
        m_bNamed = m_summary.LoadSummaryPage(page);
    }
    void OnEmptyReply(const CReplyNote& note) override
    {
        // Only a non-empty failure is kept, so a later reply without one does not erase the reason
        // already saved.
        if (!note.m_strFailure.IsEmpty())
            m_strFailure = note.m_strFailure;
    }

    CMarketSummary m_summary;
    bool m_bArrived = false; // a page holding "Market Summary" arrived
    bool m_bNamed = false;   // and it named an exchange
    CString m_strFailure;    // why the request failed, when it did
};

// Maps ChangeImage's result to a word; any value other than kImageUp or kImageDown prints as
// unchanged.
const char* ImageName(int image)
{
    switch (image) {
    case kImageUp: return "up";
    case kImageDown: return "down";
    default: return "unchanged";
    }
}

// Writes key followed by an array holding one object per ticker. Its fields are keyed by their
// member names, plus image, the word for the direction of its change text.
void WriteList(CJsonWriter& json, const char* key, const COwningArray<CStkTicker>& list)
{
    json.Key(key);
    json.BeginArray();
    for (const auto& entry : list) {
        json.BeginObject();
        json.Key("m_strSymbol");
        json.String(entry->m_strSymbol);
        json.Key("m_strLast");
        json.String(entry->m_strLast);
        json.Key("m_strChange");
        json.String(entry->m_strChange);
        json.Key("m_strPctChange");
        json.String(entry->m_strPctChange);
        json.Key("m_strVolume");
        json.String(entry->m_strVolume);
        json.Key("image");
        json.String(ImageName(ChangeImage(entry->m_strChange)));
        json.EndObject();
    }
    json.EndArray();
}

// The result reads like
// {"exchange":"NYSE","volume":[...],"gainers":[...],"losers":[...],"rows":[["cell",...],...]}: the
// three lists as held by the summary, then each report row as an array of its cells in column
// order.
std::string SummaryJson(const CMarketSummary& summary, const std::vector<CSummaryRow>& rows)
{
    CJsonWriter json;
    json.BeginObject();
    json.Key("exchange");
    json.String(summary.m_strExchange);
    WriteList(json, "volume", summary.m_arrVolume);
    WriteList(json, "gainers", summary.m_arrGainers);
    WriteList(json, "losers", summary.m_arrLosers);
    json.Key("rows");
    json.BeginArray();
    for (const CSummaryRow& row : rows) {
        json.BeginArray();
        for (const CString& cell : row.m_strCells)
            json.String(cell);
        json.EndArray();
    }
    json.EndArray();
    json.EndObject();
    return json.Text();
}

std::string SummaryTable(const std::vector<CSummaryRow>& rows)
{
    // The headings come from kSummaryColumnHeadings, and each row's cells are added in the same
    // order.
    CTextTable table(std::vector<std::string>(kSummaryColumnHeadings.begin(), kSummaryColumnHeadings.end()));
    for (const CSummaryRow& row : rows) {
        std::vector<std::string> cells;
        for (const CString& cell : row.m_strCells)
            cells.push_back(cell.str());
        table.AddRow(std::move(cells));
    }
    return table.Render();
}

} // namespace

int RunSummaryCommand(const CCliCall& call)
{
    const bool json = call.line.Has("--json");
    CFetchOptions fetch;
    // A nonzero status from reading the fetch options is returned before the exchange words are
    // checked.
    if (const int status = fetch.Read(call))
        return status;
    if (call.line.m_words.empty())
        return call.UsageError("no exchange given");
    if (call.line.m_words.size() > 1)
        return call.UsageError("more than one exchange given");
    const std::string& exchange = call.line.m_words[0];
    // A negative kind means the word is none of the exchanges SummaryKindOf knows.
    const int kind = SummaryKindOf(exchange);
    if (kind < 0)
        return call.UsageError("EXCHANGE is one of NYSE, NASDAQ, AMEX; not " + exchange);

    CMessageLog messages;
    CTavrinDoc doc;
    CSummaryReader reader;
    std::unique_ptr<CRequest> request = MarketSummaryRequest(doc, kind);
    // The URL is copied now because request is moved into the queue below, and the messages after
    // the run still need it.
    const CString url = request->m_strURL;
    int unanswered = 0;
    {
        CFeedRun run(doc, &reader);
        run.Feed().QueueRequest(std::move(request));
        run.Feed().m_bSummaryPending = TRUE;
        unanswered = run.Finish(fetch.m_timeoutSeconds);
    }

    if (!reader.m_bArrived) {
        // Causes are tried in order: a request left unanswered within the timeout, then a failure
        // reported by an empty reply, else a reply came that held no summary page.
        if (unanswered > 0)
            std::fprintf(stderr, "tavrin-cli: no summary page arrived from %s within %g seconds\n", url.c_str(),
                         fetch.m_timeoutSeconds);
        else if (!reader.m_strFailure.IsEmpty())
            std::fprintf(stderr, "tavrin-cli: no summary page arrived from %s: %s\n", url.c_str(),
                         reader.m_strFailure.c_str());
        else
            std::fprintf(stderr, "tavrin-cli: the answer from %s is not a market summary page\n", url.c_str());
        return kExitFailed;
    }
    if (!reader.m_bNamed) {
        std::fprintf(stderr, "tavrin-cli: the summary page from %s names no exchange (NYSE, NASDAQ or AMEX)\n",
                     url.c_str());
        return kExitFailed;
    }

    // Only a page that named an exchange gets here, so the rows are built from a loaded summary.
    const std::vector<CSummaryRow> rows = SummaryRows(reader.m_summary);
    if (json)
        std::printf("%s\n", SummaryJson(reader.m_summary, rows).c_str());
    else
        std::fputs(SummaryTable(rows).c_str(), stdout);
    std::fflush(stdout);
    return kExitOk;
}
