#include <gtest/gtest.h>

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
    EXPECT_EQ(s.Find("", 8), 8);
    EXPECT_EQ(s.Find("A", -5), 0);
    EXPECT_EQ(s.ReverseFind('+'), 5);
    EXPECT_EQ(CString().Find('x'), -1);
}

struct SliceCase {
    const char* name;
    CString (*slice)(const CString&);
    const char* expected;
};

TEST(CString, SlicesClampInsteadOfFailing)
{
    const CString s("12345");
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
    upper.MakeUpper();
    EXPECT_EQ(upper.str(), std::string("A\0\xff"
                                       "B",
                                       4));
    CString lower("IBM.X\xC3\x89", 7);
    lower.MakeLower();
    EXPECT_EQ(lower.str(), "ibm.x\xC3\x89");
}
