// tavrin-cli watch: the board on a pseudo-terminal against the real tavrin-services and
// against a hand-written quote server, and the tables it prints into a pipe.

#include "tests/cli/CliFixture.h"

#include <QFile>

#include <csignal>
#include <regex>
#include <thread>

#include "tests/cli/PseudoTerminal.h"
#include "tests/cli/ServicesProcess.h"
#include "tests/support/PortfolioBuilder.h"
#include "tests/support/TestServer.h"

namespace {

using namespace std::chrono_literals;

// The board's terminal control sequences, looked for in the raw output of the pseudo-terminal to
// check that the screen and cursor are taken and given back.
const std::string kEnterAlternateScreen = "\x1b[?1049h";
const std::string kLeaveAlternateScreen = "\x1b[?1049l";
const std::string kHideCursor = "\x1b[?25l";
const std::string kShowCursor = "\x1b[?25h";
// Foreground colour numbers as ColourAt returns them: SGR code 31 gives 1 and 32 gives 2.
constexpr int kRed = 1;
constexpr int kGreen = 2;

// Quote rows whose change is -1 for symbols starting with LOSS and +1 for the others;
// each with high 3, low 1, last 2 and volume 7,000.
std::string RowsPage(const std::string& symbols)
{
    // Symbols arrive joined by '+', and each pass cuts one out and moves start past its '+'. For
    // "A+B" the passes yield "A" (plus 1) and then "B" (plus clipped to the size, 3); start then
    // becomes 4 and the loop ends. The <= keeps the last symbol, and an empty list still yields
    // one row with an empty symbol. Cells go symbol, two fillers, high, low, last, change, volume.
    std::string page = "<HTML><TABLE>";
    for (size_t start = 0; start <= symbols.size();) {
        const size_t plus = std::min(symbols.find('+', start), symbols.size());
        const std::string symbol = symbols.substr(start, plus - start);
        // rfind from position 0 can only match at the start, so this is a prefix test: LOSSY
        // counts as a loss as well.
        const std::string change = symbol.rfind("LOSS", 0) == 0 ? "-1" : "+1";
        page += "<TR><TD>" + symbol +
                "</TD><TD ALIGN=L>n</TD><TD ALIGN=R>t</TD><TD ALIGN=R>3</TD><TD ALIGN=R>1</TD>"
                "<TD ALIGN=R>2</TD><TD ALIGN=R><FONT COLOR=g>" +
                change + "</FONT></TD><TD ALIGN=R>7,000</TD></TR>";
        start = plus + 1;
    }
    return page + "</TABLE></HTML>";
}

// The column texts of a table row such as "IBM     73 7/16   -3/8 ...": cells are set
// apart by two blanks or more.
std::vector<std::string> Cells(const std::string& line)
{
    // Only a run of two blanks ends a cell, so "73 7/16" or "Last updated" stays one cell. For
    // "IBM     73 7/16" the first cut ends at 3, giving "IBM", and the next cell starts at the
    // first non-blank, 8. Trailing blanks end the loop without adding an empty cell, and an empty
    // line gives no cells.
    std::vector<std::string> cells;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find("  ", at);
        if (end == std::string::npos)
            end = line.size();
        cells.push_back(line.substr(at, end - at));
        at = line.find_first_not_of(' ', end);
        if (at == std::string::npos)
            break;
    }
    return cells;
}

