#pragma once
// A little-endian archive over an in-memory byte buffer: 32-bit integers and strings
// with the length scheme of portfolio files (1 byte below 255; 0xFF and 2 bytes up to
// 65533; 0xFF 0xFFFF and 4 bytes beyond; 0xFF 0xFFFE introduces a string of 16-bit
// characters, which is read as UTF-8). Reading past the end throws CArchiveException.
//
// Opening a portfolio reads a few dozen fields per record, so the common cases (a whole
// 32-bit integer, a string with a one-byte length) are read inline, straight into the
// destination; longer lengths and 16-bit strings take the out-of-line path.

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "platform/CString.h"

class CArchiveException : public std::exception {
public:
    const char* what() const noexcept override { return "unexpected end of archive"; }
};

class CArchive {
public:
    enum Mode { load, store };

    // A storing archive that collects bytes in memory.
    CArchive();
    // A loading archive over the given bytes, which must outlive it.
    explicit CArchive(std::string_view bytes);

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }

    CArchive& operator<<(std::int32_t value);
    CArchive& operator<<(std::uint32_t value);
    CArchive& operator<<(const CString& value);

    CArchive& operator>>(std::int32_t& value)
    {
        value = static_cast<std::int32_t>(ReadDword());
        return *this;
    }
    CArchive& operator>>(std::uint32_t& value)
    {
        value = ReadDword();
        return *this;
    }
    CArchive& operator>>(CString& value);

    // Reads a record count. A count that cannot fit in what is left of the input, at
    // minRecordBytes per record, is the end-of-file error; a negative count reads as 0.
    std::int32_t ReadCount(std::size_t minRecordBytes);

    // A reader met a record of a version or schema it does not know: it read no more of
    // it, so what was loaded is not the whole of what was written.
    void NoteUnreadRecord() { m_bUnreadRecord = true; }
    bool HasUnreadRecord() const { return m_bUnreadRecord; }

    // Passes over the next bytes when they are exactly these, and reads nothing when not.
    bool SkipIfNext(std::string_view bytes)
    {
        if (bytes.size() > Remaining() || m_input.compare(m_pos, bytes.size(), bytes) != 0)
            return false;
        m_pos += bytes.size();
        return true;
    }

    std::size_t Remaining() const { return m_input.size() - m_pos; }
    const std::string& Bytes() const { return m_output; }

private:
    void Need(std::uint64_t bytes) const
    {
        if (bytes > Remaining())
            throw CArchiveException();
    }
    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::uint32_t ReadDword()
    {
        Need(4);
        auto b = reinterpret_cast<const unsigned char*>(m_input.data() + m_pos);
        m_pos += 4;
        return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    std::uint64_t ReadLength(bool* wide);
    // A string whose length is not a single byte below 0xFF.
    void ReadLongString(CString& value);
    void WriteLength(std::size_t length);

    Mode m_mode;
    std::string_view m_input;
    std::size_t m_pos = 0;
    std::string m_output;
    bool m_bUnreadRecord = false;
};

inline CArchive& CArchive::operator>>(CString& value)
{
    // Most stored texts are short: one length byte, then the bytes, copied into the
    // string's own storage.
    if (Remaining() > 0) {
        const auto length = static_cast<unsigned char>(m_input[m_pos]);
        if (length < 0xFF && length < Remaining()) {
            value.Assign(m_input.data() + m_pos + 1, length, Remaining() - 1);
            m_pos += 1 + length;
            return *this;
        }
    }
    ReadLongString(value);
    return *this;
}
