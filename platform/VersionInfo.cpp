/*
 * Holds the compiled-in version resource and reads it. VerQueryValue looks up its keys.
 * ReadVersionInfo takes the first translation, builds the string keys from it, and turns the
 * version string into a dotted version and a title. ReadVersionLine formats that version as a
 * command-line line.
 */
#include "platform/VersionInfo.h"

#include <cstdlib>

const CVersionResource& ProgramVersionResource()
{
    // A function-local static, built on the first call and returned by reference after that.
    static const CVersionResource resource {
        { 0x04B00409 },
        {
            { "\\StringFileInfo\\040904b0\\CompanyName", "Orvane" },
            { "\\StringFileInfo\\040904b0\\ProductName", "Tavrin" },
            { "\\StringFileInfo\\040904b0\\ProductVersion", "1, 2, 0, 1" },
        },
    };
    return resource;
}

bool VerQueryValue(const CVersionResource& resource, const CString& subBlock, CString& value)
{
    if (subBlock == "\\VarFileInfo\\Translation") {
        if (resource.translations.empty())
            return false;
        // Only the first translation is reported, as eight lowercase hex digits.
        value.Format("%08x", resource.translations.front());
        return true;
    }
    for (const auto& [key, text] : resource.strings) {
        if (key == subBlock) {
            value = text;
            return true;
        }
    }
    return false;
}

namespace {
bool QueryString(const CVersionResource& resource, unsigned language, unsigned codePage, const char* name,
                 CString& value)
{
    CString key;
    key.Format("\\StringFileInfo\\%04x%04x\\%s", language, codePage, name);
    // A value that is present but empty counts as missing.
    return VerQueryValue(resource, key, value) && !value.IsEmpty();
}
}

bool ReadVersionInfo(CAppIdentity& identity, const CVersionResource& resource)
{
    CString translation;
    if (!VerQueryValue(resource, "\\VarFileInfo\\Translation", translation) || translation.IsEmpty())
        return false;
    // The hex text is split into halves: 0x00020001 gives language 1 and code page 2, so the keys
    // read "\StringFileInfo\00010002\...".
    auto first = static_cast<std::uint32_t>(std::strtoul(translation.c_str(), nullptr, 16));
    unsigned language = first & 0xFFFF;
    unsigned codePage = first >> 16;

    CString company, product, version;
    if (!QueryString(resource, language, codePage, "CompanyName", company) ||
        !QueryString(resource, language, codePage, "ProductName", product) ||
        !QueryString(resource, language, codePage, "ProductVersion", version))
        return false;

    const char* text = version.c_str();
    char* end = nullptr;
    long major = std::strtol(text, &end, 10);
    // Fields are split at any single separator byte, and strtol skips the blank after it, so "3,
    // 4, 5" gives 3, 4 and 5; a missing field reads as 0.
    long minor = *end ? std::strtol(end + 1, &end, 10) : 0;
    long build = *end ? std::strtol(end + 1, &end, 10) : 0;

    identity.m_strCompany = company;
    identity.m_strProduct = product;
    if (build > 0)
        identity.m_strVersion.Format("%ld.%ld.%ld", major, minor, build);
    else
        identity.m_strVersion.Format("%ld.%ld", major, minor);
    identity.m_strAppTitle.Format("%s %s", product.c_str(), identity.m_strVersion.c_str());
    return true;
}

bool ReadVersionLine(const char* program, CString& line, const CVersionResource& resource)
{
    CAppIdentity identity;
    if (!ReadVersionInfo(identity, resource))
        return false;
    line.Format("%s (%s) %s", program, identity.m_strProduct.c_str(), identity.m_strVersion.c_str());
    return true;
}
