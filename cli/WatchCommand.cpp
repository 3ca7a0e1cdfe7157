// watch: a live board of the portfolio's quotes in the terminal. It refreshes at start
// and then on the portfolio's own update schedule (the desktop's update window and
// countdown), through the same worker pool and reply path as refresh, keeping one feed
// for its whole run. When standard output is not a terminal it prints one table per
// refresh instead. It never saves the file.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <iterator>
#include <mutex>
#include <utility>

#include "cli/AlertReport.h"
#include "cli/CliCommand.h"
#include "cli/FeedRun.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "cli/TextTable.h"
#include "cli/ValueReport.h"
#include "cli/WatchAlerts.h"
#include "cli/WatchScreen.h"
#include "platform/Clock.h"
#include "platform/Utf8.h"
#include "platform/VersionInfo.h"
#include "quotes/UpdateSchedule.h"

namespace {

const char kKeysText[] = "r refresh  q quit";
// What the board draws before each row: the alert mark or blanks (kAlertMark, kNoMark).
const char kRowMark[] = "! ";
// RunBoard could not take the terminal.
constexpr int kNoTerminal = -1;

// How long the loop runs replies before it looks at the keys, the clock and the
// schedule again.
constexpr std::chrono::milliseconds kPollInterval(50);

// SIGINT (Ctrl+C), SIGTERM and SIGHUP end the watch the way q does, so the terminal is
// given back and the workers are joined. Installed before the screen opens, so that
// ncurses leaves these signals to us.
volatile std::sig_atomic_t s_bStopRequested = 0;

void OnStopSignal(int)
{
    s_bStopRequested = 1;
}

class CStopSignals {
public:
    CStopSignals()
    {
        s_bStopRequested = 0;
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &action, &m_previous[i]);
    }
    ~CStopSignals()
    {
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
    }
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    static bool Requested() { return s_bStopRequested != 0; }

private:
    static constexpr int kSignals[] = { SIGINT, SIGTERM, SIGHUP };
    struct sigaction m_previous[std::size(kSignals)] = {};
};

// Whether the portfolio updates itself at all: the desktop starts its update timer only
// with an update mode other than 0 and an opening time.
bool UpdatesScheduled(const CTavrinDoc& doc)
{
    return doc.m_nUpdateMode != 0 && !doc.m_strMarketOpen.IsEmpty();
}

// Whether the next automatic refresh is due: with tickers, inside the update window,
// once the countdown the update pane shows has run out. Never within the second of the
// last refresh, where the countdown is counted from the opening time instead.
bool UpdateDue(const CTavrinDoc& doc, std::time_t lastUpdate, std::time_t now)
{
    return UpdatesScheduled(doc) && !doc.m_arrTickers.empty() && now != lastUpdate && InUpdateWindow(doc, now) &&
           SecondsToNextUpdate(doc, lastUpdate, now) <= 0;
}

// Notes that the feed changed a row or finished a refresh, for the next redraw, and
// which tickers got quotes, for the price alerts.
class CChangeObserver final : public CQuoteFeedObserver, public CDocumentListener {
public:
    CChangeObserver(CTavrinDoc& doc, CWatchAlerts& alerts)
        : m_alerts(alerts)
        , m_listening(doc, *this)
    {
    }
    void OnTickerChanged(CStkTicker& ticker, ETickerChange what) override
    {
        if (what != ETickerChange::Quote)
            return;
        m_alerts.NoteQuoted(&ticker);
        m_bChanged = true;
    }
    void OnLastReply() override { m_bChanged = true; }
    bool TakeChanged() { return std::exchange(m_bChanged, false); }

private:
    CWatchAlerts& m_alerts;
    const CDocumentListening m_listening;
    bool m_bChanged = false;
};

// The status bar's two panes and the last message box text, for the board. Workers set
// the panes from their own threads, so everything is kept under a lock.
class CPaneTexts {
public:
    CPaneTexts()
        : m_previousStatus(SetStatusTextSink([this](const CString& text) { Set(m_strStatus, text); }))
        , m_previousUpdate(SetUpdateTextSink([this](const CString& text) { Set(m_strUpdate, text); }))
    {
    }
    ~CPaneTexts()
    {
        SetStatusTextSink(std::move(m_previousStatus));
        SetUpdateTextSink(std::move(m_previousUpdate));
    }
    CPaneTexts(const CPaneTexts&) = delete;
    CPaneTexts& operator=(const CPaneTexts&) = delete;

    void SetMessage(const CString& text) { Set(m_strMessage, text); }
    bool TakeChanged()
    {
        std::lock_guard lock(m_lock);
        return std::exchange(m_bChanged, false);
    }
    void Fill(CWatchBoard& board) const
    {
        std::lock_guard lock(m_lock);
        board.strMessage = m_strMessage;
        board.strStatus = m_strStatus;
        board.strUpdate = m_strUpdate;
    }

private:
    void Set(std::string& pane, const CString& text)
    {
        std::lock_guard lock(m_lock);
        pane = text.str();
        m_bChanged = true;
    }

