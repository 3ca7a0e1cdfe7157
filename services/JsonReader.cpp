/*
 * Parses JSON text into a CJson tree by recursive descent, with a bound on how deeply objects and
 * arrays may nest. ParseJson builds a CJsonReader, whose ReadWhole reads one value with only
 * whitespace allowed around it. Each container gathers its members in a thread-local scratch list
 * for its depth and moves them into vectors of exact size when it closes. CJson's accessors never
 * fail: a wrong kind gives nothing, and a missing member or index gives a shared null value, so
 * lookups such as json["a"]["b"] can be chained.
 */
#include "services/JsonReader.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace {

// A single static null serves every missing lookup, so operator[] can always return a reference.
const CJson& NullValue()
{
    static const CJson null;
    return null;
}

// Encodes a code point in one to four bytes. U+00E9 gives C3 A9, and U+1F600 gives F0 9F 98 80.
void AppendUtf8(std::string& out, unsigned code)
{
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

// Returns the value of one hex digit in either case, or -1 for anything else.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The members of an object or the items of an array being read, kept by depth: a
// container's values are gathered here and then moved into vectors of their exact
// size, so that each of its vectors is allocated once, and the lists keep their room
// for the next container of that depth (the next answer's, on the same thread).
struct SScratch {
    std::vector<CJson> m_items;
    std::vector<std::string> m_keys;
};
// There is one SScratch for each depth on each thread, so parses on different threads do not share
// lists.
thread_local std::vector<SScratch> t_scratch;
// Room kept for the next container, in values.
constexpr std::size_t kScratchKept = 1024;

} // namespace

std::optional<double> CJson::Number() const
{
    if (m_kind != EKind::Number)
        return std::nullopt;
    return m_dNumber;
}

std::optional<bool> CJson::Bool() const
{
    if (m_kind != EKind::Bool)
        return std::nullopt;
    return m_bBool;
}

// The returned pointer points into this value and is null for any other kind.
const std::string* CJson::String() const
{
    return m_kind == EKind::String ? &m_strText : nullptr;
}

// A linear search of the keys; when a key appears twice, the first one wins.
const CJson& CJson::operator[](std::string_view key) const
{
    if (m_kind == EKind::Object)
        for (std::size_t i = 0; i < m_keys.size(); ++i)
            if (m_keys[i] == key)
                return m_items[i];
    return NullValue();
}

const CJson& CJson::operator[](std::size_t index) const
{
    if (m_kind == EKind::Array && index < m_items.size())
        return m_items[index];
    return NullValue();
}

// Unlike operator[], this tells a member whose value is null apart from a missing member.
bool CJson::Has(std::string_view key) const
{
    if (m_kind == EKind::Object)
        for (const std::string& name : m_keys)
            if (name == key)
                return true;
    return false;
}

// Recursive descent over the text; the depth bound keeps the recursion small.
class CJsonReader {
public:
    CJsonReader(std::string_view text, int maxDepth)
        : m_text(text)
        , m_nMaxDepth(maxDepth)
    {
        // Grows the thread's scratch to one entry for each depth from 0 to maxDepth. It never
        // shrinks, so a later reader with a smaller bound reuses it.
        if (t_scratch.size() <= static_cast<std::size_t>(std::max(maxDepth, 0)))
            t_scratch.resize(static_cast<std::size_t>(std::max(maxDepth, 0)) + 1);
    }

    // Reads one value from the start, with whitespace allowed on both sides. Anything else after
    // it is an error, so "1 2" fails with "text after the value".
    CParsed<CJson> ReadWhole()
    {
        CJson value;
        SkipSpace();
        if (!ReadValue(value, 0))
            return CParsed<CJson>::Error(m_strError);
        SkipSpace();
        if (m_nAt != m_text.size()) {
            Fail("text after the value");
            return CParsed<CJson>::Error(m_strError);
        }
        return value;
    }

private:
    // The depth's lists, empty (depth is at most m_nMaxDepth here; containers of one
    // depth never nest, so the lists are never in use twice).
    static SScratch& Scratch(int depth)
    {
        // ReadObject and ReadArray check the depth against the bound before calling this, so the
        // index is in range.
        SScratch& scratch = t_scratch[static_cast<std::size_t>(depth)];
        Empty(scratch);
        return scratch;
    }

    // A huge container (or what an answer cut off by an error left) does not keep its
    // room for the life of the thread.
    static void Empty(SScratch& scratch)
    {
        // Each list keeps its room up to kScratchKept values. A bigger list is replaced by a new
        // empty one so that its memory is freed.
        if (scratch.m_items.capacity() > kScratchKept || scratch.m_keys.capacity() > kScratchKept)
            scratch = SScratch {};
        scratch.m_items.clear();
        scratch.m_keys.clear();
    }

