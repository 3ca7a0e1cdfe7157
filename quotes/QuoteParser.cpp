#include "quotes/QuoteParser.h"

#include <cctype>

namespace {
constexpr std::string_view kCell = "TD ALIGN";
constexpr std::string_view kCellEnd = "</TD>";
constexpr std::string_view kColour = "FONT COLOR";
constexpr std::string_view kColourEnd = "</FONT>";
constexpr std::string_view kSuperscript = "<SUP>";
constexpr auto npos = std::string_view::npos;

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

bool IsLetter(char ch)
{
    return std::isalpha(static_cast<unsigned char>(ch)) != 0;
}

// The character after position i, or NUL at the end of the text.
char Next(std::string_view text, size_t i)
{
    return i + 1 < text.size() ? text[i + 1] : '\0';
}

// A fraction's slash is kept only when a tag follows it ("1/<SUB>2"); a slash inside
// a closing tag ("</SUP>") or between digits is dropped.
bool KeepRowPrice(std::string_view text, size_t i)
{
    const char ch = text[i];
    return IsDigit(ch) || ch == ' ' || ch == '.' || (ch == '/' && Next(text, i) == '<');
}

bool KeepRowChange(std::string_view text, size_t i)
{
    const char ch = text[i];
    return ch == '+' || ch == '-' || KeepRowPrice(text, i);
}

bool KeepRowVolume(std::string_view text, size_t i)
{
    const char ch = text[i];
    return IsDigit(ch) || ch == ' ' || ch == ',';
}

bool KeepLabelPrice(std::string_view text, size_t i)
{
    const char ch = text[i];
    return IsDigit(ch) || ch == '.' || (ch == '/' && Next(text, i) == '<');
}

bool KeepLabelChange(std::string_view text, size_t i)
{
    const char ch = text[i];
    return IsDigit(ch) || ch == '+' || ch == '-' || ch == ' ' || ch == '.' || (ch == '/' && !IsLetter(Next(text, i)));
}

// Keeps the characters of text[from, end) that keep() accepts.
template <class Keep>
CString Filter(std::string_view text, size_t from, size_t end, Keep keep)
{
    CString out;
    for (size_t i = from; i < end; ++i)
        if (keep(text, i))
            out += text[i];
    return out;
}

// Scans the front of page to the first end marker (or the end) and cuts to where the
// scan stopped.
template <class Keep>
CString ScanAndCut(std::string_view& page, size_t from, std::string_view endMarker, Keep keep)
{
    size_t end = page.find(endMarker, from);
    if (end == npos)
        end = page.size();
    CString value = Filter(page, from, end, keep);
    page.remove_prefix(end);
    return value;
}

// Finds the next cell and cuts past its opening marker.
bool EnterCell(std::string_view& page)
{
    const size_t at = page.find(kCell);
    if (at == npos)
        return false;
    page.remove_prefix(at + kCell.size());
    return true;
}

// A labelled price: from the label to the first "</TD>", "<SUP>" reading as a space.
CString ScanLabelPrice(std::string_view text, size_t from)
{
    CString out;
    size_t i = from;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::string_view rest = text.substr(i);
            if (rest.starts_with(kCellEnd))
                break;
            if (rest.starts_with(kSuperscript)) {
                out += ' ';
                i += kSuperscript.size();
                continue;
            }
        }
        if (KeepLabelPrice(text, i))
            out += text[i];
        ++i;
    }
    return out;
}

CString ReadLabelPrice(std::string_view text, std::string_view label)
{
    const size_t at = text.find(label);
    return at == npos ? CString() : ScanLabelPrice(text, at);
}
}

bool ReadQuoteRow(std::string_view symbol, std::string_view& page, CQuoteFields& fields)
{
    const size_t at = page.find(symbol);
    if (at == npos)
        return false;
    page.remove_prefix(at);

    for (int skipped = 0; skipped < 3; ++skipped)
        if (!EnterCell(page))
            return false;
    fields.m_strHigh = ScanAndCut(page, 0, kCellEnd, KeepRowPrice);
    if (!EnterCell(page))
        return false;
    fields.m_strLow = ScanAndCut(page, 0, kCellEnd, KeepRowPrice);
    if (!EnterCell(page))
        return false;
    fields.m_strLast = ScanAndCut(page, 0, kCellEnd, KeepRowPrice);

    if (!EnterCell(page))
        return false;
    size_t from = 0;
    const size_t colour = page.find(kColour);
    if (colour != npos) {
        from = page.find('>', colour + kColour.size());
        if (from == npos) {
            fields.m_strChange.Empty();
            page.remove_prefix(page.size());
            return false; // no cell can follow
        }
    }
    fields.m_strChange = ScanAndCut(page, from, kColourEnd, KeepRowChange);

    if (!EnterCell(page))
        return false;
    size_t end = page.find(kCellEnd);
    if (end == npos)
        end = page.size();
    fields.m_strVolume = Filter(page, 0, end, KeepRowVolume);
    return true;
}

CQuoteFields ReadQuotePage(std::string_view page)
{
    CQuoteFields fields;

    const size_t volume = page.find("Volume");
    if (volume != npos) {
        size_t end = page.find(kCellEnd, volume);
        if (end == npos)
            end = page.size();
        fields.m_strVolume = Filter(page, volume, end, [](std::string_view text, size_t i) {
            return IsDigit(text[i]) || text[i] == ',';
        });
    }
    fields.m_strHigh = ReadLabelPrice(page, "High");
    fields.m_strLow = ReadLabelPrice(page, "Low");

    // The price block follows "Last updated"; reading from its "updated" keeps the
    // "Last" of that label from being taken for the last price.
    std::string_view tail = page;
    const size_t updated = page.find("Last updated");
    if (updated != npos)
        tail = page.substr(updated + 5);
    fields.m_strLast = ReadLabelPrice(tail, "Last");

    const size_t change = tail.find("Change");
    if (change != npos) {
        const std::string_view text = tail.substr(change);
        size_t from = 0;
        const size_t font = text.find("FONT");
        if (font != npos) {
            from = text.find('>', font);
            if (from == npos)
                from = text.size();
        }
        for (size_t i = from; i < text.size(); ++i) {
            if (KeepLabelChange(text, i))
                fields.m_strChange += text[i];
            if (text.substr(i + 1).starts_with(kCellEnd))
                break;
        }
    }
    return fields;
}