    mutable std::mutex m_lock;
    std::string m_strMessage;
    std::string m_strStatus;
    std::string m_strUpdate;
    bool m_bChanged = false;
    StatusTextSink m_previousStatus;
    StatusTextSink m_previousUpdate;
};

// The board's table for a terminal `columns` wide: the first layout whose columns up to
// the time stamps fit beside the row marks, so the time column is never cut (at 80
// columns, one blank between columns and stamps without weekday and year).
std::string BoardTable(const CTavrinDoc& doc, int columns)
{
    const CQuoteLayout layouts[] = { { 2, CQuoteLayout::EStamp::Whole },
                                     { 1, CQuoteLayout::EStamp::Whole },
                                     { 1, CQuoteLayout::EStamp::Day },
                                     { 1, CQuoteLayout::EStamp::Time } };
    const std::string heading = "Last updated";
    std::string table;
    for (const CQuoteLayout& layout : layouts) {
        table = QuoteValueTable(doc, layout);
        // The headings are plain ASCII, so the heading's offset counts characters.
        const size_t start = table.substr(0, table.find('\n')).find(heading);
        size_t width = heading.size();
        for (const auto& ticker : doc.m_arrTickers)
            width = std::max(width, Utf8Length(StampText(ticker->m_strLastUpdated.str(), layout.stamp)));
        if (start != std::string::npos && std::size(kRowMark) - 1 + start + width <= static_cast<size_t>(columns))
            break;
    }
    return table;
}

// The board from the portfolio: the seven columns of refresh's table, each row in the
// colour of its row image and marked when its price band is reached (as `alerts`
// tests it).
CWatchBoard MakeBoard(const CTavrinDoc& doc, int imageBase, const std::string& title, const CPaneTexts& panes,
                      int columns)
{
    CWatchBoard board;
    board.strTitle = title;
    board.strKeys = kKeysText;
    const std::string table = BoardTable(doc, columns);
    std::vector<std::string> lines;
    for (size_t start = 0; start < table.size();) {
        const size_t end = table.find('\n', start);
        lines.push_back(table.substr(start, end - start));
        start = end == std::string::npos ? table.size() : end + 1;
    }
    if (!lines.empty())
        board.strHeading = lines.front();
    const std::vector<CReachedBand> reached = ReachedBands(doc);
    for (size_t i = 0; i < doc.m_arrTickers.size() && i + 1 < lines.size(); ++i) {
        const CStkTicker* ticker = doc.m_arrTickers[i].get();
        CWatchBoard::CRow row;
        row.strText = lines[i + 1];
        const int image = ticker->m_lvItem.iImage - imageBase;
        row.colour = image == 1   ? CWatchBoard::ERowColour::Loss
                     : image == 2 ? CWatchBoard::ERowColour::Gain
                                  : CWatchBoard::ERowColour::Plain;
        row.bAlert = std::any_of(reached.begin(), reached.end(),
                                 [ticker](const CReachedBand& entry) { return entry.pTicker == ticker; });
        board.rows.push_back(std::move(row));
    }
    // The total line of the value columns, when there are any.
    if (lines.size() > doc.m_arrTickers.size() + 1 && !lines[doc.m_arrTickers.size() + 1].empty())
        board.rows.push_back({ lines[doc.m_arrTickers.size() + 1], CWatchBoard::ERowColour::Plain, false });
    panes.Fill(board);
    return board;
}

// The end of a refresh: the terminal's bell when its quotes reach a price band, and the
// --on-alert command for each such ticker.
void AnnounceAlerts(const CTavrinDoc& doc, CWatchAlerts& alerts, const std::function<void()>& bell)
{
    if (!alerts.OnRefreshEnd(doc).empty() && bell)
        bell();
}

