/*
 * Parses a command's arguments against that command's option table and holds the table of every
 * command the CLI knows. Parse splits the arguments into plain words and options, and records each
 * option in order through CCommandLine::Add. Has, Value and Values then query those recorded
 * pairs, so Parse must run before a command reads them. UsageError and OnlyFile give commands one
 * way to refuse bad input with the usage line. CliCommands builds the command table once, and
 * FindCliCommand looks commands up in it by name.
 */
#include "cli/CliCommand.h"

#include <cstdio>

namespace {

// Every command answers --help (or -h) with its usage.
const CCliOption kHelpOption { "--help", nullptr, nullptr };

} // namespace

// True whenever the option was given at least once, whatever its value; "--json" alone records an
// empty value and still counts.
bool CCommandLine::Has(const char* option) const
{
    for (const auto& [name, value] : m_given)
        if (name == option)
            return true;
    return false;
}

// The last occurrence wins: "--dir a --dir b" yields "b". The pointer points into the recorded
// pairs and is null when the option never appeared.
const std::string* CCommandLine::Value(const char* option) const
{
    const std::string* last = nullptr;
    for (const auto& [name, value] : m_given)
        if (name == option)
            last = &value;
    return last;
}

// Every value in the order given, with duplicates kept, which is how a repeated option such as
// --server reaches its command.
std::vector<std::string> CCommandLine::Values(const char* option) const
{
    std::vector<std::string> values;
    for (const auto& [name, value] : m_given)
        if (name == option)
            values.push_back(value);
    return values;
}

// Writes the message and the command's usage as two lines on standard error; callers return the
// result directly as their exit status.
int CCliCall::UsageError(const std::string& text) const
{
    std::fprintf(stderr, "tavrin-cli: %s\nusage: tavrin-cli %s\n", text.c_str(), command.usage);
    return kExitUsage;
}

// On either refusal path stays untouched; exactly one word is accepted as the file.
int CCliCall::OnlyFile(std::string& path) const
{
    if (line.m_words.empty())
        return UsageError("no file given");
    if (line.m_words.size() > 1)
        return UsageError("more than one file given");
    path = line.m_words[0];
    return kExitOk;
}

// Matches exact spellings only: "-h" is the one short form, and it resolves to the shared help
// entry.
const CCliOption* CCliCommand::FindOption(const std::string& given) const
{
    if (given == kHelpOption.name || given == "-h")
        return &kHelpOption;
    for (const CCliOption& option : options)
        if (given == option.name)
            return &option;
    return nullptr;
}

// Walks the arguments once, keeping plain words in order in m_words and appending options as they
// come, and stops at the first refusal with the usage status. It checks no word counts; each
// command does that itself.
int CCliCommand::Parse(const CommandArgs& args, CCommandLine& line) const
{
    // The call carries an empty command line; it exists only so UsageError can print this
    // command's usage.
    const CCliCall call { *this, {} };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and any argument not starting with '-' is a word. "-5" is treated as an
        // option and refused as unknown, so a word starting with '-' must follow "--".
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.m_words.push_back(arg);
            continue;
        }
        // Every argument after "--" is a word, even one such as "--json".
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" gives the value in the same word.
        const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string given = arg.substr(0, equals);
        const CCliOption* option = FindOption(given);
        if (!option)
            return call.UsageError("unknown option " + arg);
        std::string value;
        // Flag options refuse an attached value: "--json=1" is a usage error.
        if (!option->value) {
            if (equals != std::string::npos)
                return call.UsageError(given + " takes no value");
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (++i < args.size()) {
            value = args[i];
        } else {
            // An option's own missing text is preferred; otherwise the message is built from the
            // name and the value's placeholder.
            return call.UsageError(option->missing ? option->missing : given + " needs " + option->value);
        }
        // The pair is stored under the table's spelling, so "-h" is recorded as "--help" and
        // lookups by option name match either form.
        line.Add(option->name, std::move(value));
    }
    return kExitOk;
}

// Shared entries that several commands list; --server is read with Values, so it may repeat.
const CCliOption kTimeoutOption { "--timeout", "SECONDS", "--timeout needs a number of seconds" };
const CCliOption kServerOption { "--server", "ENTRY=ADDRESS", "--server needs ENTRY=ADDRESS" };