    // Moves the gathered values into the container, in one vector of their size each.
    static void Take(SScratch& scratch, CJson& value)
    {
        // Reserving first makes each vector of the container exactly its member count. The scratch
        // is then emptied for the next container at this depth.
        value.m_items.reserve(scratch.m_items.size());
        std::move(scratch.m_items.begin(), scratch.m_items.end(), std::back_inserter(value.m_items));
        value.m_keys.reserve(scratch.m_keys.size());
        std::move(scratch.m_keys.begin(), scratch.m_keys.end(), std::back_inserter(value.m_keys));
        Empty(scratch);
    }

    // Keeps only the first message, with the byte offset where it arose, such as "at byte 12:
    // ...". Later failures on the way back up the recursion do not overwrite it.
    bool Fail(const char* what)
    {
        if (m_strError.empty())
            m_strError = "at byte " + std::to_string(m_nAt) + ": " + what;
        return false;
    }

    // Skips only the four whitespace characters JSON allows.
    void SkipSpace()
    {
        while (m_nAt < m_text.size() &&
               (m_text[m_nAt] == ' ' || m_text[m_nAt] == '\t' || m_text[m_nAt] == '\n' || m_text[m_nAt] == '\r'))
            ++m_nAt;
    }

    // Compares the whole word at once; "tru" at the end of the text fails because substr is
    // shorter.
    bool Literal(std::string_view word)
    {
        if (m_text.substr(m_nAt, word.size()) != word)
            return Fail("not a JSON value");
        m_nAt += word.size();
        return true;
    }

    // The first character picks the kind, and anything unrecognised is tried as a number.
    // Containers pass depth+1, so the top-level container is at depth 1, and a bound of 0 refuses
    // every container.
    bool ReadValue(CJson& value, int depth)
    {
        if (m_nAt >= m_text.size())
            return Fail("the text ends where a value should be");
        switch (m_text[m_nAt]) {
        case '{': return ReadObject(value, depth + 1);
        case '[': return ReadArray(value, depth + 1);
        case '"': value.m_kind = CJson::EKind::String; return ReadString(value.m_strText);
        case 't':
            value.m_kind = CJson::EKind::Bool;
            value.m_bBool = true;
            return Literal("true");
        case 'f':
            value.m_kind = CJson::EKind::Bool;
            value.m_bBool = false;
            return Literal("false");
        case 'n': value.m_kind = CJson::EKind::Null; return Literal("null");
        default: value.m_kind = CJson::EKind::Number; return ReadNumber(value.m_dNumber);
        }
    }

    bool ReadObject(CJson& value, int depth)
    {
        if (depth > m_nMaxDepth)
            return Fail("nested too deeply");
        value.m_kind = CJson::EKind::Object;
        ++m_nAt; // '{'
        SkipSpace();
        // An empty object returns at once and leaves the scratch untouched.
        if (m_nAt < m_text.size() && m_text[m_nAt] == '}') {
            ++m_nAt;
            return true;
        }
        // Member names and values go to two scratch lists whose positions match, which operator[]
        // relies on to pair a key with its value.
        SScratch& scratch = Scratch(depth);
        for (;;) {
            if (m_nAt >= m_text.size() || m_text[m_nAt] != '"')
                return Fail("a member name in double quotes was expected");
            // The key is read in place into the scratch list. On a failure, the partly filled
            // lists stay until the next Scratch or Empty call clears them.
            std::string& key = scratch.m_keys.emplace_back();
            if (!ReadString(key))
                return false;
            SkipSpace();
            if (m_nAt >= m_text.size() || m_text[m_nAt] != ':')
                return Fail("':' was expected after a member name");
            ++m_nAt;
            SkipSpace();
            // The value is read at the object's own depth, and its own containers add one.
            if (!ReadValue(scratch.m_items.emplace_back(), depth))
                return false;
            SkipSpace();
            if (m_nAt < m_text.size() && m_text[m_nAt] == ',') {
                ++m_nAt;
                SkipSpace();
                continue;
            }
            if (m_nAt < m_text.size() && m_text[m_nAt] == '}') {
                ++m_nAt;
                Take(scratch, value);
                return true;
            }
            return Fail("',' or '}' was expected in an object");
        }
    }

    bool ReadArray(CJson& value, int depth)
    {
        if (depth > m_nMaxDepth)
            return Fail("nested too deeply");
        value.m_kind = CJson::EKind::Array;
        ++m_nAt; // '['
        SkipSpace();
        if (m_nAt < m_text.size() && m_text[m_nAt] == ']') {
            ++m_nAt;
            return true;
        }
        // Items share the scratch of this depth, and nested containers use deeper entries, so none
        // of them overwrites these items.
        SScratch& scratch = Scratch(depth);
        for (;;) {
            if (!ReadValue(scratch.m_items.emplace_back(), depth))
                return false;
            SkipSpace();
            if (m_nAt < m_text.size() && m_text[m_nAt] == ',') {
                ++m_nAt;
                SkipSpace();
                continue;
            }
            if (m_nAt < m_text.size() && m_text[m_nAt] == ']') {
                ++m_nAt;
                Take(scratch, value);
                return true;
            }
            return Fail("',' or ']' was expected in an array");
        }
    }

