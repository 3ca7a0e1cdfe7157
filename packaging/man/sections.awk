# Gives a manual page made by help2man the sections of its program's --help that
# help2man leaves as sub-sections: "Commands:" becomes COMMANDS, each command a tagged
# paragraph with its name in bold; a paragraph opening with "Exit status:" becomes EXIT
# STATUS. Text quoted `like this` in --help shows in bold instead of with its quotes.
#   awk -v out=PAGE.1 -f sections.awk HELP2MAN-PAGE.1

# Bold for every `quoted` text of a line; a lone backtick stays as it is.
function unquote(line,    out, start, end) {
    out = ""
    while ((start = index(line, "`")) > 0) {
        end = index(substr(line, start + 1), "`")
        if (end == 0)
            break
        out = out substr(line, 1, start - 1) "\\fB" substr(line, start + 1, end - 1) "\\fR"
        line = substr(line, start + end + 1)
    }
    return out line
}

# A command's synopsis: one line that opens with its lower-case name.
function is_synopsis(line) {
    return line ~ /^[a-z][a-z-]*( |$)/
}

{ lines[++count] = $0 }

END {
    in_commands = 0
    for (i = 1; i <= count; ++i) {
        line = lines[i]
        if (line == ".SS \"Commands:\"") {
            print ".SH COMMANDS" > out
            in_commands = 1
            continue
        }
        if (line ~ /^\.S[HS] /)
            in_commands = 0
        if (in_commands && line == ".IP" && i + 2 <= count && is_synopsis(lines[i + 1]) && lines[i + 2] == ".IP") {
            # The synopsis is the tag; its description (the next paragraph) the body.
            name = lines[i + 1]
            rest = ""
            if ((space = index(name, " ")) > 0) {
                rest = substr(name, space)
                name = substr(name, 1, space - 1)
            }
            print ".TP" > out
            print "\\fB" name "\\fR" unquote(rest) > out
            i += 2
            continue
        }
        if ((line == ".PP" || line == ".IP") && i < count && lines[i + 1] ~ /^Exit status: /) {
            in_commands = 0
            print ".SH \"EXIT STATUS\"" > out
            lines[i + 1] = substr(lines[i + 1], length("Exit status: ") + 1)
            continue
        }
        print unquote(line) > out
    }
}