std::string LineStarting(const std::string& text, const std::string& start)
{
    // The search includes the newline, so a match on the very first line of text is never found.
    // With no match the result is empty, and a last line without a newline runs to the end of the
    // text.
    const size_t at = text.find("\n" + start);
    return at == std::string::npos ? std::string() : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// The text colour in force at pos of a terminal's output: the foreground colour number
// (0 to 7) the SGR codes before it last set, or -1 for the terminal's own.
int ColourAt(const std::string& out, size_t pos)
{
    // Every escape sequence that starts before pos is replayed in order. One that is not digits
    // and semicolons ending in 'm', such as the alternate-screen codes, is skipped. The appended
    // semicolon lets the final code be read like the others. A reset (empty, 0 or 39) returns the
    // colour to -1, a two-digit code from 30 to 37 sets it, and every other code, bold or
    // background included, leaves it as it was.
    int colour = -1;
    for (size_t at = out.find("\x1b["); at < pos; at = out.find("\x1b[", at + 1)) {
        const size_t end = out.find_first_not_of("0123456789;", at + 2);
        if (end == std::string::npos || out[end] != 'm')
            continue;
        const std::string codes = out.substr(at + 2, end - at - 2) + ";";
        for (size_t start = 0, semicolon; (semicolon = codes.find(';', start)) != std::string::npos;
             start = semicolon + 1) {
            const std::string code = codes.substr(start, semicolon - start);
            if (code.empty() || code == "0" || code == "39")
                colour = -1;
            else if (code.size() == 2 && code[0] == '3' && code[1] <= '7')
                colour = code[1] - '0';
        }
    }
    return colour;
}

// Whether the output draws symbol in the colour at least once.
bool DrawnIn(const std::string& out, int colour, const std::string& symbol)
{
    // Each occurrence is checked, because a symbol can also appear in places drawn in other
    // colours.
    for (size_t at = out.find(symbol); at != std::string::npos; at = out.find(symbol, at + 1))
        if (ColourAt(out, at) == colour)
            return true;
    return false;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // Searching again from at + 1 counts overlapping occurrences as well.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class WatchCommandTest : public CliTest {
protected:
    std::vector<std::string> WatchArgs(const QString& path, const QStringList& servers) const
    {
        // The arguments are built as std::string because the pseudo-terminal takes them in that
        // form.
        std::vector<std::string> args { "watch", path.toStdString() };
        for (const QString& arg : servers)
            args.push_back(arg.toStdString());
        return args;
    }

    // The terminal as the board leaves it: the alternate screen left and the cursor
    // shown after they were taken, and the line modes as they were.
    static void ExpectRestored(const CPseudoTerminal& terminal)
    {
        const std::string& out = terminal.Output();
        // rfind compares the last entry with the last exit, so taking the screen again after
        // leaving it would fail the ordering checks.
        ASSERT_NE(out.rfind(kEnterAlternateScreen), std::string::npos) << "the board took the alternate screen";
        ASSERT_NE(out.rfind(kLeaveAlternateScreen), std::string::npos) << "the alternate screen is left";
        EXPECT_GT(out.rfind(kLeaveAlternateScreen), out.rfind(kEnterAlternateScreen));
        ASSERT_NE(out.rfind(kHideCursor), std::string::npos);
        ASSERT_NE(out.rfind(kShowCursor), std::string::npos) << "the cursor is shown again";
        EXPECT_GT(out.rfind(kShowCursor), out.rfind(kHideCursor));
        const termios before = terminal.ModesAtStart();
        const termios after = terminal.Modes();
        EXPECT_EQ(after.c_lflag, before.c_lflag) << "echo and line editing are back";
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
    }
};

} // namespace

