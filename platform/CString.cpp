/*
 * The out-of-line half of CString: copying, growing, searching, cutting and formatting. Bytes that
 * no longer fit inline move to a heap buffer through AssignSlow or Reserve, and SetSize then fixes
 * the length and writes the closing zero for either form. Searches and substrings work on the view
 * and map every miss or out-of-range request to -1 or an empty string.
 */
#include "platform/CString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

void CString::AssignSlow(const char* text, std::size_t length)
{
    // An inline string comes here only with more than 31 bytes, so only a heap buffer that is
    // already big enough is reused; memmove allows the text to overlap it.
    if (length <= capacity()) {
        if (length > 0)
            std::memmove(data(), text, length);
        SetSize(length);
        return;
    }
    // The text may lie in the old buffer: it is copied before that is freed.
    char* buffer = new char[length + 1];
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    Release();
    SetHeap({ buffer, length, length });
}

void CString::Append(const char* text, std::size_t length)
{
    if (length == 0)
        return;
    const std::size_t old = size();
    // Growth at least doubles the capacity: an inline string of 31 bytes gaining 1 byte reserves
    // max(32, 62) = 62.
    if (length > capacity() - old) {
        // The text may lie in this string: its place is kept as an offset across the move.
        const char* before = data();
        const bool inside = text >= before && text < before + old;
        const std::size_t offset = inside ? static_cast<std::size_t>(text - before) : 0;
        Reserve(std::max(old + length, 2 * capacity()));
        if (inside)
            text = data() + offset;
    }
    std::memmove(data() + old, text, length);
    SetSize(old + length);
}

void CString::SetSize(std::size_t length)
{
    if (!IsHeap()) {
        SetSmallSize(length);
        return;
    }
    CHeap heap = Heap();
    heap.m_nSize = length;
    // The heap buffer holds capacity + 1 bytes, so the zero at index length always lands inside
    // it.
    heap.m_pData[length] = '\0';
    SetHeap(heap);
}

void CString::Reserve(std::size_t length)
{
    if (length <= capacity())
        return;
    const std::size_t old = size();
    char* buffer = new char[length + 1];
    // The copy includes old + 1 bytes, so the closing zero comes along.
    std::memcpy(buffer, data(), old + 1);
    Release();
    SetHeap({ buffer, old, length });
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    // A character search starting at the end finds nothing. A substring search may start exactly
    // at the end, where an empty sub is found.
    if (start >= GetLength())
        return -1;
    size_t pos = view().find(ch, static_cast<size_t>(start));
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(std::string_view sub, int start) const
{
    if (start < 0)
        start = 0;
    if (start > GetLength())
        return -1;
    size_t pos = view().find(sub, static_cast<size_t>(start));
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const
{
    size_t pos = view().rfind(ch);
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    if (count < 0 || first >= GetLength())
        return {};
    // For "ABCDE".Mid(3, 10) the count becomes min(10, 5 - 3) = 2, which gives "DE".
    count = std::min(count, GetLength() - first);
    return CString(view().substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    if (count <= 0)
        return {};
    count = std::min(count, GetLength());
    // For "ABCDE".Right(3) this is Mid(2, 3), which gives "CDE".
    return Mid(GetLength() - count, count);
}

CString& CString::MakeUpper()
{
    char* text = data();
    for (std::size_t i = 0, n = size(); i < n; ++i)
        text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    return *this;
}

CString& CString::MakeLower()
{
    char* text = data();
    for (std::size_t i = 0, n = size(); i < n; ++i)
        if (text[i] >= 'A' && text[i] <= 'Z')
            text[i] = static_cast<char>(text[i] - 'A' + 'a');
    return *this;
}

void CString::FormatV(const char* format, va_list args)
{
    va_list copy;
    // The measuring pass uses up a copy, so args is still fresh for the second vsnprintf.
    va_copy(copy, args);
    char small[256];
    int needed = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (needed < 0) {
        Empty();
        return;
    }
    // The count excludes the terminator, so any count below 256 means the whole output fit in
    // small.
    if (static_cast<size_t>(needed) < sizeof small) {
        Assign(small, static_cast<size_t>(needed));
        return;
    }
    Reserve(static_cast<size_t>(needed));
    // For a 300-byte result, Reserve(300) leaves 301 bytes, and the limit of 301 lets the zero
    // fit.
    std::vsnprintf(data(), static_cast<size_t>(needed) + 1, format, args);
    SetSize(static_cast<size_t>(needed));
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

CString FormatString(const char* format, ...)
{
    CString result;
    va_list args;
    va_start(args, format);
    result.FormatV(format, args);
    va_end(args);
    return result;
}
