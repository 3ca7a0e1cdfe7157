/*
 * Checks, repairs and escapes stored byte strings as UTF-8. Utf8SequenceLength validates one
 * sequence, and IsValidUtf8 walks a whole string with it. DisplayUtf8 returns valid text unchanged
 * and re-encodes any other text byte by byte as Windows-1252. IsTerminalSafe and TerminalUtf8 add
 * the rule that no C0, DEL or C1 control appears, escaping controls after DisplayUtf8, and
 * TerminalLines does this per line to keep its breaks.
 */
#include "platform/Utf8.h"

#include <cstdint>

namespace {
// Windows-1252 for 0x80..0x9F; the five unassigned bytes map to their C1 controls.
constexpr std::uint16_t kCp1252High[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };
}

// Builds the code point from the lead byte's payload bits plus six bits per continuation byte,
// then rejects what UTF-8 forbids; a lead of E2 followed by two continuation bytes gives length 3.
size_t Utf8SequenceLength(std::string_view text, size_t i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t length;
    std::uint32_t code;
    if (lead < 0x80)
        return 1;
    // Leads C0 and C1 can only start overlong two-byte forms, so they are rejected here instead of
    // after decoding.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid and is never read past the end.
    if (i + length > text.size())
        return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Three-byte forms below U+0800 and four-byte forms below U+10000 could have been written
    // shorter.
    bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // Lead F4 can still decode above U+10FFFF, so the upper bound is checked as well.
    if (overlong || surrogate || code > 0x10FFFF)
        return 0;
    return length;
}

bool IsValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) { // the common case, without a call
            ++i;
            continue;
        }
        size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::string DisplayUtf8(std::string_view bytes)
{
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            AppendUtf8(out, kCp1252High[c - 0x80]);
        else
            AppendUtf8(out, c);
    }
    return out;
}

bool IsTerminalSafe(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F)
                return false;
            ++i;
            continue;
        }
        const size_t length = Utf8SequenceLength(bytes, i);
        // 0xC2 0x80 to 0xC2 0x9F are the C1 controls.
        if (length == 0 || (byte == 0xC2 && (static_cast<unsigned char>(bytes[i + 1]) & 0xE0) == 0x80))
            return false;
        i += length;
    }
    return true;
}

std::string TerminalUtf8(std::string_view bytes)
{
    if (IsTerminalSafe(bytes))
        return std::string(bytes);
    // Escaping runs on the decoded text, so invalid input first becomes UTF-8 and only its
    // controls are escaped: ESC (0x1B) becomes "\x1b", and U+0085 becomes "\x85", its second byte.
    const std::string shown = DisplayUtf8(bytes);
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(shown.size() + 8);
    for (size_t i = 0; i < shown.size(); ++i) {
        auto code = static_cast<unsigned char>(shown[i]);
        // C1 controls (U+0080 to U+009F) are 0xC2 followed by 0x80 to 0x9F.
        if (code == 0xC2 && i + 1 < shown.size() && (static_cast<unsigned char>(shown[i + 1]) & 0xE0) == 0x80) {
            code = static_cast<unsigned char>(shown[++i]);
        } else if (code >= 0x20 && code != 0x7F) {
            out += shown[i];
            continue;
        }
        out += "\\x";
        out += kHex[code >> 4];
        out += kHex[code & 0xF];
    }
    return out;
}

std::string TerminalLines(std::string_view bytes)
{
    if (IsTerminalSafe(bytes))
        return std::string(bytes);
    std::string out;
    for (size_t start = 0;;) {
        const size_t end = bytes.find('\n', start);
        // Each piece between line feeds is escaped on its own and its '\n' is put back; a text
        // ending in '\n' ends with an empty piece.
        out += TerminalUtf8(bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

size_t Utf8Length(std::string_view text)
{
    size_t count = 0;
    // Counts every byte that is not a continuation byte (10xxxxxx), which on valid UTF-8 is one
    // per code point.
    for (char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80)
            ++count;
    return count;
}

void AppendUtf8(std::string& out, std::uint32_t code)
{
    // Writes one to four bytes according to the code's range, with the high bits in the lead byte;
    // a code below 0x800 becomes 0xC0 | code >> 6, then 0x80 | its low six bits.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}