TEST_F(WatchCommandTest, BoardShowsTheQuotesOfRealServicesAndQOrCtrlCEndItWithTheTerminalRestored)
{
    CServicesProcess services;
    ASSERT_TRUE(services.Ready());
    ASSERT_EQ(Run({ "new", Path("p.tvn"), "IBM", "GE", "MSFT", "INDU" }).status, 0);
    // The file is read before the refresh, so the final comparison covers the refresh as well as
    // both watch runs.
    const std::string stored = Read(Path("p.tvn"));
    // The services' market stands still, so refresh gets the quotes the board must show.
    const CRun refreshed = Run(QStringList { "refresh", Path("p.tvn") } + services.Servers());
    ASSERT_EQ(refreshed.status, 0) << refreshed.err;
    // The IBM line of refresh's table gives the symbol, then last, change, volume, high and low in
    // the board's heading order. The board must show columns 1 to 5 somewhere in its output.
    const std::vector<std::string> ibm = Cells(LineStarting(refreshed.out, "IBM "));
    ASSERT_GE(ibm.size(), 6u) << refreshed.out;

    // The same board is run twice, ended once by the q key and once by the Ctrl+C byte typed into
    // the terminal. Each run must exit 0 and restore the terminal.
    for (const char* quit : { "q", "\x03" }) {
        SCOPED_TRACE(quit[0] == 'q' ? "q" : "Ctrl+C");
        // A terminal of 30 rows and 120 columns.
        CPseudoTerminal terminal(TAVRIN_CLI, WatchArgs(Path("p.tvn"), services.Servers()), 30, 120);
        ASSERT_TRUE(terminal.Started());
        // The update pane counts down once every request is answered.
        ASSERT_NE(terminal.WaitForText("Next Update in", 0, 30s), std::string::npos) << terminal.Output();
        const std::string& out = terminal.Output();
        EXPECT_NE(out.find("Tavrin 1.2 - "), std::string::npos) << out;
        for (const char* heading : { "Symbol", "Last", "Change", "Volume", "High", "Low", "Last updated" })
            EXPECT_NE(out.find(heading), std::string::npos) << heading;
        for (const char* symbol : { "IBM", "GE", "MSFT", "INDU" })
            EXPECT_NE(out.find(symbol), std::string::npos) << symbol;
        for (size_t column = 1; column <= 5; ++column)
            EXPECT_NE(out.find(ibm[column]), std::string::npos) << "IBM's " << ibm[column];

        terminal.Type(quit);
        EXPECT_EQ(terminal.WaitForExit(10s), 0) << terminal.Output();
        ExpectRestored(terminal);
    }
    EXPECT_EQ(Read(Path("p.tvn")), stored) << "watch never saves the portfolio";
}

TEST_F(WatchCommandTest, RowsTakeTheDesktopColoursBandsAreMarkedRRefreshesAndAResizeRedraws)
{
    CTestServer server;
    // The server answers every request with RowsPage rows for the symbols in its target, so any
    // symbol gets a last price of 2 and a change decided by its name.
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(RowsPage(SymbolsOf(request.target)), "text/html");
    });
    server.Start();
    {
        CTavrinDoc doc;
        for (const char* symbol : { "GAINER", "LOSSMAKER", "BANDED" })
            doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(symbol));
        doc.m_arrTickers[2]->m_strHighTarget = "2"; // the last price, 2, reaches it
        Save("p.tvn", doc);
    }
    CPseudoTerminal terminal(
        TAVRIN_CLI,
        WatchArgs(Path("p.tvn"), { "--server", "Server1=" + QString::fromStdString(server.Address().str()) }), 24, 100);
    ASSERT_TRUE(terminal.Started());
    // Offset 0 searches the whole output from its start.
    ASSERT_NE(terminal.WaitForText("Next Update in", 0, 30s), std::string::npos) << terminal.Output();
    // All three symbols go in a single request.
    EXPECT_EQ(server.RequestCount(), 1u) << "one refresh at start";

    const std::string& out = terminal.Output();
    // By the prefix rule in RowsPage, GAINER's change is +1 and LOSSMAKER's is -1.
    EXPECT_TRUE(DrawnIn(out, kRed, "LOSSMAKER")) << "a loss is drawn in red";
    EXPECT_TRUE(DrawnIn(out, kGreen, "GAINER")) << "a gain is drawn in green";
    EXPECT_FALSE(DrawnIn(out, kGreen, "LOSSMAKER"));
    EXPECT_FALSE(DrawnIn(out, kRed, "GAINER"));
    // "! " before the symbol marks BANDED's row, whose last price meets its high target.
    EXPECT_NE(out.find("! BANDED"), std::string::npos) << "the reached band is marked";
    EXPECT_EQ(out.find("! GAINER"), std::string::npos);

    terminal.Type("r");
    EXPECT_TRUE(server.WaitForRequests(2, 30s)) << "r refreshes now";
    // Exactly two requests: the key caused one, and nothing else caused another.
    EXPECT_EQ(server.RequestCount(), 2u) << "one refresh for one key";

    // The output length before the resize is the offset from which the redraw is searched, so
    // symbols drawn earlier do not count.
    const size_t beforeResize = terminal.Output().size();
    // 40 rows and 120 columns.
    terminal.Resize(40, 120);
    for (const char* symbol : { "GAINER", "LOSSMAKER", "BANDED" })
        EXPECT_NE(terminal.WaitForText(symbol, beforeResize, 10s), std::string::npos) << symbol << " drawn again";

    terminal.Type("q");
    EXPECT_EQ(terminal.WaitForExit(10s), 0);
    ExpectRestored(terminal);
}

