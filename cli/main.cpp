// tavrin-cli: the portfolio and quote code of Tavrin without windows.

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/Commands.h"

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
    { "new", "new FILE [SYMBOL...]",
        "Write a new portfolio with the initial settings and the given symbols\n"
        "      (upper-cased; the ten standard index symbols are marked as indexes).",
        RunNewCommand },
    { "resave", "resave IN OUT",
        "Open IN and save it to OUT in the current file layout.", RunResaveCommand },
    { "refresh", "refresh FILE [--save] [--alerts] [--decimals] [--timeout SECONDS] [--server ENTRY=ADDRESS]...",
        "Fetch the portfolio's quotes, print them, and with --save write the file back.\n"
        "      With --alerts, then test every price alert over the fresh quotes as `alerts` does,\n"
        "      print the tickers whose band is reached after the quotes, and exit with 3 if any is.\n"
        "      --decimals stores the quotes as decimals (View Decimals).\n"
        "      ENTRY is Server0..Server4, FundChartHost or TechChartHost (as in Settings/Servers).",
        RunRefreshCommand },
    { "alerts", "alerts FILE [--json]",
        "Test every armed ticker's stored quote against its price band, without the network,\n"
        "      and print those whose band is reached (the high target is tested first). Exit\n"
        "      status 3 when any is, 0 when none is. --json prints {\"fired\":[...]}.",
        RunAlertsCommand },
    { "alert", "alert FILE SYMBOL [--high TEXT] [--low TEXT] [--decimals]",
        "Set the price band of SYMBOL as the Alert dialog's Apply does, and save. A target left\n"
        "      out is kept, an empty one is cleared; the alert is armed while either is set.\n"
        "      With --decimals (View Decimals) fractions such as 12 1/2 are stored as 12.500000.",
        RunAlertCommand },
    { "options", "options FILE [NAME=VALUE]...",
        "Print the settings of the options sheet's five pages, or write the settings named\n"
        "      with the sheet's checks and rules, and save. `tavrin-cli options --help` lists NAME.",
        RunOptionsCommand, PrintOptionsHelp },
};

void PrintHelp(std::FILE* out)
{
    std::fprintf(out, "usage: tavrin-cli COMMAND [ARGS]\n\nCommands:\n");
    for (const CCommand& command : kCommands)
        std::fprintf(out, "  %s\n      %s\n", command.usage, command.summary);
    std::fprintf(out,
        "\nMessages that the desktop program shows in message boxes are printed to standard\n"
        "error, one a line. Exit status: 0 done, 1 a file could not be opened, read or\n"
        "written, 2 a usage error or a refused setting, 3 a price alert's band is reached\n"
        "(alerts, refresh --alerts).\n");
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
