// tavrin-cli: the portfolio, quote and market summary code of Tavrin without windows.

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Commands.h"
#include "platform/VersionInfo.h"

namespace {

struct CCommand {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(const CommandArgs&);
    void (*help)() = nullptr; // more for --help than the usage and summary
};

const CCommand kCommands[] = {
    { "show", "show FILE [--json]",
        "Open a portfolio as the desktop program's File Open does and print it\n"
        "      (a table, or with --json every stored member as one JSON object).",
        RunShowCommand },
    { "new", "new FILE [--force] [SYMBOL...]",
        "Write a new portfolio with the initial settings and the given symbols\n"
        "      (upper-cased; the ten standard index symbols are marked as indexes). A file\n"
        "      that exists already is left alone unless --force is given.",
        RunNewCommand },
    { "resave", "resave IN OUT",
        "Open IN and save it to OUT in the current file layout.", RunResaveCommand },
    { "summary", "summary EXCHANGE [--json] [--timeout SECONDS] [--server ENTRY=ADDRESS]...",
        "Fetch the market summary of NYSE, NASDAQ or AMEX (any case) from the summary server\n"
        "      (Server0) and print its report: the volume leaders, percentage gainers and\n"
        "      percentage losers, or with --json the three lists and the report's rows.",
        RunSummaryCommand },
    { "charts",
        "charts FILE [SYMBOL...] [--compare] [--technical] [--dir DIR] [--timeout SECONDS] [--server ENTRY=ADDRESS]...",
        "Fetch charts into the chart folder (--dir DIR for this run) and print each file written.\n"
        "      Without symbols: every record's price chart (Refresh Graphs), or with --technical\n"
        "      every record's technical chart. With symbols, as if those rows were selected:\n"
        "      their price charts, with --compare comparison charts of six rows each, with\n"
        "      --technical their technical charts.",
        RunChartsCommand },
    { "trades", "trades FILE [SYMBOL...] [--json | --csv]",
        "Print the trades of every ticker (or of those named) in date order with the gain\n"
        "      of each sell and the shares on hand, as Trade Details lists them; never saves.",
        RunTradesCommand },
    { "trade", "trade FILE SYMBOL buy|sell --shares N --price P [--commission C] [--date MM/DD/YY]",
        "Record one buy or sell as the Trade dialog's Apply does (the date, MM/DD/YY or\n"
        "      MM/DD/YYYY and a day that exists, defaults to today; the amount is computed),\n"
        "      save the file, and print the trade and the shares on hand. A sell of more\n"
        "      shares than held is refused and nothing saved.",
        RunTradeCommand },
    { "refresh", "refresh FILE [--save] [--alerts] [--decimals] [--timeout SECONDS] [--server ENTRY=ADDRESS]...",
        "Fetch the portfolio's quotes, print them, and with --save store them in the file as\n"
        "      it is then. Tickers that got no quote are named on standard error. With --alerts,\n"
        "      then test the price alerts of the tickers quoted in this run as `alerts` does,\n"
        "      print those whose band is reached after the quotes, and exit with 3 if any is.\n"
        "      --decimals stores the quotes as decimals (View Decimals).\n"
        "      ENTRY is Server0..Server4, FundChartHost or TechChartHost (as in Settings/Servers);\n"
        "      ADDRESS is HOST:PORT, or https://HOST:PORT for a server reached over TLS.",
        RunRefreshCommand },
    { "alerts", "alerts FILE [--json]",
        "Test every armed ticker's stored quote against its price band, without the network,\n"
        "      and print those whose band is reached (the high target is tested first). Exit\n"
        "      status 3 when any is, 0 when none is. --json prints {\"fired\":[...]}.",
        RunAlertsCommand },
    { "alert", "alert FILE SYMBOL [--high TEXT] [--low TEXT] [--decimals]",
        "Set the price band of SYMBOL as the Alert dialog's Apply does, and save. A target left\n"
        "      out is kept, an empty one is cleared; the alert is armed while either is set. A\n"
        "      target is a price such as 12, 12.50 or \"12 1/2\"; anything else is refused.\n"
        "      With --decimals (View Decimals) fractions such as 12 1/2 are stored as 12.500000.",
        RunAlertCommand },
    { "watch", "watch FILE [--server ENTRY=ADDRESS]...",
        "A live board of the portfolio's quotes: refreshed at start and then on the portfolio's\n"
        "      own update schedule, gains in green and losses in red, tickers whose price band\n"
        "      is reached marked with !, and the countdown to the next update. Keys: r refresh\n"
        "      now, q (or Ctrl+C) quit, arrows and Page Up/Down scroll. Never saves the file.\n"
        "      When standard output is not a terminal it prints one table per refresh instead,\n"
        "      and ends after the first when the portfolio's automatic updates are off.",
        RunWatchCommand },
    { "options", "options FILE [NAME=VALUE]...",
        "Print the settings of the options sheet's five pages, or write the settings named\n"
        "      with the sheet's checks and rules, and save. `tavrin-cli options --help` lists NAME.",
        RunOptionsCommand, PrintOptionsHelp },
};

void PrintHelp(std::FILE* out)
{
    std::fprintf(out, "Usage: tavrin-cli COMMAND [ARGS]\n  or:  tavrin-cli --help | --version\n\nCommands:\n");
    for (const CCommand& command : kCommands)
        std::fprintf(out, "  %s\n      %s\n", command.usage, command.summary);
    std::fprintf(out,
        "\nMessages that the desktop program shows in message boxes are printed to standard\n"
        "error, one a line. A file that cannot be read whole (it ends early, holds a newer\n"
        "document version, or is not a portfolio) stops every command and is never written.\n"
        "Commands that change a file lock it, so programs started together keep every change.\n"
        "\n"
        "Exit status: 0 done; 1 a file could not be opened, read whole or written, new's file\n"
        "exists, a request failed or went unanswered, or the command was refused (an unknown\n"
        "symbol, a sell of more shares than held; summary: no summary page naming an exchange\n"
        "was read); 2 a usage error or a refused setting; 3 a price alert's band is reached\n"
        "(alerts; refresh --alerts by a quote of this run, whatever else failed).\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        PrintHelp(stderr);
        return kExitUsage;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        PrintHelp(stdout);
        return kExitOk;
    }
    if (!std::strcmp(argv[1], "--version")) {
        CString line;
        if (!ReadVersionLine("tavrin-cli", line)) {
            std::fputs("tavrin-cli: the program's identity cannot be read\n", stderr);
            return kExitFailed;
        }
        std::printf("%s\n", line.c_str());
        return kExitOk;
    }
    for (const CCommand& command : kCommands) {
        if (!std::strcmp(argv[1], command.name)) {
            CommandArgs args(argv + 2, argv + argc);
            for (const std::string& arg : args) {
                if (arg == "--help" || arg == "-h") {
                    std::printf("usage: tavrin-cli %s\n      %s\n", command.usage, command.summary);
                    if (command.help)
                        command.help();
                    return kExitOk;
                }
            }
            return command.run(args);
        }
    }
    std::fprintf(stderr, "tavrin-cli: unknown command %s\n\n", argv[1]);
    PrintHelp(stderr);
    return kExitUsage;
}