    bool ReadHex4(unsigned& code)
    {
        // Needs four hex digits still in the text; for example, "00e9" gives 233.
        if (m_text.size() - m_nAt < 4)
            return Fail("a \\u escape needs four hex digits");
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexDigit(m_text[m_nAt + static_cast<std::size_t>(i)]);
            if (digit < 0)
                return Fail("a \\u escape needs four hex digits");
            code = code * 16 + static_cast<unsigned>(digit);
        }
        m_nAt += 4;
        return true;
    }

    bool ReadString(std::string& out)
    {
        ++m_nAt; // '"'
        for (;;) {
            // Copy the run up to the next quote, backslash or control character at once.
            const std::size_t start = m_nAt;
            // Control characters below 0x20 end the run; unescaped, they fail below.
            while (m_nAt < m_text.size() && m_text[m_nAt] != '"' && m_text[m_nAt] != '\\' &&
                   static_cast<unsigned char>(m_text[m_nAt]) >= 0x20)
                ++m_nAt;
            out.append(m_text.substr(start, m_nAt - start));
            if (m_nAt >= m_text.size())
                return Fail("a string is not closed");
            const char c = m_text[m_nAt];
            if (c == '"') {
                ++m_nAt;
                return true;
            }
            if (c != '\\')
                return Fail("a control character inside a string");
            if (++m_nAt >= m_text.size())
                return Fail("a string is not closed");
            const char escape = m_text[m_nAt++];
            switch (escape) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned code = 0;
                if (!ReadHex4(code))
                    return false;
                if (code >= 0xD800 && code < 0xDC00 && m_text.substr(m_nAt, 2) == "\\u") {
                    const std::size_t mark = m_nAt;
                    m_nAt += 2;
                    unsigned low = 0;
                    if (!ReadHex4(low))
                        return false;
                    if (low >= 0xDC00 && low < 0xE000)
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    else
                        m_nAt = mark; // not a pair: the second escape stands on its own
                }
                if (code >= 0xD800 && code < 0xE000)
                    code = 0xFFFD; // a lone surrogate has no UTF-8 form
                AppendUtf8(out, code);
                break;
            }
            // Steps back so that the error's byte offset names the escape letter.
            default: --m_nAt; return Fail("an unknown escape in a string");
            }
        }
    }

    // Checks the JSON number grammar by hand before from_chars: an optional '-', then a lone 0 or
    // digits, then an optional fraction and exponent. "01" stops after the 0 and leaves the 1 for
    // the caller to reject, while "+1" and ".5" fail here.
    bool ReadNumber(double& number)
    {
        const std::size_t start = m_nAt;
        std::size_t at = m_nAt;
        const auto digits = [&] {
            const std::size_t first = at;
            while (at < m_text.size() && IsDigit(m_text[at]))
                ++at;
            return at > first;
        };
        if (at < m_text.size() && m_text[at] == '-')
            ++at;
        if (at < m_text.size() && m_text[at] == '0')
            ++at;
        else if (!digits())
            return Fail("not a JSON value");
        if (at < m_text.size() && m_text[at] == '.') {
            ++at;
            if (!digits()) {
                // m_nAt moves to the bad spot only so that the error's offset points at it.
                m_nAt = at;
                return Fail("a digit was expected after the decimal point");
            }
        }
        bool negativeExponent = false;
        if (at < m_text.size() && (m_text[at] == 'e' || m_text[at] == 'E')) {
            ++at;
            if (at < m_text.size() && (m_text[at] == '+' || m_text[at] == '-'))
                negativeExponent = m_text[at++] == '-';
            if (!digits()) {
                m_nAt = at;
                return Fail("a digit was expected in the exponent");
            }
        }
        const char* first = m_text.data() + start;
        const char* last = m_text.data() + at;
        // from_chars runs over the span already checked and must consume all of it.
        const auto [end, error] = std::from_chars(first, last, number);
        if (error == std::errc::result_out_of_range) {
            // Too small a magnitude reads as 0; too large is no number a quote can use.
            if (!negativeExponent)
                return Fail("a number out of range");
            number = 0;
        } else if (error != std::errc() || end != last) {
            return Fail("not a JSON value");
        }
        // The position moves past the number only on success.
        m_nAt = at;
        return true;
    }

    std::string_view m_text;
    std::size_t m_nAt = 0;
    int m_nMaxDepth;
    std::string m_strError;
};

// maxDepth bounds how deeply objects and arrays may nest inside one another.
CParsed<CJson> ParseJson(std::string_view text, int maxDepth)
{
    return CJsonReader(text, maxDepth).ReadWhole();
}
