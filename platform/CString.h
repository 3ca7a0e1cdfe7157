#pragma once
// A byte string with the forgiving semantics the rest of the program relies on:
// Find gives -1 when absent, and Mid/Left/Right clamp counts and positions that fall
// outside the string instead of failing. Bytes are kept as they are (no encoding).

#include <cstdarg>
#include <cstring>
#include <string>
#include <string_view>

class CString {
public:
    CString() noexcept { SetSmallSize(0); }
    CString(const char* text) { Init(text ? text : "", text ? std::strlen(text) : 0); }
    CString(const std::string& text) { Init(text.data(), text.size()); }
    CString(std::string_view text) { Init(text.data(), text.size()); }
    CString(const char* text, int length) { Init(text, static_cast<std::size_t>(length > 0 ? length : 0)); }
    CString(const CString& other) { Init(other.data(), other.size()); }
    CString(CString&& other) noexcept
    {
        std::memcpy(m_raw, other.m_raw, sizeof m_raw);
        other.SetSmallSize(0);
    }
    CString& operator=(const CString& other)
    {
        if (this != &other)
            Assign(other.data(), other.size());
        return *this;
    }
    CString& operator=(CString&& other) noexcept
    {
        if (this != &other) {
            Release();
            std::memcpy(m_raw, other.m_raw, sizeof m_raw);
            other.SetSmallSize(0);
        }
        return *this;
    }
    ~CString() { Release(); }

    int GetLength() const { return static_cast<int>(size()); }
    bool IsEmpty() const { return size() == 0; }
    void Empty() { SetSize(0); }
    char GetAt(int index) const { return data()[index]; }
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

    // Replaces or extends the contents with these bytes, which may lie inside this string.
    void Assign(const char* text, std::size_t length)
    {
        if (!IsHeap() && length <= kSmallCapacity) {
            if (length > 0) // an empty view may hold no pointer at all
                std::memmove(m_raw, text, length);
            SetSmallSize(length);
            return;
        }
        AssignSlow(text, length);
    }
    // The same for bytes of another buffer, of which readable bytes from text on may be
    // read: a short text is then copied as one fixed-size block, which takes a few moves
    // instead of a call. Reading a portfolio copies a dozen texts per ticker this way.
    void Assign(const char* text, std::size_t length, std::size_t readable)
    {
        if (!IsHeap() && length <= kSmallCapacity && readable >= sizeof m_raw) {
            std::memcpy(m_raw, text, sizeof m_raw);
            SetSmallSize(length);
            return;
        }
        Assign(text, length);
    }
    void Append(const char* text, std::size_t length);

    const char* c_str() const { return data(); }
    std::string str() const { return std::string(data(), size()); }
    operator std::string_view() const { return { data(), size() }; }

    CString& operator+=(const CString& other)
    {
        Append(other.data(), other.size());
        return *this;
    }
    CString& operator+=(const char* other)
    {
        Append(other, std::strlen(other));
        return *this;
    }
    CString& operator+=(char ch)
    {
        Append(&ch, 1);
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

    friend bool operator==(const CString& a, const CString& b) { return a.view() == b.view(); }
    friend bool operator==(const CString& a, const char* b) { return a.view() == b; }
    friend auto operator<=>(const CString& a, const CString& b) { return a.view() <=> b.view(); }

private:
    // A portfolio keeps a dozen texts for each of its hundred thousand tickers, nearly all
    // of them short (the longest, the time of the last quote, takes 24 bytes): a text of
    // up to 31 bytes is kept inside the object's own 32, a longer one on the heap. The
    // last byte tells which: for an inline text it is the room left (31 - length), which
    // is also the terminating zero of a full one; a heap text sets its top bit.
    struct CHeap {
        char* m_pData;
        std::size_t m_nSize;
        std::size_t m_nCapacity;
    };
    static constexpr std::size_t kSmallCapacity = 31;
    static constexpr unsigned char kHeapMode = 0x80;

    bool IsHeap() const { return (static_cast<unsigned char>(m_raw[kSmallCapacity]) & kHeapMode) != 0; }
    CHeap Heap() const
    {
        CHeap heap;
        std::memcpy(&heap, m_raw, sizeof heap);
        return heap;
    }
    void SetHeap(const CHeap& heap)
    {
        std::memcpy(m_raw, &heap, sizeof heap);
        m_raw[kSmallCapacity] = static_cast<char>(kHeapMode);
    }
    void SetSmallSize(std::size_t length)
    {
        m_raw[length] = '\0';
        m_raw[kSmallCapacity] = static_cast<char>(kSmallCapacity - length);
    }
    const char* data() const { return IsHeap() ? Heap().m_pData : m_raw; }
    char* data() { return IsHeap() ? Heap().m_pData : m_raw; }
    std::size_t size() const
    {
        return IsHeap() ? Heap().m_nSize : kSmallCapacity - static_cast<unsigned char>(m_raw[kSmallCapacity]);
    }
    std::size_t capacity() const { return IsHeap() ? Heap().m_nCapacity : kSmallCapacity; }
    std::string_view view() const { return { data(), size() }; }

    void Init(const char* text, std::size_t length)
    {
        SetSmallSize(0);
        Assign(text, length);
    }
    void AssignSlow(const char* text, std::size_t length);
    // Sets the length, which must be within the capacity, and terminates the text there.
    void SetSize(std::size_t length);
    // Room for at least this many bytes; the contents are kept.
    void Reserve(std::size_t length);
    void Release() noexcept
    {
        if (IsHeap())
            delete[] Heap().m_pData;
    }

    alignas(8) char m_raw[kSmallCapacity + 1];
};

// printf-style formatting into a new string.
CString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
