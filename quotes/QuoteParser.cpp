#include "quotes/QuoteParser.h"

#include "platform/TextSearch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace {
constexpr std::string_view kCell = "TD ALIGN";
constexpr std::string_view kCellEnd = "</TD>";
constexpr std::string_view kColour = "FONT COLOR";
constexpr std::string_view kColourEnd = "</FONT>";
constexpr std::string_view kSuperscript = "<SUP>";
constexpr auto npos = std::string_view::npos;

// The first needle in text at or after from, or npos. memmem skips ahead on the whole
// needle, where a search for its first character would stop at every tag.
size_t Find(std::string_view text, std::string_view needle, size_t from = 0)
{
    if (from > text.size())
        return npos;
    if (needle.empty())
        return from;
    if (text.size() - from < needle.size())
        return npos;
    const void* at = ::memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return at ? static_cast<size_t>(static_cast<const char*>(at) - text.data()) : npos;
}

constexpr CSearcher kCellSearch(kCell);
constexpr CSearcher kCellEndSearch(kCellEnd);
constexpr CSearcher kColourSearch(kColour);
constexpr CSearcher kColourEndSearch(kColourEnd);

// What a filter keeps: character classes, one table look-up per character.
enum : unsigned char {
    kDigit = 1,
    kSpace = 2,
    kDot = 4,
    kSign = 8,
    kComma = 16,
};

constexpr std::array<unsigned char, 256> kClasses = [] {
    std::array<unsigned char, 256> classes {};
    for (int ch = '0'; ch <= '9'; ++ch)
        classes[static_cast<size_t>(ch)] = kDigit;
    classes[' '] = kSpace;
    classes['.'] = kDot;
    classes['+'] = kSign;
    classes['-'] = kSign;
    classes[','] = kComma;
    return classes;
}();

// When a filter keeps a slash, which depends on the character after it (NUL at the end
// of the whole text, not of the part filtered).
enum class ESlash {
    Never,
    // A fraction's slash is kept only when a tag follows it ("1/<SUB>2"); a slash inside
    // a closing tag ("</SUP>") or between digits is dropped.
    BeforeTag,
    BeforeNonLetter,
};

struct CKeep {
    unsigned char classes;
    ESlash slash;
};

constexpr CKeep kRowPrice { kDigit | kSpace | kDot, ESlash::BeforeTag };
constexpr CKeep kRowChange { kDigit | kSpace | kDot | kSign, ESlash::BeforeTag };
constexpr CKeep kRowVolume { kDigit | kSpace | kComma, ESlash::Never };
constexpr CKeep kLabelPrice { kDigit | kDot, ESlash::BeforeTag };
constexpr CKeep kLabelChange { kDigit | kSign | kSpace | kDot, ESlash::BeforeNonLetter };
constexpr CKeep kLabelVolume { kDigit | kComma, ESlash::Never };

bool Keeps(CKeep keep, std::string_view text, size_t i)
{
    const auto ch = static_cast<unsigned char>(text[i]);
    if (kClasses[ch] & keep.classes)
        return true;
    if (ch != '/' || keep.slash == ESlash::Never)
        return false;
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (keep.slash == ESlash::BeforeTag)
        return next == '<';
    return std::isalpha(static_cast<unsigned char>(next)) == 0;
}

// Appends the characters of text[from, end) that keep accepts, each run of them in one
// copy.
void AppendKept(CString& out, std::string_view text, size_t from, size_t end, CKeep keep)
{
    size_t i = from;
    while (i < end) {
        while (i < end && !Keeps(keep, text, i))
            ++i;
        const size_t run = i;
        while (i < end && Keeps(keep, text, i))
            ++i;
        if (i > run)
            out.Append(text.data() + run, i - run);
    }
}

CString Filter(std::string_view text, size_t from, size_t end, CKeep keep)
{
    CString out;
    AppendKept(out, text, from, end, keep);
    return out;
}

