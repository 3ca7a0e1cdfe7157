// options: the options sheet's settings of a portfolio, printed as the sheet fills its
// five pages, or written one by one with the sheet's checks and write-back rules.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <type_traits>
#include <variant>

#include "cli/CliCommand.h"
#include "cli/MessageLog.h"
#include "cli/PortfolioRunner.h"
#include "platform/FileIO.h"
#include "platform/IntegerText.h"
#include "options/OptionValues.h"

namespace {

// How a setting's text is read, as its control takes it.
enum class EKind {
    Check,     // check box: 0 or 1
    Radio,     // radio group: the chosen button's position from 0
    Signed,    // number field of a signed member
    Unsigned,  // number field of an unsigned member
    Text,      // edit field, taken as typed
    Unit,      // drop-down list: one of its entries
    WaveFile,  // "&Select...": an existing file, stored by its full path
    Directory, // edit checked as it is left: empty or a directory that can be entered
};

using CMember = std::variant<std::int32_t COptionValues::*, std::uint32_t COptionValues::*, CString COptionValues::*>;
using CWrite = void (*)(CTavrinDoc& doc, COptionValues& values);

// One row of kSettings. name is the command-line word and page groups the output. member points
// into COptionValues with the type that kind expects, and ReadValue and ValueText reach the value
// only through member.
struct CSetting {
    const char* name;
    const char* page;
    const char* control; // what the page shows, with the values it stores (a radio group: one line per button)
    EKind kind;
    // Only Radio reads it; for example 3 accepts the texts 0, 1 and 2.
    int buttons; // radio groups: how many
    CMember member;
    // Settings that share one function pointer are written back in one step.
    CWrite write; // how the confirmed sheet writes it to the document
};

// Shared by use-proxy, proxy-host and proxy-port, so WriteSettings calls it once even when all
// three are named, passing the flag, host and port together.
void WriteProxySettings(CTavrinDoc& doc, COptionValues& values)
{
    WriteProxy(doc, values.m_bProxy, values.m_strHost, values.m_strPort);
}

// The only texts an EKind::Unit setting accepts, compared exactly, so "days" is refused.
const char* const kUnits[] = { "Days", "Weeks", "Months" };

// In the sheet's page order, which is also the order of its write-back.
const CSetting kSettings[] = {
    { "ask-delete", "General", "\"Ask before deleting symbol\" (0 or 1)", EKind::Check, 0, &COptionValues::m_bAskDelete,
      [](CTavrinDoc& d, COptionValues& v) { d.m_bAskBeforeDelete = v.m_bAskDelete; } },
    { "save-on-exit", "General", "\"Automatically save document on exit\" (0 or 1)", EKind::Check, 0,
      &COptionValues::m_bSaveOnExit, [](CTavrinDoc& d, COptionValues& v) { d.m_bAutoSave = v.m_bSaveOnExit; } },
    { "upper-case", "General", "\"Force symbols to upper-case\" (0 or 1)", EKind::Check, 0,
      &COptionValues::m_bForceUpper, [](CTavrinDoc& d, COptionValues& v) { d.m_bUpperCase = v.m_bForceUpper; } },
    { "minutes", "Updates", "\"Update prices every\" ... \"minutes\" (0 means 15)", EKind::Unsigned, 0,
      &COptionValues::m_nMinutes, [](CTavrinDoc& d, COptionValues& v) { WriteUpdateInterval(d, v.m_nMinutes); } },
    { "no-weekends", "Updates", "\"Disable automatic updates on weekends\" (0 or 1)", EKind::Check, 0,
      &COptionValues::m_bNoWeekends, [](CTavrinDoc& d, COptionValues& v) { d.m_bSkipWeekends = v.m_bNoWeekends; } },
    { "update-mode", "Updates",
      "0 \"Disable automatic updates\"\n1 \"Enable automatic updates on all days ( incl Weekends )\"\n"
      "2 \"Enable automatic updates during market hours\"",
      EKind::Radio, 3, &COptionValues::m_nMode, [](CTavrinDoc& d, COptionValues& v) { d.m_nUpdateMode = v.m_nMode; } },
    { "open", "Updates", "\"Open:\" (HH:MM, 24-hour local time)", EKind::Text, 0, &COptionValues::m_strOpen,
      [](CTavrinDoc& d, COptionValues& v) { d.m_strMarketOpen = v.m_strOpen; } },
    { "close", "Updates", "\"Close:\" (HH:MM, 24-hour local time)", EKind::Text, 0, &COptionValues::m_strClose,
      [](CTavrinDoc& d, COptionValues& v) { d.m_strMarketClose = v.m_strClose; } },
    { "max-symbols", "Updates", "\"Max stocks in a request\"", EKind::Signed, 0, &COptionValues::m_nMaxSymbols,
      [](CTavrinDoc& d, COptionValues& v) { d.m_nMaxPerRequest = v.m_nMaxSymbols; } },
    { "use-proxy", "Proxy", "\"Use Proxy Host\" (0 or 1; 0 empties host and port)", EKind::Check, 0,
      &COptionValues::m_bProxy, WriteProxySettings },
    { "proxy-host", "Proxy", "\"Host\"", EKind::Text, 0, &COptionValues::m_strHost, WriteProxySettings },
    { "proxy-port", "Proxy", "\"Port\"", EKind::Text, 0, &COptionValues::m_strPort, WriteProxySettings },
    { "alert-frequency", "Price Alerts", "0 \"Once per update\"\n1 \"Repeat every\"", EKind::Radio, 2,
      &COptionValues::m_nFrequency, [](CTavrinDoc& d, COptionValues& v) { d.m_nAlertFrequency = v.m_nFrequency; } },
    { "alert-type", "Price Alerts",
      "0 \"No alerts\"\n1 \"Flash window\"\n2 \"Bring window to top\"\n3 \"Beep\"\n4 \"Play .WAV file:\"\n"
      "5 \"Desktop notification\"",
      EKind::Radio, 6, &COptionValues::m_nType, [](CTavrinDoc& d, COptionValues& v) { d.m_nAlertType = v.m_nType; } },
    { "alert-repeat", "Price Alerts", "\"Repeat every\" ... \"seconds\"", EKind::Unsigned, 0, &COptionValues::m_nRepeat,
      [](CTavrinDoc& d, COptionValues& v) { d.m_nAlertRepeat = static_cast<std::int32_t>(v.m_nRepeat); } },
    { "wave-file", "Price Alerts", "\"File Name\", chosen with \"&Select...\" (an existing file)", EKind::WaveFile, 0,
      &COptionValues::m_strWaveFile, [](CTavrinDoc& d, COptionValues& v) { ChooseWaveFile(d, v, v.m_strWaveFile); } },
    { "chart-duration", "Charts", "\"Duration\" (100, 90, ... 20, or any other text)", EKind::Text, 0,
      &COptionValues::m_strDuration, [](CTavrinDoc& d, COptionValues& v) { d.m_strChartDuration = v.m_strDuration; } },
    { "chart-unit", "Charts", "the list beside \"Duration\": Days, Weeks or Months", EKind::Unit, 0,
      &COptionValues::m_strUnit, [](CTavrinDoc& d, COptionValues& v) { d.m_strChartUnit = v.m_strUnit; } },
    { "chart-dir", "Charts", "\"Copy charts to:\" (empty, or a directory; a '/' is appended)", EKind::Directory, 0,
      &COptionValues::m_strDirectory,
      [](CTavrinDoc& d, COptionValues& v) { WriteChartDirectory(d, v.m_strDirectory); } },
};

// Linear search by exact name; it returns nullptr for an unknown name, which WriteSettings reports
// as a usage error.
const CSetting* FindSetting(const std::string& name)
{
    for (const CSetting& setting : kSettings)
        if (name == setting.name)
            return &setting;
    return nullptr;
}

std::string ValueText(const CSetting& setting, const COptionValues& values)
{
    // member holds one of the three pointer-to-member types. The if constexpr picks str() for
    // CString and std::to_string for both integer types, so a check box prints 0 or 1.
    return std::visit(
        [&values](auto member) -> std::string {
            const auto& value = values.*member;
            if constexpr (std::is_same_v<std::decay_t<decltype(value)>, CString>)
                return value.str();
            else
                return std::to_string(value);
        },
        setting.member);
}

// Reads text into the setting's member; on refusal says why in refusal.
bool ReadValue(const CSetting& setting, const std::string& text, COptionValues& values, std::string& refusal)
{
    switch (setting.kind) {
    case EKind::Check:
    case EKind::Radio: {
        const int choices = setting.kind == EKind::Check ? 2 : setting.buttons;
        // The text must be exactly one digit below '0' + choices. For alert-type (6 buttons), 5 is
        // taken, while 6, 05 or an empty text is refused.
        if (text.size() != 1 || text[0] < '0' || text[0] >= '0' + choices) {
            refusal = setting.kind == EKind::Check
                          ? "takes 0 or 1"
                          : "takes the position of a button, 0 to " + std::to_string(choices - 1);
            return false;
        }
        // Check and Radio settings both hold a std::int32_t member; std::get would throw for any
        // other alternative.
        values.*std::get<std::int32_t COptionValues::*>(setting.member) = text[0] - '0';
        return true;
    }
    case EKind::Signed:
        if (!ReadSignedText(text, values.*std::get<std::int32_t COptionValues::*>(setting.member))) {
            refusal = kNotAnIntegerText;
            return false;
        }
        return true;
    case EKind::Unsigned:
        if (!ReadUnsignedText(text, values.*std::get<std::uint32_t COptionValues::*>(setting.member))) {
            refusal = kNotAPositiveIntegerText;
            return false;
        }
        return true;
    case EKind::Unit:
        for (const char* unit : kUnits) {
            if (text == unit) {
                values.*std::get<CString COptionValues::*>(setting.member) = text;
                return true;
            }
        }
        refusal = "takes Days, Weeks or Months";
        return false;
    case EKind::WaveFile: {
        // The existence check runs on the text as given, before it is made absolute.
        if (!IsExistingFile(text)) {
            refusal = "no such file";
            return false;
        }
        // The file dialog gives the full path.
        std::error_code error;
        // absolute resolves against the current directory and lexically_normal drops . and ..
        // parts; for example sounds/../alarm.wav run in /home/u gives /home/u/alarm.wav. If
        // absolute fails, the text is kept as typed.
        const std::filesystem::path full = std::filesystem::absolute(text, error).lexically_normal();
        values.*std::get<CString COptionValues::*>(setting.member) = error ? text : full.string();
        return true;
    }
    case EKind::Directory:
        // Once accepted, the directory is stored as typed.
        if (!ChartDirectoryAccepted(text)) {
            refusal = kInvalidDirectoryText;
            return false;
        }
        values.*std::get<CString COptionValues::*>(setting.member) = text;
        return true;
    // Free text, including an empty one, is taken without any check; for example open=9:30 is
    // stored even though the control expects HH:MM.
    case EKind::Text: values.*std::get<CString COptionValues::*>(setting.member) = text; return true;
    }
    // Reached only for a kind value outside the enumerators.
    return false;
}

void PrintPages(const COptionValues& values)
{
    // Starting from an empty page name makes the first setting always print its header. Because
    // kSettings is grouped by page, each header appears once, for example [General] followed by
    // ask-delete=1.
    const char* page = "";
    for (const CSetting& setting : kSettings) {
        if (std::string_view(page) != setting.page) {
            page = setting.page;
            std::printf("[%s]\n", page);
        }
        std::printf("%s=%s\n", setting.name, ValueText(setting, values).c_str());
    }
}

// Reads the assignments args[1...] with the sheet's checks and writes them to doc as the
// confirmed sheet does: kExitOk to save, or kExitUsage after saying what was refused.
int WriteSettings(CTavrinDoc& doc, const CCliCall& call)
{
    // Starts from the document's current values, so settings not named keep theirs and the shared
    // proxy write sees the stored host and port unless they are named.
    COptionValues values = ReadOptionValues(doc);
    std::vector<const CSetting*> named;
    const std::vector<std::string>& args = call.line.m_words;
    // args[0] is the portfolio path, so assignments start at 1. Every one is checked before
    // anything is written, and the first refusal returns with doc untouched.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& assignment = args[i];
        const size_t equals = assignment.find('=');
        // An '=' at position 0 means an empty name. The value may be empty (proxy-host= clears the
        // host), and only the first '=' splits, so a value may hold more of them.
        if (equals == std::string::npos || equals == 0)
            return call.UsageError("not an assignment NAME=VALUE: " + assignment + "; nothing was written");
        const CSetting* setting = FindSetting(assignment.substr(0, equals));
        if (!setting)
            return call.UsageError("unknown setting " + assignment.substr(0, equals) +
                                   " (see --help); nothing was written");
        std::string refusal;
        if (!ReadValue(*setting, assignment.substr(equals + 1), values, refusal)) {
            std::fprintf(stderr, "tavrin-cli: %s: %s\ntavrin-cli: nothing was written\n", assignment.c_str(),
                         refusal.c_str());
            return kExitUsage;
        }
        // A setting named twice is pushed twice; the later value wins in values, and the write
        // loop below still writes it once.
        named.push_back(setting);
    }

