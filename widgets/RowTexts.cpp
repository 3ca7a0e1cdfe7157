/*
 * Keeps a row's texts in one byte string, each text stored as a base-128 length (low bits first)
 * followed by its bytes. Every lookup walks the entries from the start, so reaching column n reads
 * n lengths, and size() walks them all. Set and Resize rewrite entries within the same buffer.
 */
#include "widgets/RowTexts.h"

namespace {

// Reads the length at pos and moves pos to the first byte of the text.
std::size_t ReadLength(const std::string& bytes, std::size_t& pos)
{
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        // The buffer must end on a whole entry: the loop stops only at a byte below 0x80.
        const auto byte = static_cast<unsigned char>(bytes[pos++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return length;
    }
}

void WriteLength(std::string& out, std::size_t length)
{
    // Example: 300 writes 0xAC (its low seven bits, 44, with the continuation bit) and then 0x02.
    while (length >= 0x80) {
        out += static_cast<char>(0x80 | (length & 0x7F));
        length >>= 7;
    }
    out += static_cast<char>(length);
}

} // namespace

std::size_t CRowTexts::LengthBytes(std::size_t length)
{
    std::size_t bytes = 1;
    for (; length >= 0x80; length >>= 7)
        ++bytes;
    return bytes;
}

std::size_t CRowTexts::size() const
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < m_bytes.size(); ++count) {
        const std::size_t length = ReadLength(m_bytes, pos);
        pos += length;
    }
    return count;
}

std::size_t CRowTexts::EntryStart(std::size_t column) const
{
    std::size_t pos = 0;
    for (std::size_t i = 0; i < column && pos < m_bytes.size(); ++i) {
        const std::size_t length = ReadLength(m_bytes, pos);
        pos += length;
    }
    return pos;
}

std::string_view CRowTexts::operator[](std::size_t column) const
{
    std::size_t pos = EntryStart(column);
    if (pos >= m_bytes.size())
        return {};
    const std::size_t length = ReadLength(m_bytes, pos);
    return std::string_view(m_bytes).substr(pos, length);
}

void CRowTexts::Append(std::string_view text)
{
    WriteLength(m_bytes, text.size());
    m_bytes.append(text);
}

void CRowTexts::Reset(std::size_t count)
{
    // A single zero byte is a zero length, so count zero bytes make count empty texts.
    m_bytes.assign(count, '\0');
}

void CRowTexts::Set(std::size_t column, std::string_view text)
{
    const std::size_t start = EntryStart(column);
    if (start >= m_bytes.size())
        return;
    std::size_t pos = start;
    // end is the byte after the old text. The whole entry, length bytes included, is replaced,
    // because the new length may take a different number of bytes.
    const std::size_t end = pos + ReadLength(m_bytes, pos);
    std::string entry;
    WriteLength(entry, text.size());
    entry.append(text);
    m_bytes.replace(start, end - start, entry);
}

void CRowTexts::Resize(std::size_t count)
{
    const std::size_t have = size();
    if (count < have)
        m_bytes.resize(EntryStart(count));
    else
        m_bytes.append(count - have, '\0');
}