// The board in the terminal until q or a stop signal; kNoTerminal (with nothing drawn)
// when the terminal cannot be used.
int RunBoard(CTavrinDoc& doc, const std::string& path, const std::string& onAlert)
{
    CAppIdentity identity;
    ReadVersionInfo(identity);
    const std::string title = identity.m_strAppTitle.str() + " - " + path;

    CPaneTexts panes;
    // A message box would print over the board: its text shows on the board instead.
    CMessageBoxScope boxes([&panes](const CString& text, unsigned type) {
        panes.SetMessage(text);
        const unsigned buttons = type & 0xF;
        return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
    });
    CWatchScreen screen;
    std::string error;
    if (!screen.Open(error)) {
        std::fprintf(stderr, "tavrin-cli: %s; printing tables instead\n", error.c_str());
        return kNoTerminal;
    }
    CWatchAlerts alerts(onAlert, true);
    CChangeObserver observer(doc, alerts);
    CFeedRun run(doc, &observer, false);
    CQuoteFeed& feed = run.Feed();
    bool refreshing = false;
    const auto refresh = [&] {
        panes.SetMessage({});
        feed.BuildQuoteRequests();
        refreshing = true;
    };

    refresh();
    std::time_t lastTick = -1;
    bool redraw = true;
    while (!CStopSignals::Requested()) {
        run.RunReplies(kPollInterval);
        alerts.Reap();
        if (refreshing && feed.m_nOutstanding == 0) {
            refreshing = false;
            AnnounceAlerts(doc, alerts, [&screen] { screen.Beep(); });
            if (const std::string failure = alerts.TakeError(); !failure.empty())
                panes.SetMessage(failure);
        }
        for (EWatchKey key = screen.ReadKey(); key != EWatchKey::None; key = screen.ReadKey()) {
            if (key == EWatchKey::Quit)
                return kExitOk;
            // A refresh asked for while one runs would only ask for the same quotes twice.
            if (key == EWatchKey::Refresh && feed.m_nOutstanding == 0)
                refresh();
            redraw = true;
        }
        const std::time_t now = CurrentTime();
        if (feed.m_nOutstanding == 0 && UpdateDue(doc, feed.m_timeLastUpdate, now))
            refresh();
        if (now != lastTick) {
            lastTick = now;
            // The clock tick: while requests are outstanding the pane keeps the workers'
            // texts, and within the second of the last refresh (whose countdown is counted
            // from the opening time) the text it has.
            if (feed.m_nOutstanding == 0 && now != feed.m_timeLastUpdate)
                SetUpdateText("%s",
                              UpdatesScheduled(doc)
                                  ? ClockTickText(doc, doc.m_arrTickers.size(), feed.m_timeLastUpdate, now).c_str()
                                  : kUpdatesOffText);
            redraw = true;
        }
        const bool rowsChanged = observer.TakeChanged();
        const bool panesChanged = panes.TakeChanged();
        if (redraw || rowsChanged || panesChanged) {
            screen.Draw(MakeBoard(doc, feed.m_nImageBase, title, panes, screen.Columns()));
            redraw = false;
        }
    }
    return kExitOk;
}

// The quotes (and the bands reached) after a refresh, under the time it started.
bool PrintTables(const CTavrinDoc& doc, std::time_t refreshed)
{
    const std::tm local = LocalTime(refreshed);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string out = std::string(stamp) + "\n" + QuoteValueTable(doc);
    const std::vector<CReachedBand> reached = ReachedBands(doc);
    if (!reached.empty())
        out += "\nPrice alerts\n" + ReachedBandTable(reached);
    out += "\n";
    std::fputs(out.c_str(), stdout);
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

// One table per refresh on standard output; status texts and messages on standard
// error. Ends after the first when the portfolio never updates itself. On a terminal
// (one whose type is unknown) a reached band rings its bell.
int RunTables(CTavrinDoc& doc, const std::string& onAlert)
{
    CWatchAlerts alerts(onAlert, false);
    CChangeObserver observer(doc, alerts);
    CFeedRun run(doc, &observer);
    CQuoteFeed& feed = run.Feed();
    feed.BuildQuoteRequests();
    bool refreshing = true;
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    while (!CStopSignals::Requested()) {
        run.RunReplies(kPollInterval);
        alerts.Reap();
        if (refreshing && feed.m_nOutstanding == 0) {
            refreshing = false;
            if (!PrintTables(doc, feed.m_timeLastUpdate))
                return kExitFailed; // the reader has gone
            AnnounceAlerts(doc, alerts, [terminal] {
                if (terminal) {
                    std::fputs("\a", stdout);
                    std::fflush(stdout);
                }
            });
            if (const std::string failure = alerts.TakeError(); !failure.empty())
                std::fprintf(stderr, "tavrin-cli: %s\n", failure.c_str());
            if (!UpdatesScheduled(doc) || doc.m_arrTickers.empty()) {
                alerts.WaitForCommands();
                return kExitOk;
            }
        }
        if (!refreshing && UpdateDue(doc, feed.m_timeLastUpdate, CurrentTime())) {
            feed.BuildQuoteRequests();
            refreshing = true;
        }
    }
    return kExitOk;
}

} // namespace

int RunWatchCommand(const CCliCall& call)
{
    // The schedule decides when a refresh ends: watch takes --server but no --timeout.
    std::string path;
    if (const int status = call.OnlyFile(path))
        return status;
    CFetchOptions fetch;
    if (const int status = fetch.Read(call))
        return status;

    CMessageLog messages;
    CTavrinDoc doc;
    if (const int status = CPortfolioRunner(call, path).Read(doc))
        return status;
    const std::string* onAlert = call.line.Value("--on-alert");
    const std::string command = onAlert ? *onAlert : std::string();
    CStopSignals signals;
    if (isatty(STDOUT_FILENO)) {
        // A terminal whose type is unknown still gets the tables.
        if (const int status = RunBoard(doc, path, command); status != kNoTerminal)
            return status;
    }
    return RunTables(doc, command);
}
