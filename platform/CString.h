#pragma once
// A byte string with the forgiving semantics the rest of the program relies on:
// Find gives -1 when absent, and Mid/Left/Right clamp counts and positions that fall
// outside the string instead of failing. Bytes are kept as they are (no encoding).

#include <cstdarg>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char* text)
        : m_str(text ? text : "")
    {
    }
    CString(std::string text)
        : m_str(std::move(text))
    {
    }
    CString(std::string_view text)
        : m_str(text)
    {
    }
    CString(const char* text, int length)
        : m_str(text, static_cast<size_t>(length > 0 ? length : 0))
    {
    }

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char GetAt(int index) const { return m_str[static_cast<size_t>(index)]; }
    char operator[](int index) const { return GetAt(index); }

    // Position of the first occurrence at or after start, or -1.
    int Find(char ch, int start = 0) const;
    int Find(std::string_view sub, int start = 0) const;
    int ReverseFind(char ch) const;

    // Substrings; a negative count or a start past the end gives a shorter or empty result.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    CString& MakeUpper();
    // ASCII letters only; every other byte stays as it is.
    CString& MakeLower();

    // printf-style formatting; replaces the contents.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    const char* c_str() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }
    std::string& str() { return m_str; }
    operator std::string_view() const { return m_str; }

    CString& operator+=(const CString& other)
    {
        m_str += other.m_str;
        return *this;
    }
    CString& operator+=(const char* other)
    {
        m_str += other;
        return *this;
    }
    CString& operator+=(char ch)
    {
        m_str += ch;
        return *this;
    }

    friend CString operator+(CString a, const CString& b)
    {
        a += b;
        return a;
    }
    friend CString operator+(CString a, const char* b)
    {
        a += b;
        return a;
    }
    friend CString operator+(const char* a, const CString& b) { return CString(a) += b; }
    friend CString operator+(CString a, char b)
    {
        a += b;
        return a;
    }

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.m_str == b; }
    friend auto operator<=>(const CString& a, const CString& b) { return a.m_str <=> b.m_str; }

private:
    std::string m_str;
};

// printf-style formatting into a new string.
CString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
