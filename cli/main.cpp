// tavrin-cli: the portfolio, quote and market summary code of Tavrin without windows.

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/CliCommand.h"
#include "cli/Completion.h"
#include "platform/VersionInfo.h"

namespace {

// Writes the usage lines, then each command's usage and summary in the order CliCommands lists
// them, then the notes on messages and exit status; main sends it to standard output when help is
// asked for and to standard error after a usage error.
void PrintHelp(std::FILE* out)
{
    std::fprintf(out,
                 "Usage: tavrin-cli COMMAND [ARGS]\n  or:  tavrin-cli --help | --version | --completion bash|zsh|fish\n"
                 "\nCommands:\n");
    for (const CCliCommand& command : CliCommands())
        std::fprintf(out, "  %s\n      %s\n", command.usage, command.summary);
    std::fprintf(out, "\nMessages that the desktop program shows in message boxes are printed to standard\n"
                      "error, one a line. A file that cannot be read whole (it ends early, holds a newer\n"
                      "document version, or is not a portfolio) stops every command and is never written.\n"
                      "Commands that change a file lock it, so programs started together keep every change.\n"
                      "\n"
                      "Exit status: 0 done; 1 a file could not be opened, read whole or written, new's file\n"
                      "exists, the output could not be written, a request failed or went unanswered, or the\n"
                      "command was refused (an unknown symbol, a sell of more shares than held; summary: no\n"
                      "summary page naming an exchange was read); 2 a usage error or a refused setting; 3 a\n"
                      "price alert's band is reached (alerts; refresh --alerts by a quote of this run,\n"
                      "whatever else failed).\n");
}

} // namespace

int main(int argc, char** argv)
{
    // With no command at all, the help goes to standard error and the exit status is the usage
    // error.
    if (argc < 2) {
        PrintHelp(stderr);
        return kExitUsage;
    }
    // Three spellings ask for help, and only as the first argument.
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        PrintHelp(stdout);
        return kExitOk;
    }
    if (!std::strcmp(argv[1], "--version")) {
        CString line;
        // The version line needs the program's identity; when it cannot be read, nothing goes to
        // standard output and the command fails.
        if (!ReadVersionLine("tavrin-cli", line)) {
            std::fputs("tavrin-cli: the program's identity cannot be read\n", stderr);
            return kExitFailed;
        }
        std::printf("%s\n", line.c_str());
        return kExitOk;
    }
    if (!std::strcmp(argv[1], "--completion")) {
        // The shell name must be the only argument after --completion; any other count gives an
        // empty script, which ends as a usage error.
        const std::string script = argc == 3 ? CompletionScript(argv[2]) : std::string();
        if (script.empty()) {
            std::fputs("tavrin-cli: --completion takes bash, zsh or fish\n", stderr);
            return kExitUsage;
        }
        std::fputs(script.c_str(), stdout);
        return kExitOk;
    }
    // A null result means argv[1] names no command, which falls through to the unknown-command
    // message below.
    if (const CCliCommand* command = FindCliCommand(argv[1])) {
        CCliCall call { *command, {} };
        // The arguments after the command name are parsed into call.line; a non-zero status is
        // returned as it is, and the command does not run.
        if (const int status = command->Parse(CommandArgs(argv + 2, argv + argc), call.line))
            return status;
        // A --help among the command's own arguments prints its usage and summary, and its extra
        // help when it has any, instead of running it.
        if (call.line.Has("--help")) {
            std::printf("usage: tavrin-cli %s\n      %s\n", command->usage, command->summary);
            if (command->help)
                command->help();
            return kExitOk;
        }
        const int status = command->run(call);
        // Output that never reached its file (a full disk) fails a command that would
        // otherwise say it was done; a command that checks its own output has said so.
        if (status == kExitOk && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
            std::fputs("tavrin-cli: the output could not be written to standard output\n", stderr);
            return kExitFailed;
        }
        return status;
    }
    // An unknown command is a usage error: its name, then the whole help, on standard error.
    std::fprintf(stderr, "tavrin-cli: unknown command %s\n\n", argv[1]);
    PrintHelp(stderr);
    return kExitUsage;
}