const std::vector<CCliCommand>& CliCommands()
{
    // One static entry shared by every command that offers --json.
    static const CCliOption json { "--json", nullptr, nullptr };
    // A function-local static, built on the first call and returned by reference from then on.
    // Each entry lists, in order, the name, the usage line, the help text, the options, whether
    // the command saves, what its words are, the function that runs it and, for options only, an
    // extra help printer. A command's options are parsed only against its own list, so "--json" is
    // unknown to commands that omit it.
    static const std::vector<CCliCommand> commands = {
        { "show",
          "show FILE [--json]",
          "Open a portfolio as the desktop program's File Open does and print it\n"
          "      (a table, or with --json every stored member as one JSON object).",
          { json },
          ECliSaves::Never,
          ECliWords::Portfolio,
          RunShowCommand },
        { "new",
          "new FILE [--force] [SYMBOL...]",
          "Write a new portfolio with the initial settings and the given symbols\n"
          "      (upper-cased; the ten standard index symbols are marked as indexes). A file\n"
          "      that exists already is left alone unless --force is given.",
          { { "--force", nullptr, nullptr } },
          ECliSaves::Yes,
          ECliWords::Portfolio,
          RunNewCommand },
        { "add",
          "add FILE SYMBOL... [--fund | --index]",
          "Add tickers at the end of the portfolio as the window's Insert does (upper-cased\n"
          "      when the portfolio upper-cases symbols; a standard index symbol becomes an\n"
          "      index) and save; --fund adds mutual funds, --index indexes. A symbol the\n"
          "      portfolio lists already is not added again.",
          { { "--fund", nullptr, nullptr }, { "--index", nullptr, nullptr } },
          ECliSaves::Yes,
          ECliWords::Portfolio,
          RunAddCommand },
        { "remove",
          "remove FILE SYMBOL...",
          "Remove the tickers the symbols name, with their trades, as the window's Delete does,\n"
          "      and save. A symbol the portfolio does not hold refuses the whole command.",
          {},
          ECliSaves::Yes,
          ECliWords::Portfolio,
          RunRemoveCommand },
        { "import",
          "import FILE CSV",
          "Import a CSV file, its kind told by its header: symbol[,kind] adds tickers (kind\n"
          "      stock, fund or index); symbol,date,side,shares,price,commission records trades\n"
          "      in file order as trade does (date YYYY-MM-DD or MM/DD/YY, side buy or sell,\n"
          "      commission may be empty). Every refused line is named (line 1 is the header)\n"
          "      and nothing is imported when any line is refused.",
          {},
          ECliSaves::Yes,
          ECliWords::Files,
          RunImportCommand },
        { "resave",
          "resave IN OUT",
          "Open IN and save it to OUT in the current file layout.",
          {},
          ECliSaves::Yes,
          ECliWords::Files,
          RunResaveCommand },
        { "summary",
          "summary EXCHANGE [--json] [--timeout SECONDS] [--server ENTRY=ADDRESS]...",
          "Fetch the market summary of NYSE, NASDAQ or AMEX (any case) from the summary server\n"
          "      (Server0) and print its report: the volume leaders, percentage gainers and\n"
          "      percentage losers, or with --json the three lists and the report's rows.",
          { json, kTimeoutOption, kServerOption },
          ECliSaves::Never,
          ECliWords::Exchange,
          RunSummaryCommand },
        { "charts",
          "charts FILE [SYMBOL...] [--compare] [--technical] [--dir DIR] [--timeout SECONDS] "
          "[--server ENTRY=ADDRESS]...",
          "Fetch charts into the chart folder (--dir DIR for this run) and print each file written.\n"
          "      Without symbols: every record's price chart (Refresh Graphs), or with --technical\n"
          "      every record's technical chart. With symbols, as if those rows were selected:\n"
          "      their price charts, with --compare comparison charts of six rows each, with\n"
          "      --technical their technical charts.",
          { { "--compare", nullptr, nullptr },
            { "--technical", nullptr, nullptr },
            { "--dir", "DIR", "--dir needs a folder", true },
            kTimeoutOption,
            kServerOption },
          ECliSaves::Never,
          ECliWords::Portfolio,
          RunChartsCommand },
        { "trades",
          "trades FILE [SYMBOL...] [--json | --csv]",
          "Print the trades of every ticker (or of those named) in date order with the gain\n"
          "      of each sell and the shares on hand, as Trade Details lists them; never saves.",
          { json, { "--csv", nullptr, nullptr } },
          ECliSaves::Never,
          ECliWords::Portfolio,
          RunTradesCommand },
        { "trade",
          "trade FILE SYMBOL buy|sell --shares N --price P [--commission C] [--date DATE]",
          "Record one buy or sell as the Trade dialog's Apply does (the date, MM/DD/YY,\n"
          "      MM/DD/YYYY or YYYY-MM-DD and a day that exists, defaults to today; an ISO date\n"
          "      is stored as MM/DD/YY; the amount is computed), save the file, and print the\n"
          "      trade and the shares on hand. A sell of more shares than held is refused and\n"
          "      nothing saved.",
          { { "--shares", "N", "--shares needs a value" },
            { "--price", "P", "--price needs a value" },
            { "--commission", "C", "--commission needs a value" },
            { "--date", "DATE", "--date needs a value" } },
          ECliSaves::Yes,
          ECliWords::Portfolio,
          RunTradeCommand },
        { "refresh",
          "refresh FILE [--save] [--alerts] [--decimals] [--json | --csv | --quiet] [--timeout SECONDS] "
          "[--server ENTRY=ADDRESS]...",
          "Fetch the portfolio's quotes, print them, and with --save store them in the file as\n"
          "      it is then. Tickers that got no quote are named on standard error. With --alerts,\n"
          "      then test the price alerts of the tickers quoted in this run as `alerts` does,\n"
          "      print those whose band is reached after the quotes, and exit with 3 if any is.\n"
          "      --decimals stores the quotes as decimals (View Decimals). --json and --csv print\n"
          "      the quotes in export's format instead of the table; --quiet prints nothing but\n"
          "      failures (the exit status tells the rest).\n"
          "      ENTRY is Server0..Server4, FundChartHost or TechChartHost (as in Settings/Servers);\n"
          "      ADDRESS is HOST:PORT, or https://HOST:PORT for a server reached over TLS.",
          { { "--save", nullptr, nullptr },
            { "--alerts", nullptr, nullptr },
            { "--decimals", nullptr, nullptr },
            json,
            { "--csv", nullptr, nullptr },
            { "--quiet", nullptr, nullptr },
            kTimeoutOption,
            kServerOption },
          ECliSaves::Yes,
          ECliWords::Portfolio,
          RunRefreshCommand },
        { "value",
          "value FILE [--json | --csv]",
          "Print what each ticker with shares on hand is worth at its last price: shares,\n"
          "      market value, cost (average cost of the shares held, commissions included),\n"
          "      unrealized gain and the day's change in money, and the portfolio's totals.",
          { json, { "--csv", nullptr, nullptr } },
          ECliSaves::Never,
          ECliWords::Portfolio,
          RunValueCommand },
        { "export",
          "export FILE [--json | --csv] [--trades]",
          "Print the portfolio in the stable export format (format 1): JSON by default, every\n"
          "      ticker with its quote, price band and trades, numbers as numbers and dates as\n"
          "      ISO 8601; --csv one row per ticker, --csv --trades one row per trade.",
          { json, { "--csv", nullptr, nullptr }, { "--trades", nullptr, nullptr } },
          ECliSaves::Never,
          ECliWords::Portfolio,
          RunExportCommand },
        { "alerts",
          "alerts FILE [--json]",
          "Test every armed ticker's stored quote against its price band, without the network,\n"
          "      and print those whose band is reached (the high target is tested first). Exit\n"
          "      status 3 when any is, 0 when none is. --json prints {\"fired\":[...]}.",
          { json },
          ECliSaves::Never,
          ECliWords::Portfolio,
          RunAlertsCommand },
        { "alert",
          "alert FILE SYMBOL [--high TEXT] [--low TEXT] [--decimals]",
          "Set the price band of SYMBOL as the Alert dialog's Apply does, and save. A target left\n"
          "      out is kept, an empty one is cleared; the alert is armed while either is set. A\n"
          "      target is a price such as 12, 12.50 or \"12 1/2\"; anything else is refused.\n"
          "      With --decimals (View Decimals) fractions such as 12 1/2 are stored as 12.500000.",
          { { "--high", "TEXT", "--high needs a target price (an empty one clears it)" },
            { "--low", "TEXT", "--low needs a target price (an empty one clears it)" },
            { "--decimals", nullptr, nullptr } },
          ECliSaves::Yes,
          ECliWords::Portfolio,
          RunAlertCommand },
        { "watch",
          "watch FILE [--on-alert COMMAND] [--server ENTRY=ADDRESS]...",
          "A live board of the portfolio's quotes: refreshed at start and then on the portfolio's\n"
          "      own update schedule, gains in green and losses in red, tickers whose price band\n"
          "      is reached marked with !, and the countdown to the next update. Keys: r refresh\n"
          "      now, q (or Ctrl+C) quit, arrows and Page Up/Down scroll. Never saves the file.\n"
          "      When a refresh's quotes reach price bands it rings the terminal's bell and runs\n"
          "      COMMAND (with /bin/sh -c) once for each ticker, with TAVRIN_SYMBOL, TAVRIN_PRICE,\n"
          "      TAVRIN_BAND (high or low) and TAVRIN_TARGET in its environment.\n"
          "      When standard output is not a terminal, or the terminal type is unknown, it prints\n"
          "      one table per refresh instead, and ends after the first when the portfolio's\n"
          "      automatic updates are off.",
          { { "--on-alert", "COMMAND", "--on-alert needs a command to run" }, kServerOption },
          ECliSaves::Never,
          ECliWords::Portfolio,
          RunWatchCommand },
        { "options",
          "options FILE [NAME=VALUE]...",
          "Print the settings of the options sheet's five pages, or write the settings named\n"
          "      with the sheet's checks and rules, and save. `tavrin-cli options --help` lists NAME.",
          {},
          ECliSaves::Yes,
          ECliWords::Portfolio,
          RunOptionsCommand,
          PrintOptionsHelp },
    };
    return commands;
}

// A linear, case-sensitive search of the table by exact name; an unknown name, "--help" included,
// yields null.
const CCliCommand* FindCliCommand(const std::string& name)
{
    for (const CCliCommand& command : CliCommands())
        if (name == command.name)
            return &command;
    return nullptr;
}
