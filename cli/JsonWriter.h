#pragma once
// A small streaming JSON writer. Strings are written as UTF-8; a byte that is not part
// of valid UTF-8 is written as the escape \udcXX of that byte, so it cannot be taken
// for a real character.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class CJsonWriter {
public:
    // Keeps the whole text (Text()).
    CJsonWriter() = default;
    // Writes the text to out as it grows, a piece of about 64 KiB at a time, so that a
    // large document is never held whole; Flush() writes the rest.
    explicit CJsonWriter(std::FILE* out)
        : m_pStream(out)
    {
    }

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    void String(std::string_view value);
    void Number(std::int64_t value);
    void Bool(bool value);

    const std::string& Text() const { return m_out; }
    // Writes what is held to the stream given; false when any writing so far failed.
    bool Flush();

private:
    void Separate();
    // Passes the text on to the stream once a piece has gathered.
    void Spill()
    {
        if (m_pStream && m_out.size() >= kPiece)
            Flush();
    }

    static constexpr std::size_t kPiece = 64 * 1024;
    std::FILE* m_pStream = nullptr;
    bool m_bWriteFailed = false;
    std::string m_out;
    bool m_needComma = false;
};

// Appends value to out as a quoted JSON string.
void AppendJsonString(std::string& out, std::string_view value);