TEST_F(WatchCommandTest, AnUnknownTerminalGetsPlainTablesWithTheReason)
{
    ASSERT_EQ(Run({ "new", Path("p.tvn") }).status, 0);
    // The last argument sets the child's TERM to a name the watch cannot use, as the message
    // checked below shows.
    CPseudoTerminal terminal(TAVRIN_CLI, { "watch", Path("p.tvn").toStdString() }, 24, 80, "no-such-terminal");
    ASSERT_TRUE(terminal.Started());
    // The portfolio is empty: one table, and the watch ends.
    EXPECT_EQ(terminal.WaitForExit(10s), 0) << terminal.Output();
    const std::string& out = terminal.Output();
    EXPECT_NE(out.find("cannot use the terminal (TERM=no-such-terminal); printing tables instead"), std::string::npos)
        << out;
    EXPECT_NE(out.find("Symbol"), std::string::npos) << out;
    // The fallback prints plain tables and never takes the alternate screen.
    EXPECT_EQ(out.find(kEnterAlternateScreen), std::string::npos) << out;
}

namespace {

// Quote rows as wide as real ones: every symbol at 123.9375, up 12.9375, on a volume
// of 123,456,789.
std::string WideRowsPage(const std::string& symbols)
{
    // The symbols are split on '+' as in RowsPage. The cells go symbol, two fillers, high, low,
    // last, change, volume, and every figure is wider than in RowsPage.
    std::string page = "<HTML><TABLE>";
    for (size_t start = 0; start <= symbols.size();) {
        const size_t plus = std::min(symbols.find('+', start), symbols.size());
        page +=
            "<TR><TD>" + symbols.substr(start, plus - start) +
            "</TD><TD ALIGN=L>n</TD><TD ALIGN=R>t</TD><TD ALIGN=R>124.9375</TD><TD ALIGN=R>110.9375</TD>"
            "<TD ALIGN=R>123.9375</TD><TD ALIGN=R><FONT COLOR=g>+12.9375</FONT></TD><TD ALIGN=R>123,456,789</TD></TR>";
        start = plus + 1;
    }
    return page + "</TABLE></HTML>";
}

// A quote server of wide rows, a portfolio in which BANDED's high target 2 is reached
// and GAINER has no band, and automatic updates off.
class WatchAlertTest : public WatchCommandTest {
protected:
    void SetUp() override
    {
        // The base fixture's SetUp runs first, before the server and the portfolio set up here.
        WatchCommandTest::SetUp();
        m_server.Answer([](const httplib::Request& request, httplib::Response& response) {
            response.set_content(WideRowsPage(SymbolsOf(request.target)), "text/html");
        });
        m_server.Start();
        CTavrinDoc doc;
        for (const char* symbol : { "GAINER", "BANDED" })
            doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(symbol));
        // BANDED, at index 1, has a high target of 2, which 123.9375 exceeds; GAINER has none.
        doc.m_arrTickers[1]->m_strHighTarget = "2";
        doc.m_nUpdateMode = 0;
        Save("p.tvn", doc);
    }
    std::vector<std::string> Args(const std::string& onAlert) const
    {
        // --on-alert gives the command to run when a band is reached, and --server points Server1
        // at the test server.
        return WatchArgs(Path("p.tvn"), { "--on-alert", QString::fromStdString(onAlert), "--server",
                                          "Server1=" + QString::fromStdString(m_server.Address().str()) });
    }
    // The command writes its environment's values, one line a run, to hook.txt.
    std::string Recorder() const
    {
        // The values come from the environment, never spliced into the command text. printf's \n
        // is written with a doubled backslash so the shell receives \n. Each run appends one line
        // to the hook.txt path, which is single-quoted.
        return "printf '%s|%s|%s|%s\\n' \"$TAVRIN_SYMBOL\" \"$TAVRIN_PRICE\" \"$TAVRIN_BAND\" \"$TAVRIN_TARGET\" >> '" +
               Path("hook.txt").toStdString() + "'";
    }
    // Waits until the hook has written lines lines.
    std::string HookLines(size_t lines) const
    {
        std::string text;
        // Polls every 20 ms for up to 10 seconds. On timeout the shorter text is returned, so the
        // failing expectation prints what did arrive.
        for (auto limit = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < limit;
             std::this_thread::sleep_for(20ms)) {
            text = Read(Path("hook.txt"));
            if (Count(text, "\n") >= lines)
                break;
        }
        return text;
    }

