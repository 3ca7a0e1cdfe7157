#include <gtest/gtest.h>

#include "platform/Utf8.h"

TEST(DisplayText, Utf8IsKeptAndOtherBytesAreWindows1252)
{
    const std::pair<std::string, std::string> cases[] = {
        { "IBM", "IBM" },
        { "Soci\xC3\xA9t\xC3\xA9", "Soci\xC3\xA9t\xC3\xA9" },   // valid UTF-8 stays
        { "Soci\xE9t\xE9", "Soci\xC3\xA9t\xC3\xA9" },           // Latin-1 range
        { "\x80 100", "\xE2\x82\xAC 100" },                     // euro sign
        { "\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D" }, // curly quotes
        { "\xC3", "\xC3\x83" },                                 // a cut sequence is not UTF-8
        { "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC" },     // an encoded surrogate is not UTF-8
    };
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(DisplayUtf8(stored), shown) << stored;
    EXPECT_EQ(Utf8Length("Soci\xC3\xA9t\xC3\xA9"), 7u);
}

TEST(TerminalText, ControlCharactersAreEscapedAndNothingIsCut)
{
    const std::pair<std::string, std::string> cases[] = {
        { "IBM", "IBM" },
        { std::string("I\0BM", 4), "I\\x00BM" },
        { "\x1b[2J\x1b]0;owned\x07", "\\x1b[2J\\x1b]0;owned\\x07" },
        { "A\tB\r\nC\x7f", "A\\x09B\\x0d\\x0aC\\x7f" },
        { "\xC2\x9B"
          "31m",
          "\\x9b31m" },                                                 // C1 CSI written as UTF-8
        { "\x9D", "\\x9d" },                                            // Windows-1252 leaves 0x9D a C1 control
        { "Soci\xE9t\xE9 \x80", "Soci\xC3\xA9t\xC3\xA9 \xE2\x82\xAC" }, // shown as the desktop shows it
        { "C:\\charts\\", "C:\\charts\\" },                             // a backslash stays as it is
        { "\xC2\xA0", "\xC2\xA0" },                                     // no-break space is no control
    };
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(TerminalUtf8(stored), shown) << stored;
    // A message of several lines keeps its line breaks and nothing else.
    EXPECT_EQ(TerminalLines("Cannot write\nEVIL\x1b]0;x\x07.gif\n"), "Cannot write\nEVIL\\x1b]0;x\\x07.gif\n");
    EXPECT_EQ(TerminalLines("one line"), "one line");
}
