/*
 * Tests how ReadVersionInfo and ReadVersionLine take the company, product and version strings from
 * a version resource and build a title or a version line from them. The resource is either the
 * program's compiled-in one or one built by Resource below, so the reading of version numbers and
 * each failure case can be checked without a different build.
 */
#include <gtest/gtest.h>

#include "platform/VersionInfo.h"

namespace {
// Builds a resource with one translation and three strings under one fixed block; tests then empty
// one value or change the translation list to make reading fail.
CVersionResource Resource(const char* version, const char* company = "Orvane", const char* product = "Tavrin")
{
    return { { 0x04B00409 },
             { { "\\StringFileInfo\\040904b0\\CompanyName", company },
               { "\\StringFileInfo\\040904b0\\ProductName", product },
               { "\\StringFileInfo\\040904b0\\ProductVersion", version } } };
}
}

TEST(VersionInfo, TheProgramIsTavrin12ByOrvane)
{
    CAppIdentity identity;
    ASSERT_TRUE(ReadVersionInfo(identity));
    EXPECT_EQ(identity.m_strCompany.str(), "Orvane");
    EXPECT_EQ(identity.m_strProduct.str(), "Tavrin");
    EXPECT_EQ(identity.m_strVersion.str(), "1.2");
    EXPECT_EQ(identity.m_strAppTitle.str(), "Tavrin 1.2");
}

TEST(VersionInfo, BuildNumberShowsOnlyWhenPositive)
{
    // The title shows major.minor, plus a third number only when it is above zero: "2, 0, 3, 0"
    // gives 2.0.3, "3" alone gives 3.0, and the fourth number, 1 in the first case, is not shown.
    const std::pair<const char*, const char*> cases[] = {
        { "1, 2, 0, 1", "Tavrin 1.2" },
        { "2, 0, 3, 0", "Tavrin 2.0.3" },
        { "3", "Tavrin 3.0" },
        { " 4 , 5", "Tavrin 4.0.5" }, // each number is read from the character after the last one ended
    };
    for (const auto& [version, title] : cases) {
        CAppIdentity identity;
        ASSERT_TRUE(ReadVersionInfo(identity, Resource(version))) << version;
        EXPECT_EQ(identity.m_strAppTitle.str(), title) << version;
    }
}

TEST(VersionInfo, MissingOrEmptyValuesFail)
{
    CAppIdentity identity;
    // An empty version, an empty company or an empty product each makes reading fail.
    EXPECT_FALSE(ReadVersionInfo(identity, Resource("")));
    EXPECT_FALSE(ReadVersionInfo(identity, Resource("1, 2", "")));
    EXPECT_FALSE(ReadVersionInfo(identity, Resource("1, 2", "Orvane", "")));
    CVersionResource noTranslation = Resource("1, 2");
    noTranslation.translations.clear();
    // With no translation at all, reading fails.
    EXPECT_FALSE(ReadVersionInfo(identity, noTranslation));
    CVersionResource otherLanguage = Resource("1, 2");
    otherLanguage.translations = { 0x04E40407 };
    // A translation other than the one built by Resource is refused, even though the strings are
    // still there.
    EXPECT_FALSE(ReadVersionInfo(identity, otherLanguage));
}

TEST(VersionInfo, ProductVersionIsTheProjectVersionAndTheVersionLineNamesTheProgram)
{
    // The Debian package and tavrin-services take their version from the build's project
    // version, so the compiled-in identity must say the same.
    CString version;
    ASSERT_TRUE(VerQueryValue(ProgramVersionResource(), "\\StringFileInfo\\040904b0\\ProductVersion", version));
    std::string dotted;
    // The stored version has commas and spaces, such as "1, 2", so spaces are dropped and commas
    // become dots before the comparison with the build's version.
    for (char c : version.str())
        if (c != ' ')
            dotted += c == ',' ? '.' : c;
    EXPECT_EQ(dotted, TAVRIN_PROJECT_VERSION);

    CString line;
    ASSERT_TRUE(ReadVersionLine("tavrin-cli", line));
    EXPECT_EQ(line.str(), "tavrin-cli (Tavrin) 1.2");
    // With a given resource the version line uses its version and follows the same rule as the
    // title for the third number.
    ASSERT_TRUE(ReadVersionLine("tavrin", line, Resource("2, 0, 3, 0")));
    EXPECT_EQ(line.str(), "tavrin (Tavrin) 2.0.3");
    EXPECT_FALSE(ReadVersionLine("tavrin", line, Resource("")));
}
