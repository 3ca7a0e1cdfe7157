#pragma once
// What a stored byte string looks like on screen: the bytes themselves when they are
// valid UTF-8 (text typed here), else decoded as Windows-1252 (text written by the
// original program). The result is UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

// Length of the valid UTF-8 sequence at text[i], or 0 when none starts there.
size_t Utf8SequenceLength(std::string_view text, size_t i);
bool IsValidUtf8(std::string_view bytes);
std::string DisplayUtf8(std::string_view bytes);
// DisplayUtf8 for a terminal: control characters (C0, DEL and C1) are written as "\x"
// and two hex digits of their code ("\x1b" for ESC, "\x00" for NUL), so that text from
// a file can neither drive the terminal nor break or cut a line of a table.
std::string TerminalUtf8(std::string_view bytes);
// TerminalUtf8 for a message of several lines: its line breaks stay, every other
// control character is escaped.
std::string TerminalLines(std::string_view bytes);
// Whether TerminalUtf8 leaves bytes as they are: valid UTF-8 without control characters.
bool IsTerminalSafe(std::string_view bytes);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, std::uint32_t code);
// Characters (code points) in a UTF-8 text.
size_t Utf8Length(std::string_view text);
