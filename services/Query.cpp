/*
 * Splits and decodes raw request targets so that a '+' keeps its meaning as a symbol separator.
 * SplitTarget cuts off the query. ParseQuery decodes every field for QueryValue's case-blind
 * lookup. RawQueryValue hands back an undecoded field, which SplitSymbols splits on '+' and on
 * blanks, decoding each piece. HtmlEscape prepares any of these texts for a page.
 */
#include "services/Query.h"

#include <cctype>

namespace {

// Returns -1 for anything that is not a hex digit, which PercentDecode treats as "no escape here".
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Compares byte by byte after tolower, so "Symbols" matches "symbols".
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string PercentDecode(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must exist and be valid. "%41" gives 'A', while "%4" at the end of the
        // text or "%zz" is copied unchanged.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::pair<std::string_view, std::string_view> SplitTarget(std::string_view target)
{
    const auto mark = target.find('?');
    if (mark == std::string_view::npos)
        return { target, {} };
    return { target.substr(0, mark), target.substr(mark + 1) };
}

std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view query)
{
    std::vector<std::pair<std::string, std::string>> fields;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view {} : query.substr(amp + 1);
        // Empty fields, as in "a=1&&b=2", are skipped. A field with no '=' is kept with an empty
        // value.
        if (field.empty())
            continue;
        const auto eq = field.find('=');
        if (eq == std::string_view::npos)
            fields.emplace_back(PercentDecode(field), std::string());
        else
            fields.emplace_back(PercentDecode(field.substr(0, eq)), PercentDecode(field.substr(eq + 1)));
    }
    return fields;
}

std::optional<std::string> QueryValue(const std::vector<std::pair<std::string, std::string>>& fields,
                                      std::string_view name)
{
    for (const auto& [key, value] : fields)
        if (SameName(key, name))
            return value;
    return std::nullopt;
}

std::optional<std::string_view> RawQueryValue(std::string_view query, std::string_view name)
{
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view {} : query.substr(amp + 1);
        const auto eq = field.find('=');
        // Fields with no '=' never match here. The returned view points into query, so it lives
        // only as long as the target it was cut from.
        if (eq != std::string_view::npos && SameName(field.substr(0, eq), name))
            return field.substr(eq + 1);
    }
    return std::nullopt;
}

std::vector<std::string> SplitSymbols(std::string_view rawValue)
{
    // '+' separates symbols; each piece is decoded and split again on blanks, so
    // that "%20" separates too.
    std::vector<std::string> symbols;
    std::string_view rest = rawValue;
    while (true) {
        const auto plus = rest.find('+');
        const std::string piece = PercentDecode(rest.substr(0, plus));
        std::size_t start = 0;
        // The <= lets an empty piece run once and add nothing. "IBM+MSFT%20T" gives IBM, MSFT and
        // T, while "+" alone gives no symbols.
        while (start <= piece.size()) {
            auto blank = piece.find(' ', start);
            if (blank == std::string::npos)
                blank = piece.size();
            if (blank > start)
                symbols.push_back(piece.substr(start, blank - start));
            start = blank + 1;
        }
        if (plus == std::string_view::npos)
            break;
        rest = rest.substr(plus + 1);
    }
    return symbols;
}

std::string HtmlEscape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}
