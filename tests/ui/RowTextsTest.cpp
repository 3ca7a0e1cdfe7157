// A row's packed texts read back as the separate strings they stand for, through
// every change, whatever bytes and lengths the texts have.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "widgets/RowTexts.h"

namespace {

void ExpectSame(const CRowTexts& texts, const std::vector<std::string>& expected, int step)
{
    ASSERT_EQ(texts.size(), expected.size()) << "after step " << step;
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(texts[i], expected[i]) << "column " << i << " after step " << step;
    EXPECT_TRUE(texts[expected.size()].empty()) << "past the last column, after step " << step;
}

} // namespace

TEST(RowTexts, ReadBackAsSeparateStringsThroughEveryChange)
{
    // Lengths around the points where a length takes one more byte, and NUL bytes.
    const std::size_t lengths[] = { 0, 1, 7, 127, 128, 129, 300, 16383, 16384, 70000 };
    std::mt19937 random(7);
    auto text = [&] {
        std::string t(lengths[random() % std::size(lengths)], 'x');
        for (char& ch : t)
            ch = static_cast<char>(random() % 256);
        return t;
    };

    CRowTexts texts;
    std::vector<std::string> expected;
    ExpectSame(texts, expected, -1);
    for (int step = 0; step < 400; ++step) {
        switch (random() % 4) {
        case 0: {
            const std::size_t count = 1 + random() % 8;
            std::vector<std::string> rest(random() % (count + 2));
            for (auto& t : rest)
                t = text();
            const std::string first = text();
            texts.Assign(count, first, rest);
            expected.assign(1, first);
            for (std::size_t i = 1; i < count; ++i)
                expected.push_back(i - 1 < rest.size() ? rest[i - 1] : std::string());
            break;
        }
        case 1: {
            const std::size_t column = random() % 9;
            const std::string t = text();
            texts.Set(column, t);
            if (column < expected.size())
                expected[column] = t; // a column the row lacks is left alone
            break;
        }
        case 2: {
            const std::size_t count = random() % 9;
            texts.Resize(count);
            expected.resize(count);
            break;
        }
        default: {
            const std::size_t count = random() % 9;
            texts.Reset(count);
            expected.assign(count, std::string());
            break;
        }
        }
        ExpectSame(texts, expected, step);
    }
}
