#pragma once
// The texts of one list row, packed into one buffer: each text is its length (seven
// bits to a byte, low bits first) followed by its bytes. A row of seven short texts
// then costs one small allocation, or none, where seven strings cost over 200 bytes
// however short they are, and a rewrite of the row reuses the buffer it has.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

class CRowTexts {
public:
    // The number of texts (the columns the row was made for).
    std::size_t size() const;
    // A text by column; empty past the last.
    std::string_view operator[](std::size_t column) const;

    // count texts, all empty.
    void Reset(std::size_t count);
    // Makes count texts: those given first, empty ones after.
    template <typename Texts>
    void Assign(std::size_t count, std::string_view first, const Texts& rest)
    {
        auto text = [&](std::size_t i) {
            return i == 0 ? first : i - 1 < rest.size() ? std::string_view(rest[i - 1]) : std::string_view();
        };
        // Sized once: a buffer grown by appends would keep up to twice the room it needs.
        std::size_t size = 0;
        for (std::size_t i = 0; i < count; ++i)
            size += LengthBytes(text(i).size()) + text(i).size();
        m_bytes.clear();
        if (size > m_bytes.capacity())
            m_bytes.reserve(size);
        for (std::size_t i = 0; i < count; ++i)
            Append(text(i));
    }
    void Assign(std::size_t count, std::string_view first) { Assign(count, first, std::array<std::string_view, 0> {}); }
    // Replaces the text of a column the row has.
    void Set(std::size_t column, std::string_view text);
    // count texts: the first ones kept, empty ones added or the last ones dropped.
    void Resize(std::size_t count);

private:
    static std::size_t LengthBytes(std::size_t length);
    void Append(std::string_view text);
    // Where the entry of a column begins (its length bytes), or the end of the buffer.
    std::size_t EntryStart(std::size_t column) const;

    std::string m_bytes;
};