    CTestServer m_server;
};

} // namespace

TEST_F(WatchAlertTest, OnTheBoardAReachedBandRingsTheBellAndRunsTheCommandAtEachRefresh)
{
    CPseudoTerminal terminal(TAVRIN_CLI, Args(Recorder()), 24, 80);
    ASSERT_TRUE(terminal.Started());
    // The board's status line when updates are off, waited for before the hook file is read.
    ASSERT_NE(terminal.WaitForText("Updates are off.", 0, 30s), std::string::npos) << terminal.Output();
    // The fields are symbol, price, band and target, and the price is the wide page's last,
    // 123.9375.
    EXPECT_EQ(HookLines(1), "BANDED|123.9375|high|2\n") << "once, for the ticker whose band is reached";
    EXPECT_NE(terminal.Output().find('\a'), std::string::npos) << "the bell rang";

    // Every refresh whose quotes reach the band announces it again.
    terminal.Type("r");
    EXPECT_EQ(HookLines(2), "BANDED|123.9375|high|2\nBANDED|123.9375|high|2\n");

    // At 80 columns the time column is whole: each quote's time of day shows complete.
    const std::regex stamp("GAINER .* [0-9]{2}:[0-9]{2}:[0-9]{2}");
    // In an ECMAScript regex '.' stops at a newline, so the time must appear on the same line as
    // GAINER.
    EXPECT_TRUE(std::regex_search(terminal.Output(), stamp)) << terminal.Output();

    terminal.Type("q");
    EXPECT_EQ(terminal.WaitForExit(10s), 0);
    ExpectRestored(terminal);
}

