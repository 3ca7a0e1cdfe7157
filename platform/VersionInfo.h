#pragma once
// The program's identity, compiled in as a small version resource (a translation and a
// table of named strings), and its reading into company, product, version and title.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/CString.h"

struct CVersionResource {
    // Language in the low 16 bits, code page in the high 16 bits; 0 entries: none.
    std::vector<std::uint32_t> translations;
    // Keys such as "\StringFileInfo\040904b0\CompanyName".
    std::vector<std::pair<CString, CString>> strings;
};

// The resource built into this program.
const CVersionResource& ProgramVersionResource();

// Looks up "\VarFileInfo\Translation" (as the first translation in hexadecimal) or a
// "\StringFileInfo\..." key; FALSE when absent.
bool VerQueryValue(const CVersionResource& resource, const CString& subBlock, CString& value);

struct CAppIdentity {
    CString m_strCompany;
    CString m_strProduct;
    CString m_strAppTitle;
    CString m_strVersion;
};

// Reads company, product and version from the resource and derives the version text
// ("1.2", or "1.2.3" with a build above 0) and the title ("Tavrin 1.2"). FALSE when
// the resource lacks a translation or any of the three values is missing or empty.
bool ReadVersionInfo(CAppIdentity& identity, const CVersionResource& resource = ProgramVersionResource());

// The first line of a program's --version: "PROGRAM (Product) version", such as
// "tavrin-cli (Tavrin) 1.2". FALSE when the identity cannot be read.
bool ReadVersionLine(const char* program, CString& line, const CVersionResource& resource = ProgramVersionResource());
