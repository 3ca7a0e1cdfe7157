#pragma once
// Cuts a fuzz input into the parts a target reads: a leading byte of choices, then
// lines, then the rest. A part missing at the end reads as empty, so every input is a
// valid case.

#include <cstdint>
#include <string>
#include <string_view>

class CFuzzInput {
public:
    explicit CFuzzInput(std::string_view bytes)
        : m_rest(bytes)
    {
    }

    // The next byte (0 when none is left).
    std::uint8_t TakeByte()
    {
        if (m_rest.empty())
            return 0;
        const auto byte = static_cast<std::uint8_t>(m_rest.front());
        m_rest.remove_prefix(1);
        return byte;
    }

    // The text up to the next '\n' (which is dropped), or all that is left.
    std::string_view TakeLine()
    {
        const std::size_t end = m_rest.find('\n');
        const std::string_view line = m_rest.substr(0, end);
        m_rest.remove_prefix(end == std::string_view::npos ? m_rest.size() : end + 1);
        return line;
    }

    std::string_view Rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

// A short, printable form of bytes for a failure message.
std::string Quoted(std::string_view bytes, std::size_t limit = 200);