TEST_F(WatchAlertTest, PipedTheCommandRunsWithoutBellAndItsOutputStaysOutOfTheTables)
{
    // Started through QProcess, the watch writes into pipes rather than a terminal, so it prints
    // tables.
    QProcess watch;
    QStringList args;
    // A command slower than the watch's one refresh: the watch ends only once it has.
    for (const std::string& arg : Args("sleep 1; echo \"hook $TAVRIN_SYMBOL at $TAVRIN_PRICE\"; " + Recorder()))
        args << QString::fromStdString(arg);
    // The command also echoes to its own output; the checks below find that text in the watch's
    // stderr, not among the tables.
    watch.start(TAVRIN_CLI, args);
    ASSERT_TRUE(watch.waitForFinished(30000));
    EXPECT_EQ(watch.exitCode(), 0);
    const std::string out = watch.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("Price alerts"), std::string::npos) << out;
    EXPECT_EQ(out.find("hook"), std::string::npos) << "the tables stay as they are";
    EXPECT_EQ(out.find('\a'), std::string::npos) << "no bell into a pipe";
    const std::string err = watch.readAllStandardError().toStdString();
    EXPECT_NE(err.find("hook BANDED at 123.9375"), std::string::npos) << err;
    // Read once without polling, because the watch has already exited and the command has already
    // finished.
    EXPECT_EQ(Read(Path("hook.txt")), "BANDED|123.9375|high|2\n");
}

TEST_F(WatchAlertTest, ASymbolIsNeverRunAsACommand)
{
    // A symbol made of shell syntax: had it been put into the command line, the shell
    // would create the file.
    const std::string trap = Path("trap").toStdString();
    {
        CTavrinDoc doc;
        // The symbol holds a semicolon followed by a touch command on the trap path.
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(("X;touch " + trap).c_str()));
        doc.m_arrTickers[0]->m_strHighTarget = "2";
        doc.m_nUpdateMode = 0;
        Save("p.tvn", doc);
    }
    // The request carries the symbol percent-encoded; this server answers with it as typed.
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        // get_param_value decodes the percent-encoded symbols parameter, so the page carries the
        // symbol exactly as typed, with a last price of 2.
        response.set_content(QuotePage(request.get_param_value("symbols"), "2"), "text/html");
    });
    server.Start();
    QProcess watch;
    watch.start(TAVRIN_CLI, { "watch", Path("p.tvn"), "--on-alert", QString::fromStdString(Recorder()), "--server",
                              "Server1=" + QString::fromStdString(server.Address().str()) });
    ASSERT_TRUE(watch.waitForFinished(30000));
    EXPECT_EQ(watch.exitCode(), 0) << watch.readAllStandardError().toStdString();
    // The hook receives the whole symbol, semicolon included, as the value of TAVRIN_SYMBOL.
    EXPECT_EQ(HookLines(1), "X;touch " + trap + "|2|high|2\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(trap)));
}

