#include "quotes/ChartAnswer.h"

#include <algorithm>
#include <array>

#include "platform/Utf8.h"

namespace {

// The first bytes of the image formats a browser takes for images (WHATWG MIME
// Sniffing, "image type pattern"), less the icon and BMP patterns, whose few bytes
// a line of text can begin with. '?' in a pattern stands for any byte.
constexpr std::array<std::string_view, 5> kImageStarts = {
    std::string_view("GIF87a"),       std::string_view("GIF89a"),         std::string_view("\x89PNG\r\n\x1a\n", 8),
    std::string_view("\xff\xd8\xff"), std::string_view("RIFF????WEBPVP"),
};

bool BeginsAsImage(std::string_view body)
{
    for (const std::string_view start : kImageStarts) {
        if (body.size() < start.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < start.size() && same; ++i)
            same = start[i] == '?' || body[i] == start[i];
        if (same)
            return true;
    }
    return false;
}

// The start of an answer's first line, quoted, for the user to see what came instead
// of the chart, shown as the tables show stored text (control characters escaped).
// Empty for an answer without a line.
CString Excerpt(std::string_view body)
{
    constexpr size_t kMost = 60;
    std::string line(body.substr(0, std::min(body.find_first_of("\r\n"), kMost)));
    // A UTF-8 character cut at the end goes whole.
    size_t lead = line.size();
    while (lead > 0 && (static_cast<unsigned char>(line[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead > 0) {
        const auto byte = static_cast<unsigned char>(line[lead - 1]);
        const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (lead - 1 + length > line.size())
            line.resize(lead - 1);
    }
    if (line.find_first_not_of(' ') == std::string::npos)
        return {};
    return ": \"" + CString(TerminalUtf8(line)) + "\"";
}

} // namespace

bool IsChartImageAnswer(long status, std::string_view body, CString& why)
{
    if (status < 200 || status > 299) {
        why = FormatString("the server answered with status %ld", status) + Excerpt(body);
        return false;
    }
    if (body.empty()) {
        why = "the answer was empty";
        return false;
    }
    if (!BeginsAsImage(body)) {
        why = "the answer is not an image" + Excerpt(body);
        return false;
    }
    return true;
}
