// The strict JSON reader the live sources' answers go through: what it takes,
// what it refuses (with the place), and that no nesting exhausts the stack.

#include "services/JsonReader.h"

#include <gtest/gtest.h>

TEST(JsonTest, ReadsEveryKindOfValue)
{
    const auto json =
        ParseJson(" {\"a\": [1, -2.5e2, 0.125, true, false, null], \"s\": \"x\\\"\\\\\\/\\b\\f\\n\\r\\t\","
                  "\"u\": \"\\u00e9\\u20ac\\ud83d\\ude00\", \"o\": {}, \"e\": [], \"dup\": 1, \"dup\": 2}\r\n");
    ASSERT_TRUE(json) << json.error();
    const CJson& a = (*json)["a"];
    ASSERT_EQ(a.Items().size(), 6u);
    EXPECT_EQ(*a[0].Number(), 1);
    // The exponent is applied: -2.5e2 reads as -250.
    EXPECT_EQ(*a[1].Number(), -250);
    EXPECT_EQ(*a[2].Number(), 0.125);
    EXPECT_EQ(*a[3].Bool(), true);
    EXPECT_EQ(*a[4].Bool(), false);
    EXPECT_TRUE(a[5].IsNull());
    EXPECT_EQ(*(*json)["s"].String(), "x\"\\/\b\f\n\r\t");
    EXPECT_EQ(*(*json)["u"].String(), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_TRUE((*json)["o"].IsObject());
    EXPECT_TRUE((*json)["e"].IsArray());
    EXPECT_EQ(*(*json)["dup"].Number(), 1) << "the first of a name";
    // Lookups that miss give null and chain.
    EXPECT_TRUE((*json)["none"]["deeper"][3].IsNull());
    // An index past the end gives null rather than failing.
    EXPECT_TRUE(a[99].IsNull());
    // Number() gives nothing for a string, so asking for the wrong kind of value is testable
    // without an exception.
    EXPECT_FALSE((*json)["s"].Number());
    // A lone surrogate has no UTF-8 form: it reads as U+FFFD.
    EXPECT_EQ(*ParseJson("\"\\ud800x\"")->String(), "\xEF\xBF\xBDx");
}

TEST(JsonTest, RefusesWhatIsNotStrictJson)
{
    struct SCase {
        const char* text;
        const char* error;
    };
    // Byte offsets count from 0. In {"a":1,} the closing brace sits at byte 7, in [1,] the bracket
    // at byte 3, and in 01 the second digit at byte 1 is text after the value. A leading
    // byte-order mark is refused at byte 0.
    const std::vector<SCase> cases {
        { "", "at byte 0: the text ends" },
        { "<!DOCTYPE html><html>", "at byte 0: not a JSON value" },
        { "{\"a\":1,}", "at byte 7: a member name" },
        { "[1,]", "at byte 3: not a JSON value" },
        { "{\"a\" 1}", "at byte 5: ':' was expected" },
        { "[1 2]", "at byte 3: ',' or ']'" },
        { "{\"a\":1", "at byte 6: ',' or '}'" },
        { "\"abc", "a string is not closed" },
        { "\"a\tb\"", "at byte 2: a control character" },
        { "\"\\x\"", "at byte 2: an unknown escape" },
        { "\"\\u12G4\"", "four hex digits" },
        { "01", "at byte 1: text after the value" },
        { "1.", "a digit was expected after the decimal point" },
        { "-", "not a JSON value" },
        { "1e", "a digit was expected in the exponent" },
        { "1e999", "a number out of range" },
        { "NaN", "not a JSON value" },
        { "tru", "not a JSON value" },
        { "{} {}", "text after the value" },
        { "\xEF\xBB\xBF{}", "at byte 0: not a JSON value" },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto json = ParseJson(c.text);
        ASSERT_FALSE(json);
        // Each expected text only needs to appear somewhere in the error, not at its start.
        EXPECT_NE(json.error().find(c.error), std::string::npos) << json.error();
    }
    // Too large a magnitude is refused (1e999 above), but an underflow quietly becomes 0.
    EXPECT_EQ(*ParseJson("1e-999")->Number(), 0) << "too small a magnitude reads as 0";
}

TEST(JsonTest, NestingIsBounded)
{
    // A hundred thousand opening brackets must end in a depth error rather than in deep recursion.
    std::string deep(100000, '[');
    const auto tooDeep = ParseJson(deep);
    ASSERT_FALSE(tooDeep);
    EXPECT_NE(tooDeep.error().find("nested too deeply"), std::string::npos);
    // Exactly kJsonMaxDepth levels are accepted and one more is refused, so the limit is exact.
    const std::string ok = std::string(kJsonMaxDepth, '[') + std::string(kJsonMaxDepth, ']');
    EXPECT_TRUE(ParseJson(ok));
    const std::string over = std::string(kJsonMaxDepth + 1, '[') + std::string(kJsonMaxDepth + 1, ']');
    EXPECT_FALSE(ParseJson(over));
}

// Containers of one depth are read one after another through the same lists: each
// holds only its own values, after siblings, after a huge one, and after a text cut
// off half way through its containers.
TEST(JsonTest, EachContainerHoldsOnlyItsOwnValues)
{
    // A text cut off inside three open containers is refused.
    ASSERT_FALSE(ParseJson("{\"a\": [1, 2, {\"b\": [3, 4, {\"c\": 5"));
    std::string huge = "[";
    for (int i = 0; i < 5000; ++i)
        huge += std::to_string(i) + ",";
    huge += "0]";
    // The loop writes 0 to 4999 and then a closing 0, so there are 5001 items.
    ASSERT_EQ(ParseJson(huge)->Items().size(), 5001u);

    const auto json = ParseJson("{\"x\": [[1, 2, 3], [4], [], [5, 6]], \"y\": {\"z\": [7], \"w\": {\"v\": 8}}}");
    ASSERT_TRUE(json) << json.error();
    // Keys come back in the order they appear in the text.
    ASSERT_EQ(json->Keys(), (std::vector<std::string> { "x", "y" }));
    const CJson& x = (*json)["x"];
    const std::vector<std::vector<double>> expected { { 1, 2, 3 }, { 4 }, {}, { 5, 6 } };
    ASSERT_EQ(x.Items().size(), expected.size());
    // Each inner array must hold exactly its own items, including the empty third one between its
    // siblings.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(x[i].Items().size(), expected[i].size());
        for (std::size_t j = 0; j < expected[i].size(); ++j)
            EXPECT_EQ(*x[i][j].Number(), expected[i][j]);
    }
    const CJson& y = (*json)["y"];
    ASSERT_EQ(y.Keys(), (std::vector<std::string> { "z", "w" }));
    ASSERT_EQ(y["z"].Items().size(), 1u);
    EXPECT_EQ(*y["z"][0].Number(), 7);
    ASSERT_EQ(y["w"].Keys(), (std::vector<std::string> { "v" }));
    EXPECT_EQ(*y["w"]["v"].Number(), 8);
}
