#pragma once
// Searching page texts for fixed markers.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string_view>

// A Boyer-Moore-Horspool search for one needle. Its skip table is built once, so that
// a marker searched a dozen times per row costs no set-up per search, and the search
// moves on by up to the needle's length at each step. The needle's text must outlive it.
class CSearcher {
public:
    constexpr explicit CSearcher(std::string_view needle)
        : m_needle(needle)
    {
        const std::size_t length = needle.size();
        const auto longest = static_cast<unsigned char>(std::min<std::size_t>(length, 255));
        m_skip.fill(longest);
        for (std::size_t i = 0; i + 1 < length; ++i)
            m_skip[static_cast<unsigned char>(needle[i])] =
                static_cast<unsigned char>(std::min<std::size_t>(length - 1 - i, 255));
    }

    std::size_t Length() const { return m_needle.size(); }

    // The first place of the needle in text at or after from, or npos.
    std::size_t Find(std::string_view text, std::size_t from = 0) const
    {
        const std::size_t length = m_needle.size();
        if (from > text.size())
            return std::string_view::npos;
        if (length == 0)
            return from;
        const char last = m_needle[length - 1];
        for (std::size_t i = from + length - 1; i < text.size();) {
            const char ch = text[i];
            if (ch == last && std::memcmp(text.data() + i - (length - 1), m_needle.data(), length - 1) == 0)
                return i - (length - 1);
            i += m_skip[static_cast<unsigned char>(ch)];
        }
        return std::string_view::npos;
    }

private:
    std::string_view m_needle;
    std::array<unsigned char, 256> m_skip {};
};
