#pragma once
// What the desktop program answers before it opens a window: --help and --version.
// They need no display, so the manual page can be made from them at build time.

#include <optional>

// When an argument is --help (-h) or --version, prints that text to standard output
// and returns the exit status; nullopt when the program starts as usual.
std::optional<int> HandleInfoOptions(int argc, char** argv);
