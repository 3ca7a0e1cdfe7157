/*
 * Builds JSON text in m_out with one comma flag instead of a stack of nesting levels. Each value,
 * key and opening bracket first calls Separate, which writes a comma unless the flag marks the
 * start of a container or the spot after a key. Closing a container sets the flag for the next
 * sibling. For a writer given a stream, it also lets Spill hand the text on once it reaches
 * kPiece, and Flush writes the rest.
 */
#include "cli/JsonWriter.h"

#include <charconv>
#include <cstdio>

#include "platform/Utf8.h"

namespace {

void AppendEscape(std::string& out, unsigned code)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
    out += buffer;
}

} // namespace

void AppendJsonString(std::string& out, std::string_view value)
{
    out += '"';
    for (size_t i = 0; i < value.size();) {
        // Printable ASCII other than '"' and '\\' goes out as it is, a run at a time.
        size_t plain = i;
        while (plain < value.size() && value[plain] >= 0x20 && value[plain] < 0x7F && value[plain] != '"' &&
               value[plain] != '\\')
            ++plain;
        if (plain > i) {
            out.append(value.substr(i, plain - i));
            i = plain;
            continue;
        }
        auto c = static_cast<unsigned char>(value[i]);
        size_t length = Utf8SequenceLength(value, i);
        if (length == 0) {
            AppendEscape(out, 0xDC00 + c);
            ++i;
            continue;
        }
        if (length > 1) {
            out.append(value.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (c < 0x20 || c == 0x7F)
                AppendEscape(out, c);
            else
                out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
}

void CJsonWriter::Separate()
{
    if (m_needComma)
        m_out += ',';
    m_needComma = true;
}

void CJsonWriter::BeginObject()
{
    Separate();
    m_out += '{';
    m_needComma = false;
}

void CJsonWriter::EndObject()
{
    m_out += '}';
    m_needComma = true;
    // A spill happens only at a closing bracket, so a run of scalars between closing brackets can
    // grow m_out past kPiece first.
    Spill();
}

void CJsonWriter::BeginArray()
{
    Separate();
    m_out += '[';
    m_needComma = false;
}

void CJsonWriter::EndArray()
{
    m_out += ']';
    m_needComma = true;
    Spill();
}

void CJsonWriter::Key(std::string_view key)
{
    Separate();
    AppendJsonString(m_out, key);
    m_out += ':';
    m_needComma = false;
}

void CJsonWriter::String(std::string_view value)
{
    Separate();
    AppendJsonString(m_out, value);
}

void CJsonWriter::Number(std::int64_t value)
{
    Separate();
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    m_out.append(digits, written.ptr);
}

void CJsonWriter::Bool(bool value)
{
    Separate();
    m_out += value ? "true" : "false";
}

bool CJsonWriter::Flush()
{
    if (!m_pStream)
        return true;
    // A failed write is remembered for every later Flush, and the held text is dropped either way
    // so it cannot pile up.
    if (!m_out.empty() && std::fwrite(m_out.data(), 1, m_out.size(), m_pStream) != m_out.size())
        m_bWriteFailed = true;
    m_out.clear();
    return !m_bWriteFailed;
}
