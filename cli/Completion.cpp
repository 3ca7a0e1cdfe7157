/*
 * Builds the bash, zsh and fish completion scripts as text from CliCommands(), so each script
 * offers the same commands, options and word kinds the parser knows. CompletionScript picks a
 * builder by shell name. Each builder walks the command table and splices names, option lists and,
 * for zsh and fish, a quote-free first summary line from Brief into a fixed script body. An option
 * with a value is taken to use the next word, and a file option completes folders.
 */
#include "cli/Completion.h"

#include <set>

#include "cli/CliCommand.h"

namespace {

// The first line of a command's summary, for the shells that show one.
std::string Brief(const CCliCommand& command)
{
    std::string text = command.summary;
    // With no line break, find gives npos and substr keeps the whole summary.
    text = text.substr(0, text.find('\n'));
    std::string quoted;
    for (char c : text) {
        // Characters are dropped rather than escaped. Quotes, backquote, dollar and backslash
        // would break the single-quoted shell text, and brackets and colons carry meaning in zsh's
        // completion specs.
        if (c == '\'' || c == '"' || c == '`' || c == '$' || c == '\\' || c == '[' || c == ']' || c == ':')
            continue;
        quoted += c;
    }
    return quoted;
}

// Space-separated names of either the valued options (withValue true) or the switches (false), in
// table order. The result is empty when none match.
std::string OptionNames(const CCliCommand& command, bool withValue)
{
    std::string names;
    for (const CCliOption& option : command.options) {
        if ((option.value != nullptr) != withValue)
            continue;
        names += names.empty() ? "" : " ";
        names += option.name;
    }
    return names;
}

std::string Bash()
{
    std::string commands;
    std::string cases;
    std::set<std::string> fileOptions;
    std::set<std::string> valueOptions;
    // One pass gathers the word-1 command list, one case arm per command, and the valued option
    // names split by whether they name files. The sets keep a name shared by several commands,
    // such as --timeout, once.
    for (const CCliCommand& command : CliCommands()) {
        commands += std::string(commands.empty() ? "" : " ") + command.name;
        const char* words = command.words == ECliWords::Portfolio  ? "portfolio"
                            : command.words == ECliWords::Files    ? "files"
                            : command.words == ECliWords::Exchange ? "exchange"
                                                                   : "none";
        // Switches, then valued options, then --help. A command with only --json yields
        // options="--json  --help", and compgen splits the double space away.
        cases += std::string("        ") + command.name + ") options=\"" + OptionNames(command, false) + " " +
                 OptionNames(command, true) + " --help\"; words=" + words + " ;;\n";
        for (const CCliOption& option : command.options)
            if (option.value)
                (option.file ? fileOptions : valueOptions).insert(option.name);
    }
    // Joins names with '|' into a case pattern. An empty set gets a name no option has, so the arm
    // stays well formed but matches nothing.
    const auto pattern = [](const std::set<std::string>& names) {
        std::string joined;
        for (const std::string& name : names)
            joined += (joined.empty() ? "" : "|") + name;
        return joined.empty() ? std::string("--no-such-option") : joined;
    };
    // The position count must skip the value after every valued option, file or not.
    std::set<std::string> allValued = fileOptions;
    allValued.insert(valueOptions.begin(), valueOptions.end());
    // In the script, word 1 is the command. After a file option only folders are offered; after
    // another valued option nothing is offered. Otherwise the loop counts positional words from
    // word 2, skipping each valued option with its value, and the words kind picks what to offer.
    return "# bash completion for tavrin-cli, made by tavrin-cli --completion bash\n"
           "_tavrin_cli()\n"
           "{\n"
           "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
           "    COMPREPLY=()\n"
           "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
           "        COMPREPLY=($(compgen -W \"" +
           commands +
           " --help --version\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    local options words\n"
           "    case \"${COMP_WORDS[1]}\" in\n" +
           cases +
           "        *) return ;;\n"
           "    esac\n"
           "    case \"$prev\" in\n"
           "        " +
           pattern(fileOptions) +
           ")\n"
           "            compopt -o filenames 2>/dev/null\n"
           "            COMPREPLY=($(compgen -d -- \"$cur\"))\n"
           "            return ;;\n"
           "        " +
           pattern(valueOptions) +
           ")\n"
           "            return ;;\n"
           "    esac\n"
           "    if [[ \"$cur\" == -* ]]; then\n"
           "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "        return\n"
           "    fi\n"
           "    # Which word this is, leaving out the options and their values.\n"
           "    local i position=0\n"
           "    for ((i = 2; i < COMP_CWORD; i++)); do\n"
           "        case \"${COMP_WORDS[i]}\" in\n"
           "            " +
           pattern(allValued) +
           ") ((i++)) ;;\n"
           "            -*) ;;\n"
           "            *) ((position++)) ;;\n"
           "        esac\n"
           "    done\n"
           "    case \"$words\" in\n"
           "        portfolio)\n"
           "            if [ \"$position\" -eq 0 ]; then\n"
           "                compopt -o filenames 2>/dev/null\n"
           "                COMPREPLY=($(compgen -f -X '!*.tvn' -- \"$cur\") $(compgen -d -- \"$cur\"))\n"
           "            fi ;;\n"
           "        files)\n"
           "            compopt -o filenames 2>/dev/null\n"
           "            COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n"
           "        exchange)\n"
           "            [ \"$position\" -eq 0 ] && COMPREPLY=($(compgen -W \"NYSE NASDAQ AMEX\" -- \"$cur\")) ;;\n"
           "    esac\n"
           "}\n"
           "complete -F _tavrin_cli tavrin-cli\n";
}

std::string Zsh()
{
    std::string out = "#compdef tavrin-cli\n"
                      "# zsh completion for tavrin-cli, made by tavrin-cli --completion zsh\n"
                      "_tavrin-cli() {\n"
                      "    local -a commands\n"
                      "    commands=(\n";
    for (const CCliCommand& command : CliCommands())
        out += std::string("        '") + command.name + ":" + Brief(command) + "'\n";
    out += "    )\n"
           "    if (( CURRENT == 2 )); then\n"
           "        _describe 'command' commands\n"
           "        _arguments '--help[print the commands]' '--version[print the version]'\n"
           "        return\n"
           "    fi\n"
           "    local command=$words[2]\n"
           "    shift words\n"
           "    (( CURRENT-- ))\n"
           "    case $command in\n";
    for (const CCliCommand& command : CliCommands()) {
        out += std::string("        ") + command.name + ")\n            _arguments '--help[print the usage]'";
        for (const CCliOption& option : command.options) {
            out += std::string(" '*") + option.name + "'";
            // '*' lets the option repeat. For a valued option the closing quote is taken back and
            // ":VALUE:action'" appended, so --timeout becomes '*--timeout:SECONDS: ' with a blank
            // action that offers nothing.
            if (option.value) {
                out.pop_back();
                out += std::string(":") + option.value + ":" + (option.file ? "_files -/" : " ") + "'";
            }
        }
        switch (command.words) {
        case ECliWords::Portfolio: out += " '1:portfolio:_files -g \"*.tvn\"' '*:symbol: '"; break;
        case ECliWords::Files: out += " '*:file:_files'"; break;
        case ECliWords::Exchange: out += " '1:exchange:(NYSE NASDAQ AMEX)'"; break;
        case ECliWords::None: break;
        }
        out += " ;;\n";
    }
    out += "    esac\n"
           "}\n"
           "_tavrin-cli \"$@\"\n";
    return out;
}

std::string Fish()
{
    // The -f line turns off file completion by default, so only the -F and -a lines below offer
    // names.
    std::string out = "# fish completion for tavrin-cli, made by tavrin-cli --completion fish\n"
                      "complete -c tavrin-cli -f\n"
                      "complete -c tavrin-cli -n __fish_use_subcommand -l help -d 'print the commands'\n"
                      "complete -c tavrin-cli -n __fish_use_subcommand -l version -d 'print the version'\n";
    for (const CCliCommand& command : CliCommands()) {
        const std::string when = std::string("'__fish_seen_subcommand_from ") + command.name + "'";
        out += std::string("complete -c tavrin-cli -n __fish_use_subcommand -a ") + command.name + " -d '" +
               Brief(command) + "'\n";
        out += "complete -c tavrin-cli -n " + when + " -l help\n";
        for (const CCliOption& option : command.options) {
            // option.name + 2 drops the leading "--" because -l wants the bare long name; every
            // option name must start with two dashes.
            out += "complete -c tavrin-cli -n " + when + " -l " + std::string(option.name + 2);
            if (option.value)
                out += option.file ? " -r -a '(__fish_complete_directories)'" : " -r";
            out += '\n';
        }
        switch (command.words) {
        case ECliWords::Portfolio:
            out += "complete -c tavrin-cli -n " + when + " -a '(__fish_complete_suffix .tvn)'\n";
            break;
        case ECliWords::Files: out += "complete -c tavrin-cli -n " + when + " -F\n"; break;
        case ECliWords::Exchange: out += "complete -c tavrin-cli -n " + when + " -a 'NYSE NASDAQ AMEX'\n"; break;
        case ECliWords::None: break;
        }
    }
    return out;
}

} // namespace

std::string CompletionScript(const std::string& shell)
{
    // Any other name, including "Bash", yields an empty string.
    if (shell == "bash")
        return Bash();
    if (shell == "zsh")
        return Zsh();
    if (shell == "fish")
        return Fish();
    return {};
}
