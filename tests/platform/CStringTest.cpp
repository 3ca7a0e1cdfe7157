/*
 * These tests check CString's edge behaviour. Find returns -1 and slices clamp instead of failing,
 * and Format grows its buffer. Bytes, including NUL and non-ASCII, survive case changes. Making,
 * copying, appending and assigning give the same bytes on either side of the line between inline
 * and heap storage, also when the source lies inside the string itself.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/CString.h"

TEST(CString, FindGivesMinusOneWhenAbsentOrStartOutOfRange)
{
    CString s("AB+CD+EF");
    EXPECT_EQ(s.Find('+'), 2);
    EXPECT_EQ(s.Find('+', 3), 5);
    EXPECT_EQ(s.Find('+', 6), -1);
    EXPECT_EQ(s.Find("CD"), 3);
    EXPECT_EQ(s.Find("XY"), -1);
    EXPECT_EQ(s.Find('A', 100), -1);
    // An empty needle is found at a start equal to the length, and a negative start counts from 0.
    EXPECT_EQ(s.Find("", 8), 8);
    EXPECT_EQ(s.Find("A", -5), 0);
    EXPECT_EQ(s.ReverseFind('+'), 5);
    EXPECT_EQ(CString().Find('x'), -1);
}

// Captureless lambdas convert to this function pointer, so each case carries its own slice.
struct SliceCase {
    const char* name;
    CString (*slice)(const CString&);
    const char* expected;
};

TEST(CString, SlicesClampInsteadOfFailing)
{
    const CString s("12345");
    // A negative count gives an empty text, and a count past the end stops at the end. A negative
    // start moves to 0 with the count kept, so Mid(-2, 2) gives 12.
    const SliceCase cases[] = {
        { "Mid inside", [](const CString& t) { return t.Mid(1, 3); }, "234" },
        { "Mid to end", [](const CString& t) { return t.Mid(2); }, "345" },
        { "Mid count past end", [](const CString& t) { return t.Mid(3, 10); }, "45" },
        { "Mid start past end", [](const CString& t) { return t.Mid(9, 2); }, "" },
        { "Mid negative count", [](const CString& t) { return t.Mid(1, -3); }, "" },
        { "Mid negative start", [](const CString& t) { return t.Mid(-2, 2); }, "12" },
        { "Left", [](const CString& t) { return t.Left(2); }, "12" },
        { "Left negative", [](const CString& t) { return t.Left(-1); }, "" },
        { "Left too long", [](const CString& t) { return t.Left(99); }, "12345" },
        { "Right", [](const CString& t) { return t.Right(2); }, "45" },
        { "Right negative", [](const CString& t) { return t.Right(-4); }, "" },
        { "Right too long", [](const CString& t) { return t.Right(99); }, "12345" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.slice(s).str(), c.expected) << c.name;
}

TEST(CString, FormatGrowsPastItsFirstBuffer)
{
    CString s;
    // 1000 x's, a dash and 42 make 1003 bytes, more than a small first buffer can hold.
    s.Format("%s-%d", std::string(1000, 'x').c_str(), 42);
    EXPECT_EQ(s.GetLength(), 1003);
    EXPECT_EQ(s.Right(3).str(), "-42");
}

TEST(CString, KeepsEveryByte)
{
    const char raw[] = { 'a', '\0', '\xff', 'b' };
    CString s(raw, 4);
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(s.Find('\xff'), 2);
    CString upper = s;
    // Only ASCII letters change case: the NUL and 0xFF bytes stay, as do the bytes above 0x7F in
    // the lower-case check.
    upper.MakeUpper();
    EXPECT_EQ(upper.str(), std::string("A\0\xff"
                                       "B",
                                       4));
    CString lower("IBM.X\xC3\x89", 7);
    lower.MakeLower();
    EXPECT_EQ(lower.str(), "ibm.x\xC3\x89");
}

// Texts up to 31 bytes live inside the object and longer ones on the heap: every way of
// making, copying and changing one must give the same bytes on both sides of that line.
TEST(CString, KeepsItsBytesAcrossTheInlineAndHeapSizes)
{
    // Lengths on both sides of the inline limit, plus an empty text and one well into the heap.
    for (std::size_t length : { 0u, 1u, 30u, 31u, 32u, 33u, 200u }) {
        const std::string text = [&] {
            std::string t;
            for (std::size_t i = 0; i < length; ++i)
                t += static_cast<char>('a' + i % 26);
            return t;
        }();
        const CString made(text);
        CString copied = made;
        CString moved = CString(text);
        CString assigned("x");
        assigned = made;
        // A 100-byte heap text given a shorter one, so nothing of the longer one may stay.
        CString shrunk(std::string(100, 'z'));
        shrunk = made;
        CString appended;
        for (char c : text)
            appended += c;
        for (const CString* s :
             std::initializer_list<const CString*> { &made, &copied, &moved, &assigned, &shrunk, &appended }) {
            EXPECT_EQ(s->str(), text) << length;
            EXPECT_EQ(s->GetLength(), static_cast<int>(length));
            EXPECT_EQ(std::strlen(s->c_str()), length) << "terminated where the text ends";
        }
        CString from = made;
        CString to = std::move(from);
        EXPECT_EQ(to.str(), text);
        EXPECT_TRUE(from.IsEmpty()) << "a moved-from text is empty";
    }
}

TEST(CString, AnEmptyViewWithoutBytesMakesAnEmptyText)
{
    // An empty view with no data pointer, and appending or assigning a null pointer with zero
    // length, must all leave a terminated empty text, on the heap too.
    CString s { std::string_view() };
    EXPECT_TRUE(s.IsEmpty());
    s.Append(nullptr, 0);
    s.Assign(nullptr, 0);
    EXPECT_STREQ(s.c_str(), "");
    CString heap(std::string(40, 'h'));
    heap.Assign(nullptr, 0);
    EXPECT_STREQ(heap.c_str(), "");
}

TEST(CString, TakesBytesFromItself)
{
    struct Case {
        const char* name;
        std::string start;
        void (*change)(CString&);
        std::string expected;
    };
    // The source bytes lie inside the string being changed, so they must be read before its
    // storage grows or is overwritten; 20 + 20 crosses from inline to heap.
    const Case cases[] = {
        { "append itself inline", "abc", [](CString& s) { s += s; }, "abcabc" },
        { "append itself past the inline room", std::string(20, 'q'), [](CString& s) { s += s; },
          std::string(40, 'q') },
        { "append itself on the heap, growing", std::string(40, 'h'), [](CString& s) { s += s; },
          std::string(80, 'h') },
        { "assign its own tail inline", "0123456789", [](CString& s) { s.Assign(s.c_str() + 4, 3); }, "456" },
        { "assign its own tail on the heap", std::string(10, '-') + std::string(40, '+'),
          [](CString& s) { s.Assign(s.c_str() + 10, 40); }, std::string(40, '+') },
    };
    for (const auto& c : cases) {
        CString s(c.start);
        c.change(s);
        EXPECT_EQ(s.str(), c.expected) << c.name;
        EXPECT_EQ(std::strlen(s.c_str()), c.expected.size()) << c.name;
    }
}

TEST(CString, AFixedSizeCopyTakesOnlyTheTextsBytes)
{
    const std::string buffer = "IBM" + std::string(60, '#');
    CString s("a longer text that is kept on the heap, beyond 31");
    // The third argument is how many bytes may be read, here 63; only the 3 text bytes end up in
    // the string, terminated after them.
    s.Assign(buffer.data(), 3, buffer.size());
    EXPECT_EQ(s.str(), "IBM");
    CString t;
    t.Assign(buffer.data(), 3, buffer.size());
    EXPECT_EQ(t.str(), "IBM");
    EXPECT_EQ(std::strlen(t.c_str()), 3u);
    t.Assign(buffer.data(), 3, 3);
    EXPECT_EQ(t.str(), "IBM") << "too few readable bytes for the block: copied byte by byte";
}