// Scans the front of page to the first end marker (or the end) and cuts to where the
// scan stopped.
CString ScanAndCut(std::string_view& page, size_t from, const CSearcher& endMarker, CKeep keep)
{
    size_t end = endMarker.Find(page, from);
    if (end == npos)
        end = page.size();
    CString value = Filter(page, from, end, keep);
    page.remove_prefix(end);
    return value;
}

// Finds the next cell and cuts past its opening marker.
bool EnterCell(std::string_view& page)
{
    const size_t at = kCellSearch.Find(page);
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
        const size_t tag = std::min(text.find('<', i), text.size());
        AppendKept(out, text, i, tag, kLabelPrice);
        if (tag == text.size())
            break;
        const std::string_view rest = text.substr(tag);
        if (rest.starts_with(kCellEnd))
            break;
        if (rest.starts_with(kSuperscript)) {
            out += ' ';
            i = tag + kSuperscript.size();
        } else {
            i = tag + 1; // the '<' itself is never kept
        }
    }
    return out;
}

CString ReadLabelPrice(std::string_view text, std::string_view label)
{
    const size_t at = Find(text, label);
    return at == npos ? CString() : ScanLabelPrice(text, at);
}
}

bool ReadQuoteRow(std::string_view symbol, std::string_view& page, CQuoteFields& fields)
{
    const size_t at = CSearcher(symbol).Find(page);
    if (at == npos)
        return false;
    page.remove_prefix(at);

    for (int skipped = 0; skipped < 3; ++skipped)
        if (!EnterCell(page))
            return false;
    fields.m_strHigh = ScanAndCut(page, 0, kCellEndSearch, kRowPrice);
    if (!EnterCell(page))
        return false;
    fields.m_strLow = ScanAndCut(page, 0, kCellEndSearch, kRowPrice);
    if (!EnterCell(page))
        return false;
    fields.m_strLast = ScanAndCut(page, 0, kCellEndSearch, kRowPrice);

    if (!EnterCell(page))
        return false;
    size_t from = 0;
    const size_t colour = kColourSearch.Find(page);
    if (colour != npos) {
        from = page.find('>', colour + kColour.size());
        if (from == npos) {
            fields.m_strChange.Empty();
            page.remove_prefix(page.size());
            return false; // no cell can follow
        }
    }
    fields.m_strChange = ScanAndCut(page, from, kColourEndSearch, kRowChange);

    if (!EnterCell(page))
        return false;
    size_t end = kCellEndSearch.Find(page);
    if (end == npos)
        end = page.size();
    fields.m_strVolume = Filter(page, 0, end, kRowVolume);
    return true;
}

CQuoteFields ReadQuotePage(std::string_view page)
{
    CQuoteFields fields;

    const size_t volume = Find(page, "Volume");
    if (volume != npos) {
        size_t end = Find(page, kCellEnd, volume);
        if (end == npos)
            end = page.size();
        fields.m_strVolume = Filter(page, volume, end, kLabelVolume);
    }
    fields.m_strHigh = ReadLabelPrice(page, "High");
    fields.m_strLow = ReadLabelPrice(page, "Low");

    // The price block follows "Last updated"; reading from its "updated" keeps the
    // "Last" of that label from being taken for the last price.
    std::string_view tail = page;
    const size_t updated = Find(page, "Last updated");
    if (updated != npos)
        tail = page.substr(updated + 5);
    fields.m_strLast = ReadLabelPrice(tail, "Last");

    const size_t change = Find(tail, "Change");
    if (change != npos) {
        const std::string_view text = tail.substr(change);
        size_t from = 0;
        const size_t font = Find(text, "FONT");
        if (font != npos) {
            from = text.find('>', font);
            if (from == npos)
                from = text.size();
        }
        // Up to the "</TD>" that begins after the first character read.
        size_t end = from < text.size() ? Find(text, kCellEnd, from + 1) : npos;
        if (end == npos)
            end = text.size();
        AppendKept(fields.m_strChange, text, from, end, kLabelChange);
    }
    return fields;
}