TEST_F(WatchCommandTest, PipedItPrintsOneTablePerRefreshAndEndsAfterOneWhenUpdatesAreOff)
{
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(RowsPage(SymbolsOf(request.target)), "text/html");
    });
    server.Start();
    // Each case names how the portfolio's updates are set and whether the watch stops by itself or
    // must be sent SIGTERM.
    const struct {
        const char* name;
        std::int32_t updateMode;
        std::int32_t intervalMs;
        size_t tables; // read before it is stopped, or all it prints
        bool endsByItself;
    } cases[] = {
        { "updates off", 0, 900000, 1, true },
        { "every second", 1, 1000, 3, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTavrinDoc doc;
        for (const char* symbol : { "GAINER", "LOSSMAKER" })
            doc.m_arrTickers.push_back(std::make_unique<CStkTicker>(symbol));
        // Mode 0 turns updates off; mode 1 refreshes every intervalMs milliseconds, here 1000.
        doc.m_nUpdateMode = c.updateMode;
        doc.m_nUpdateInterval = c.intervalMs;
        const QString path = Save("p.tvn", doc);
        const std::string stored = Read(path);
        // Both cases share the server, so requests are counted from the start of this case.
        const size_t requestsBefore = server.RequestCount();

        QProcess watch;
        watch.start(TAVRIN_CLI,
                    { "watch", path, "--server", "Server1=" + QString::fromStdString(server.Address().str()) });
        ASSERT_TRUE(watch.waitForStarted(10000));
        std::string out;
        const auto limit = std::chrono::steady_clock::now() + 30s;
        // Reads in waits of up to one second until enough tables have appeared or 30 seconds pass.
        // A table is counted by its heading line with a newline before it.
        while (Count(out, "\nSymbol ") < c.tables && std::chrono::steady_clock::now() < limit) {
            watch.waitForReadyRead(1000);
            out += watch.readAllStandardOutput().toStdString();
        }
        // On Unix QProcess::terminate sends SIGTERM.
        if (!c.endsByItself)
            watch.terminate();
        // A watch that has already ended is not waited for again.
        ASSERT_TRUE(watch.state() == QProcess::NotRunning || watch.waitForFinished(10000))
            << "it ends " << (c.endsByItself ? "by itself" : "on SIGTERM");
        out += watch.readAllStandardOutput().toStdString();
        // NormalExit with code 0 after SIGTERM means the watch handles the signal and leaves
        // normally.
        EXPECT_EQ(watch.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(watch.exitCode(), 0) << watch.readAllStandardError().toStdString();

        if (c.endsByItself)
            EXPECT_EQ(Count(out, "\nSymbol "), c.tables) << out;
        else
            EXPECT_GE(Count(out, "\nSymbol "), c.tables) << out;
        // One table per refresh; a refresh may still have been on its way when it was stopped.
        const size_t requests = server.RequestCount() - requestsBefore;
        // There are at least as many requests as tables; a stopped watch may have sent one more
        // request without printing its table.
        EXPECT_GE(requests, Count(out, "\nSymbol "));
        EXPECT_LE(requests, Count(out, "\nSymbol ") + (c.endsByItself ? 0 : 1));
        const std::vector<std::string> gainer = Cells(LineStarting(out, "GAINER "));
        // The min keeps the slice inside a short row, so a missing cell fails the comparison
        // instead of reading past the end. The six cells are symbol, last, change, volume, high
        // and low.
        EXPECT_EQ(std::vector<std::string>(gainer.begin(), gainer.begin() + std::min<size_t>(gainer.size(), 6)),
                  (std::vector<std::string> { "GAINER", "2", "+1", "7,000", "3", "1" }))
            << out;
        EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no terminal codes in a pipe";
        EXPECT_EQ(Read(path), stored) << "watch never saves the portfolio";
    }
}

// Symbols from a hostile file reach a pipe escaped, as in every table, and a NUL in
// one cuts nothing.
TEST_F(WatchCommandTest, PipedTablesShowControlCharactersEscaped)
{
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(RowsPage(SymbolsOf(request.target)), "text/html");
    });
    server.Start();
    CTavrinDoc doc;
    for (const std::string& symbol :
         { std::string("GAINER"), std::string("A\0B", 3), std::string("EVIL\x1b]0;PWNED\x07") }) {
        // Each ticker is made with a placeholder and then given its symbol from a std::string.
        // That is how "A\0B" keeps all three of its bytes.
        doc.m_arrTickers.push_back(std::make_unique<CStkTicker>("x"));
        doc.m_arrTickers.back()->m_strSymbol = CString(symbol);
    }
    doc.m_nUpdateMode = 0; // one table, then it ends
    const QString path = Save("p.tvn", doc);

    QProcess watch;
    watch.start(TAVRIN_CLI, { "watch", path, "--server", "Server1=" + QString::fromStdString(server.Address().str()) });
    ASSERT_TRUE(watch.waitForFinished(30000));
    const std::string out = watch.readAllStandardOutput().toStdString();
    EXPECT_EQ(watch.exitCode(), 0) << watch.readAllStandardError().toStdString();
    // The character set is built with an explicit length of 3 so that NUL is one of the characters
    // searched for.
    EXPECT_EQ(out.find_first_of(std::string("\x1b\x07\0", 3)), std::string::npos) << out;
    // Each control byte appears as a backslash, an x and two hex digits, and the text after the
    // NUL is still present.
    EXPECT_NE(out.find("\nA\\x00B "), std::string::npos) << out;
    EXPECT_NE(out.find("\nEVIL\\x1b]0;PWNED\\x07 "), std::string::npos) << out;
    // GAINER's row keeps its last price of 2 beside the odd symbols.
    EXPECT_EQ(Cells(LineStarting(out, "GAINER ")).at(1), "2") << out;
}

