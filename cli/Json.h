#pragma once
// A small streaming JSON writer. Strings are written as UTF-8; a byte that is not part
// of valid UTF-8 is written as the escape \udcXX of that byte, so it cannot be taken
// for a real character.

#include <cstdint>
#include <string>
#include <string_view>

class CJsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    void String(std::string_view value);
    void Number(std::int64_t value);
    void Bool(bool value);

    const std::string& Text() const { return m_out; }

private:
    void Separate();

    std::string m_out;
    bool m_needComma = false;
};

// Appends value to out as a quoted JSON string.
void AppendJsonString(std::string& out, std::string_view value);
