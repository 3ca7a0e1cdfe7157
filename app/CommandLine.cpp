/*
 * Answers the informational options before any window exists. HandleInfoOptions scans the
 * arguments from left to right and acts on the first --help, -h or --version, then returns the
 * exit status the caller should end with.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstring>

#include "platform/VersionInfo.h"

namespace {

const char kHelpText[] = "Usage: tavrin [OPTION]... [FILE.tvn]\n"
                         "Open the portfolio FILE.tvn in the desktop portfolio ticker, or start with a new one.\n"
                         "\n"
                         "Options:\n"
                         "  -h, --help     show this help and exit\n"
                         "      --version  show the program's name and version and exit\n"
                         "\n"
                         "Qt's own options, such as -platform NAME, -style NAME and -display DISPLAY, are\n"
                         "taken too.\n";

} // namespace

std::optional<int> HandleInfoOptions(int argc, char** argv)
{
    // Starts at 1 to skip the program name. Other arguments, Qt's among them, are passed over, so
    // "tavrin file.tvn --version" still prints the version.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kHelpText, stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--version")) {
            CString line;
            // A version line that cannot be read makes --version fail with status 1.
            if (!ReadVersionLine("tavrin", line)) {
                std::fputs("tavrin: the program's identity cannot be read\n", stderr);
                return 1;
            }
            std::printf("%s\n", line.c_str());
            return 0;
        }
    }
    return std::nullopt;
}
