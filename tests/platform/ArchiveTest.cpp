/*
 * These tests check the byte layout CArchive writes and reads: little-endian integers, strings
 * behind a length prefix that grows with the length, and UTF-16 text turned into UTF-8. A
 * CArchiveException is thrown whenever a length or count asks for more bytes than remain. The
 * helpers put one CString through a writing archive, or read one from given bytes and optionally
 * report what is left.
 */
#include <gtest/gtest.h>

#include "platform/Archive.h"

namespace {
std::string Stored(const CString& value)
{
    CArchive ar;
    ar << value;
    return ar.Bytes();
}

CString LoadString(const std::string& bytes, size_t* left = nullptr)
{
    CArchive ar(bytes);
    CString value;
    ar >> value;
    if (left)
        *left = ar.Remaining();
    return value;
}
}

TEST(Archive, IntegersAreLittleEndian)
{
    CArchive ar;
    ar << std::int32_t(900000) << std::int32_t(-1) << std::uint32_t(15);
    // Lowest byte first: 900000 is 0x000DBBA0, stored A0 BB 0D 00, and -1 is four FF bytes.
    EXPECT_EQ(ar.Bytes(), std::string("\xA0\xBB\x0D\x00\xFF\xFF\xFF\xFF\x0F\x00\x00\x00", 12));
    CArchive in(ar.Bytes());
    std::int32_t a, b;
    std::uint32_t c;
    in >> a >> b >> c;
    EXPECT_EQ(a, 900000);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, 15u);
}

TEST(Archive, StringLengthPrefixesFollowTheScheme)
{
    struct Case {
        size_t length;
        std::string prefix;
    };
    // Lengths on each side of where the prefix grows: up to 254 takes one byte, from 255 an FF
    // then two bytes, and from 65534 FF FF FF then four bytes.
    const Case cases[] = {
        { 0, std::string("\x00", 1) },
        { 254, "\xFE" },
        { 255, std::string("\xFF\xFF\x00", 3) },
        { 65533, "\xFF\xFD\xFF" },
        { 65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7) },
        { 70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7) },
    };
    for (const auto& c : cases) {
        std::string text(c.length, 'q');
        std::string bytes = Stored(CString(text));
        EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        // Starting at 99 shows the reader set it; zero means the prefix and text used every byte,
        // with no terminator stored.
        size_t left = 99;
        EXPECT_EQ(LoadString(bytes, &left).str(), text) << c.length;
        EXPECT_EQ(left, 0u);
    }
}

TEST(Archive, ReadingReplacesWhatTheStringHeld)
{
    // Texts are read into the record's strings as they stand: nothing of the old value
    // may stay, whether it was longer, shorter or on the heap.
    const std::string bytes = std::string("\x02"
                                          "ab"
                                          "\x00"
                                          "\xFF\x2C\x01",
                                          7) +
                              std::string(300, 'w');
    // The first string starts on the heap at 40 bytes, the second is read as empty, and the third
    // takes a two-byte length, 0x012C = 300, growing past the inline room.
    CArchive ar(bytes);
    CString first(std::string(40, 'x'));
    CString second("xyz");
    CString third("t");
    ar >> first >> second >> third;
    EXPECT_EQ(first.str(), "ab");
    EXPECT_EQ(second.str(), "");
    EXPECT_EQ(third.str(), std::string(300, 'w'));
    EXPECT_EQ(ar.Remaining(), 0u);
}

TEST(Archive, WideStringsBecomeUtf8)
{
    // FF FE FF, then a length of 4 units: "Aé€" and the G clef as a surrogate pair.
    std::string bytes("\xFF\xFE\xFF\x05"
                      "A\x00\xE9\x00\xAC\x20\x34\xD8\x1E\xDD",
                      14);
    EXPECT_EQ(LoadString(bytes).str(), "A\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E");

    // A lone surrogate has no character.
    std::string lone("\xFF\xFE\xFF\x01\x00\xD8", 6);
    EXPECT_EQ(LoadString(lone).str(), "\xEF\xBF\xBD");

    // A wide string with a two-byte length.
    std::string longer("\xFF\xFE\xFF\xFF\x00\x01", 6);
    // After the wide marker, FF then 00 01 gives 256 units of two bytes each.
    for (int i = 0; i < 256; ++i)
        longer += std::string("z\x00", 2);
    EXPECT_EQ(LoadString(longer).str(), std::string(256, 'z'));
}

TEST(Archive, LengthsBeyondTheInputEndAtOnce)
{
    // Each input ends too soon: a length longer than the bytes after it in one-byte, two-byte,
    // four-byte and wide form, a prefix cut off after FF, or no bytes at all.
    const std::string cases[] = {
        std::string("\x05"
                    "abc",
                    4),
        std::string("\xFF\x00\x10", 3),
        std::string("\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 7),
        std::string("\xFF\xFE\xFF\x03"
                    "a\x00"
                    "b\x00"
                    "c",
                    9),
        std::string("\xFF", 1),
        std::string(),
    };
    for (const auto& bytes : cases)
        EXPECT_THROW(LoadString(bytes), CArchiveException) << bytes.size();
}

TEST(Archive, CountsAreCheckedAgainstWhatIsLeft)
{
    CArchive ar;
    ar << std::int32_t(3) << std::int32_t(0) << std::int32_t(0) << std::int32_t(0);
    CArchive enough(ar.Bytes());
    // The twelve bytes after the count of 3 hold three items of 4 bytes, so the count is returned.
    EXPECT_EQ(enough.ReadCount(4), 3);

    std::string huge("\xFF\xFF\xFF\x7F"
                     "abcdefgh",
                     12);
    CArchive tooMany(huge);
    // A count near 2^31 with eight bytes left throws instead of being returned.
    EXPECT_THROW(tooMany.ReadCount(4), CArchiveException);

    std::string negative("\xFE\xFF\xFF\xFF", 4);
    CArchive none(negative);
    // A negative count gives 0 rather than an exception.
    EXPECT_EQ(none.ReadCount(4), 0);
}
