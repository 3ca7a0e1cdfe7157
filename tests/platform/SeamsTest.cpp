/*
 * Tests the replaceable process-wide hooks of the platform layer: the settings file, the message
 * box handler, the clock and the status text sink. Each test puts in its own file, handler or
 * function and then restores the default, so nothing it set carries over into other tests.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"
#include "platform/StatusText.h"

TEST(SettingsStore, SectionsWithBackslashesAreGroupsInTheFile)
{
    QTemporaryDir dir;
    CString path = (dir.path() + "/profile.ini").toStdString();
    CSettingsStore::SetFile(path);
    // A backslash in the section name splits it into a group and a key prefix, so the file gets a
    // [Settings] group, and the space in the second part is written as %20.
    CSettingsStore::WriteProfileString("Settings\\Main Window", "Rect", "0120 0090 0840 0630");
    CSettingsStore::WriteProfileInt("Settings\\Main Window", "Max", 1);
    // The file read below and the reload through the second SetFile both find the values only
    // because Flush wrote them out first.
    CSettingsStore::Flush();

    std::ifstream in(path.c_str());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[Settings]"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Main%20Window\\Rect=0120 0090 0840 0630"), std::string::npos) << text.str();

    CSettingsStore::SetFile(path); // read back from the file, not from memory
    EXPECT_EQ(CSettingsStore::GetProfileString("Settings\\Main Window", "Rect").str(), "0120 0090 0840 0630");
    EXPECT_EQ(CSettingsStore::GetProfileInt("Settings\\Main Window", "Max", 0), 1);
    // A key that was never written gives back the caller's default: 7 here and "none" below.
    EXPECT_EQ(CSettingsStore::GetProfileInt("Settings\\Main Window", "Tool", 7), 7);
    EXPECT_EQ(CSettingsStore::GetProfileString("Settings\\Main Window", "Icon", "none").str(), "none");
    // An empty path puts the store back on its default file, so later tests do not write into this
    // temporary one.
    CSettingsStore::SetFile({});
}

TEST(MessageBox, ScopedHandlerSeesTextAndTypeAndIsRestored)
{
    std::vector<std::pair<std::string, unsigned>> seen;
    {
        // Scopes nest: the inner handler takes over while it lives, and the outer one is back once
        // it ends, so the outer list records the first and third boxes but not the inner one.
        CMessageBoxScope scope([&](const CString& text, unsigned type) {
            seen.emplace_back(text.str(), type);
            return IDYES;
        });
        EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL), IDYES);
        {
            CMessageBoxScope inner([](const CString&, unsigned) { return IDCANCEL; });
            EXPECT_EQ(AfxMessageBox("inner"), IDCANCEL);
        }
        AfxMessageBox("Unsupported document");
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("Save changes?"), unsigned(MB_YESNOCANCEL)));
    EXPECT_EQ(seen[1].first, "Unsupported document");
}

TEST(Clock, TestsCanSetTheTime)
{
    // SetClock returns the function it replaced, which the test puts back afterwards.
    ClockFunction previous = SetClock([] { return std::time_t(1000); });
    EXPECT_EQ(CurrentTime(), 1000);
    SetClock(previous);
    // Once restored, the time follows the real clock again, with five seconds of slack for a slow
    // run.
    EXPECT_NEAR(static_cast<double>(CurrentTime()), static_cast<double>(std::time(nullptr)), 5);
}

TEST(StatusText, LongTextsAreCutOnACharacterBoundary)
{
    std::vector<std::string> shown;
    SetStatusTextSink([&](const CString& text) { shown.push_back(text.str()); });
    SetStatusText("%s: Received %d bytes", "IBM+MSFT", 1023);
    std::string euros;
    for (int i = 0; i < 200; ++i)
        euros += "\xE2\x82\xAC"; // 600 bytes of three-byte characters
    SetStatusText("%s", euros.c_str());
    SetStatusTextSink({});
    // With the sink cleared, this text goes nowhere, so only two texts are recorded.
    SetStatusText("dropped");

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "IBM+MSFT: Received 1023 bytes");
    // At three bytes each, 170 characters take 510 bytes, and the 171st would need bytes 511 to
    // 513, so it is dropped whole and no partial sequence is left.
    EXPECT_EQ(shown[1].size(), 510u); // 170 whole characters fit in 511 bytes
    EXPECT_EQ(shown[1], euros.substr(0, 510));
    // For single-byte characters the cut falls on exactly the given count.
    EXPECT_EQ(CutToLength("abc", 2).str(), "ab");
}

TEST(SettingsStore, LivesUnderTheProgramsIdentity)
{
    // With no file set, FilePath gives the default location, which ends in a folder named after
    // the company and a file named after the program title.
    CSettingsStore::SetFile({});
    std::string path = CSettingsStore::FilePath().str();
    const std::string tail = "/Orvane/Tavrin 1.2.ini";
    ASSERT_GE(path.size(), tail.size());
    EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
}
