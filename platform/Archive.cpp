/*
 * Reads and writes the archive's byte format. Each read calls Need before it advances m_pos, so a
 * short input throws CArchiveException instead of reading past the end, and each write appends to
 * m_output. Integers are little-endian, and string lengths use a variable prefix that ReadLength
 * and WriteLength mirror.
 */
#include "platform/Archive.h"

#include "platform/Utf8.h"

CArchive::CArchive()
    : m_mode(store)
{
}

CArchive::CArchive(std::string_view bytes)
    : m_mode(load)
    , m_input(bytes)
{
}

std::uint8_t CArchive::ReadByte()
{
    Need(1);
    return static_cast<std::uint8_t>(m_input[m_pos++]);
}

std::uint16_t CArchive::ReadWord()
{
    Need(2);
    auto b = reinterpret_cast<const unsigned char*>(m_input.data() + m_pos);
    m_pos += 2;
    // Low byte first: the bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

CArchive& CArchive::operator<<(std::uint32_t value)
{
    // Low byte first as well, so 0x12345678 is written as 78 56 34 12.
    char b[4] = { static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
                  static_cast<char>(value >> 24) };
    m_output.append(b, 4);
    return *this;
}

CArchive& CArchive::operator<<(std::int32_t value)
{
    return *this << static_cast<std::uint32_t>(value);
}

std::uint64_t CArchive::ReadLength(bool* wide)
{
    std::uint8_t byteLength = ReadByte();
    if (byteLength < 0xFF)
        return byteLength;
    std::uint16_t wordLength = ReadWord();
    // Only the first 0xFFFE marker switches to wide. A marker met once wide is already set, or
    // with no flag to set, is read as the length 0xFFFE. For example, FF FE FF 03 is a wide string
    // of three 16-bit units.
    if (wordLength == 0xFFFE && wide && !*wide) {
        // A string of 16-bit characters: its own length prefix follows.
        *wide = true;
        return ReadLength(wide);
    }
    if (wordLength < 0xFFFF)
        return wordLength;
    return ReadDword();
}

void CArchive::ReadLongString(CString& value)
{
    bool wide = false;
    std::uint64_t length = ReadLength(&wide);
    if (!wide) {
        Need(length);
        value.Assign(m_input.data() + m_pos, static_cast<std::size_t>(length));
        m_pos += static_cast<std::size_t>(length);
        return;
    }
    // Checked once for the whole string, so neither the reads in the loop nor its peek at the next
    // unit can run past the end.
    Need(length * 2);
    std::string text;
    text.reserve(static_cast<std::size_t>(length));
    for (std::uint64_t i = 0; i < length; ++i) {
        std::uint32_t unit = ReadWord();
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < length) {
            std::uint16_t next = static_cast<std::uint16_t>(static_cast<unsigned char>(m_input[m_pos]) |
                                                            (static_cast<unsigned char>(m_input[m_pos + 1]) << 8));
            if (next >= 0xDC00 && next < 0xE000) {
                m_pos += 2;
                ++i;
                // For example, 0xD83D followed by 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                continue;
            }
        }
        if (unit >= 0xD800 && unit < 0xE000)
            unit = 0xFFFD; // an unpaired surrogate has no character
        AppendUtf8(text, unit);
    }
    value = CString(std::move(text));
}

void CArchive::WriteLength(std::size_t length)
{
    if (length < 0xFF) {
        m_output += static_cast<char>(length);
    } else if (length < 0xFFFE) {
        m_output += '\xFF';
        m_output += static_cast<char>(length);
        m_output += static_cast<char>(length >> 8);
    } else {
        m_output.append("\xFF\xFF\xFF", 3);
        *this << static_cast<std::uint32_t>(length);
    }
}

CArchive& CArchive::operator<<(const CString& value)
{
    const std::string_view text = value;
    WriteLength(text.size());
    m_output += text;
    return *this;
}

std::int32_t CArchive::ReadCount(std::size_t minRecordBytes)
{
    std::int32_t count = 0;
    *this >> count;
    // A count of zero or below returns 0 without checking for room.
    if (count <= 0)
        return 0;
    // Checks that the rest of the input could hold that many records before the caller loops over
    // them; for example, 1000 records at 8 bytes each need 8000 bytes left.
    Need(static_cast<std::uint64_t>(count) * minRecordBytes);
    return count;
}
