/*
 * Quotes at most limit bytes: printable ASCII as it is, and quotes, backslashes and all other
 * bytes as \xNN.
 */
#include "fuzz/targets/FuzzInput.h"

#include <cstdio>

std::string Quoted(std::string_view bytes, std::size_t limit)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        const auto ch = static_cast<unsigned char>(bytes[i]);
        if (ch >= 0x20 && ch < 0x7F && ch != '"' && ch != '\\') {
            out += static_cast<char>(ch);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", ch);
            out += escaped;
        }
    }
    // Three dots after the closing quote mark a cut: 250 bytes with limit 200 show only 200.
    out += bytes.size() > limit ? "\"..." : "\"";
    return out;
}