TEST_F(WatchCommandTest, BadCommandLinesAreUsageErrors)
{
    // No file, two files, and the options --timeout, --save and a Server9 server name are each
    // rejected with status 2 and the watch usage line on stderr.
    for (const QStringList& args : std::vector<QStringList> { { "watch" },
                                                              { "watch", "a.tvn", "b.tvn" },
                                                              { "watch", "a.tvn", "--timeout", "5" },
                                                              { "watch", "a.tvn", "--save" },
                                                              { "watch", "a.tvn", "--server", "Server9=1.2.3.4" } }) {
        const CRun run = Run(args);
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        EXPECT_NE(run.err.find("usage: tavrin-cli watch FILE"), std::string::npos) << run.err;
    }
    // A well-formed command on a missing file fails with status 1 instead.
    EXPECT_EQ(Run({ "watch", Path("absent.tvn") }).status, 1);
}

// A portfolio holding shares gets the value columns and a total line: 10 GAINER bought
// for $10.00 are worth 10 × 2 = 20 at the quote's last price, up 10 × 1 today.
TEST_F(WatchCommandTest, PipedTablesShowTheValueOfTheSharesHeld)
{
    CTestServer server;
    server.Answer([](const httplib::Request& request, httplib::Response& response) {
        response.set_content(RowsPage(SymbolsOf(request.target)), "text/html");
    });
    server.Start();
    CTavrinDoc doc;
    // The trade buys 10 GAINER at a price of 1 for $10.00. LOSSY has no trades. From RowsPage,
    // GAINER's last price is 2 and its change is +1.
    CPortfolioBuilder(doc).Ticker("GAINER").Trade({ "01/02/98", kBuy, "1", "10", "", "$10.00" }).Ticker("LOSSY");
    doc.m_nUpdateMode = 0; // one table, then it ends
    const QString path = Save("p.tvn", doc);

    QProcess watch;
    watch.start(TAVRIN_CLI, { "watch", path, "--server", "Server1=" + QString::fromStdString(server.Address().str()) });
    ASSERT_TRUE(watch.waitForFinished(30000));
    const std::string out = watch.readAllStandardOutput().toStdString();
    ASSERT_EQ(watch.exitCode(), 0) << watch.readAllStandardError().toStdString();
    const std::vector<std::string> headings = Cells(LineStarting(out, "Symbol "));
    // Eleven headings: Symbol, Last, Change, Volume, High and Low at 0 to 5, Last updated at 6,
    // then the four value columns.
    ASSERT_EQ(headings.size(), 11u) << out;
    EXPECT_EQ(std::vector<std::string>(headings.begin() + 6, headings.end()),
              (std::vector<std::string> { "Last updated", "Shares", "Value", "Day change", "Gain" }));
    const std::vector<std::string> row = Cells(LineStarting(out, "GAINER "));
    ASSERT_EQ(row.size(), 11u) << out;
    // Cells 7 to 10 are 10 shares, a value of 10 × 2 = $20.00, a day change of 10 × 1 = $10.00 and
    // a gain of 20 − 10 = $10.00.
    EXPECT_EQ(std::vector<std::string>(row.begin() + 7, row.end()),
              (std::vector<std::string> { "10", "$20.00", "$10.00", "$10.00" }));
    EXPECT_EQ(Cells(LineStarting(out, "LOSSY ")).size(), 7u) << "no shares, no value";
    // The total line has only its label and the three money columns.
    EXPECT_EQ(Cells(LineStarting(out, "Total ")), (std::vector<std::string> { "Total", "$20.00", "$10.00", "$10.00" }));
}
