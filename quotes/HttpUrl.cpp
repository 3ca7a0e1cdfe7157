/*
 * Splits http and https URLs into server, port, path and a secure flag, and percent-encodes the
 * bytes a URL cannot carry before it is sent.
 */
#include "quotes/HttpUrl.h"

#include <cctype>
#include <string_view>

namespace {
constexpr std::string_view kScheme = "http://";
constexpr std::string_view kSecureScheme = "https://";

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    // Only text is lowercased, so prefix must be given in lowercase, as both schemes are.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

bool NeedsEncoding(unsigned char byte)
{
    return byte <= 0x20 || byte >= 0x7F ||
           std::string_view("\"#<>\\^`{|}").find(static_cast<char>(byte)) != std::string_view::npos;
}
}

bool SplitHttpUrl(const CString& url, CHttpUrlParts& parts)
{
    const std::string_view text = url;
    const bool secure = StartsWithNoCase(text, kSecureScheme);
    if (!secure && !StartsWithNoCase(text, kScheme))
        return false;
    const std::string_view rest = text.substr(secure ? kSecureScheme.size() : kScheme.size());
    const size_t hostEnd = rest.find_first_of("/?");
    std::string_view host = rest.substr(0, hostEnd);
    std::string_view object = hostEnd == std::string_view::npos ? std::string_view() : rest.substr(hostEnd);

    std::uint16_t port = secure ? 443 : 80;
    // The last ':' separates the port, so "h:8080" yields server "h" and port 8080.
    const size_t colon = host.rfind(':');
    if (colon != std::string_view::npos) {
        const std::string_view digits = host.substr(colon + 1);
        // At most five digits keep value far below unsigned overflow before the range check.
        if (digits.empty() || digits.size() > 5)
            return false;
        unsigned value = 0;
        for (char ch : digits) {
            if (ch < '0' || ch > '9')
                return false;
            value = value * 10 + static_cast<unsigned>(ch - '0');
        }
        if (value == 0 || value > 65535)
            return false;
        port = static_cast<std::uint16_t>(value);
        host = host.substr(0, colon);
    }
    if (host.empty())
        return false;

    parts.m_strServer = CString(host);
    // A query without a path gets "/" in front, so the object becomes "/?q=1".
    parts.m_strObject = object.empty() ? CString("/") : object.front() == '?' ? "/" + CString(object) : CString(object);
    parts.m_nPort = port;
    parts.m_bSecure = secure;
    return true;
}

CString PercentEncodeUrl(const CString& url)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(static_cast<std::size_t>(url.GetLength()));
    for (char ch : std::string_view(url)) {
        const auto byte = static_cast<unsigned char>(ch);
        // Each such byte becomes '%' and two uppercase hex digits: a blank gives "%20" and 0xE9
        // gives "%E9".
        if (NeedsEncoding(byte)) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += ch;
        }
    }
    return CString(std::move(out));
}