    // Each named setting once, in the write-back order; the proxy's three are one step.
    std::vector<CWrite> written;
    // Walking kSettings rather than named fixes the order to the sheet's, whatever order the
    // assignments came in.
    for (const CSetting& setting : kSettings) {
        if (std::find(named.begin(), named.end(), &setting) == named.end())
            continue;
        // Skips a write function already run, which is how the three proxy settings become one
        // WriteProxy call.
        if (std::find(written.begin(), written.end(), setting.write) != written.end())
            continue;
        setting.write(doc, values);
        written.push_back(setting.write);
    }
    // Compares what was asked with what the document holds after the write-back: with the proxy
    // off and a host or port that differs, the user is told those were not kept.
    if (!doc.m_bUseProxy && (values.m_strHost != doc.m_strProxyHost || values.m_strPort != doc.m_strProxyPort))
        std::fprintf(stderr, "tavrin-cli: the proxy is not in use (use-proxy=0), so its host and port stay empty\n");
    // kExitOk lets CPortfolioRunner::Change save the document; any other status returns before the
    // save.
    return kExitOk;
}

} // namespace

void PrintOptionsHelp()
{
    std::printf("\nNAME is the setting of a page of the options sheet (View > Options):\n");
    for (const CSetting& setting : kSettings) {
        std::string_view control = setting.control;
        // A radio group's buttons, one a line.
        for (bool first = true;; first = false) {
            const size_t end = control.find('\n');
            const std::string_view line = control.substr(0, end);
            // The string_view line is not null-terminated, so its length is passed through %.*s.
            std::printf("  %-16s %-13s %.*s\n", first ? setting.name : "", first ? setting.page : "",
                        static_cast<int>(line.size()), line.data());
            if (end == std::string_view::npos)
                break;
            // Drops the printed line and its newline. The last line has no '\n', so find gives
            // npos and the loop ends.
            control.remove_prefix(end + 1);
        }
    }
    std::printf("\nWithout assignments the pages are printed as the sheet fills them. Each setting named\n"
                "is checked and written as the sheet writes it back; a setting not named is left as it\n"
                "is. Any refusal writes nothing (exit 2). The price format (\"View fractions\" or \"View\n"
                "Decimals\") is not stored in the file.\n");
}

int RunOptionsCommand(const CCliCall& call)
{
    const std::vector<std::string>& args = call.line.m_words;
    if (args.empty())
        return call.UsageError("no file given");
    const std::string& path = args[0];
    // A first word starting with '-' is taken as a misplaced option rather than a file name.
    if (path.empty() || path[0] == '-')
        return call.UsageError("the first word must be the portfolio file");

    CTavrinDoc doc;
    // log lives until return, so every message box raised while reading or saving the document is
    // printed on standard error.
    CMessageLog log;
    const CPortfolioRunner runner(call, path);
    // With only the path, the file is read without a lock or any save, and its values are printed.
    if (args.size() == 1) {
        if (const int status = runner.Read(doc))
            return status;
        PrintPages(ReadOptionValues(doc));
        return kExitOk;
    }
    // Otherwise Change locks, reads, runs WriteSettings and saves only when it returns kExitOk.
    // The command's entry must allow saving, or Change refuses with kExitFailed.
    return runner.Change(doc, [&call](CTavrinDoc& opened) { return WriteSettings(opened, call); });
}
