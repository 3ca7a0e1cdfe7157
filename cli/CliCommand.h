#pragma once
// How a tavrin-cli command is written: one CCliCommand per command, in one table
// (CliCommands). It carries the command's name, its one usage text (printed by --help,
// read into the manual page and repeated under every usage error), its options, and
// whether it may write a portfolio. One parser reads every command line against the
// command's options, so every command takes its options the same way: anywhere among
// its words, "--name value" or "--name=value", "--" ending the options.

#include <string>
#include <utility>
#include <vector>

#include "cli/Commands.h"

struct CCliOption {
    const char* name;    // "--json"
    const char* value;   // what it takes ("SECONDS"), or null for a switch
    const char* missing; // the usage error when its value is missing; null: "NAME needs VALUE"
    bool file = false;   // its value names a file or folder (for shell completion)
};

// The words of one command line: the positional words in order, and each option given
// with its values in order (a switch has one empty value a time it is given).
class CCommandLine {
public:
    std::vector<std::string> m_words;

    bool Has(const char* option) const;
    // The last value given, or null.
    const std::string* Value(const char* option) const;
    std::vector<std::string> Values(const char* option) const;

    void Add(std::string option, std::string value) { m_given.emplace_back(std::move(option), std::move(value)); }

private:
    std::vector<std::pair<std::string, std::string>> m_given;
};

class CCliCommand;

// One run of a command: the command and the line it was given.
struct CCliCall {
    const CCliCommand& command;
    CCommandLine line;

    // Prints "tavrin-cli: <text>" and the usage to standard error; returns kExitUsage.
    int UsageError(const std::string& text) const;
    // For a command whose one word is a file: that word, or the usage error printed.
    int OnlyFile(std::string& path) const;
};

enum class ECliSaves {
    Never, // reads portfolios only
    Yes,   // writes a portfolio (or may, as its options say)
};

// What a command's positional words name, for shell completion.
enum class ECliWords {
    None,      // no words
    Portfolio, // a .tvn file, then symbols or other words
    Files,     // files (resave IN OUT, import FILE CSV)
    Exchange,  // NYSE, NASDAQ or AMEX
};

class CCliCommand {
public:
    const char* name;
    const char* usage;   // after "tavrin-cli ", the only copy
    const char* summary; // what --help says under the usage
    std::vector<CCliOption> options;
    ECliSaves saves;
    ECliWords words;
    int (*run)(const CCliCall& call);
    void (*help)() = nullptr; // more for the command's --help than usage and summary

    // Reads args against this command's options into line. On a usage error prints it
    // and returns kExitUsage; else kExitOk.
    int Parse(const CommandArgs& args, CCommandLine& line) const;
    const CCliOption* FindOption(const std::string& name) const;
};

// Every command, in the order --help lists them.
const std::vector<CCliCommand>& CliCommands();
const CCliCommand* FindCliCommand(const std::string& name);

// The options --timeout and --server of the commands that fetch.
extern const CCliOption kTimeoutOption;
extern const CCliOption kServerOption;
