#pragma once
// Shared helpers of the document tests: a byte builder for hand-made files, a message
// recorder, and a temporary folder.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

#include "document/TavrinDoc.h"
#include "platform/FileIO.h"
#include "platform/MessageBox.h"

class CBytes {
public:
    CBytes& I32(std::int32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes += static_cast<char>(static_cast<std::uint32_t>(value) >> (8 * i));
        return *this;
    }
    CBytes& Str(const std::string& text) // short strings only
    {
        m_bytes += static_cast<char>(text.size());
        m_bytes += text;
        return *this;
    }
    CBytes& Raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    const std::string& str() const { return m_bytes; }

private:
    std::string m_bytes;
};

class DocumentTest : public ::testing::Test {
protected:
    CString PathOf(const char* name) const { return (m_dir.path() + "/" + name).toStdString(); }

    CString WriteFile(const char* name, const std::string& bytes) const
    {
        CString path = PathOf(name);
        CString error;
        EXPECT_TRUE(WriteFileAtomically(path, bytes, error)) << error.c_str();
        return path;
    }

    static std::string ReadFile(const CString& path)
    {
        std::string bytes;
        CString error;
        EXPECT_TRUE(ReadWholeFile(path, bytes, error)) << error.c_str();
        return bytes;
    }

    // Opens bytes as a file, recording the messages raised.
    BOOL Open(CTavrinDoc& doc, const std::string& bytes)
    {
        m_messages.clear();
        return doc.OnOpenDocument(WriteFile("open.tvn", bytes));
    }

    // The bytes of a document as saved.
    static std::string Saved(CTavrinDoc& doc)
    {
        CArchive ar;
        doc.Serialize(ar);
        return ar.Bytes();
    }

    QTemporaryDir m_dir;
    std::vector<std::string> m_messages;
    CMessageBoxScope m_recorder { [this](const CString& text, unsigned) {
        m_messages.push_back(text.str());
        return IDOK;
    } };
};

// The settings part of a document with the initial settings, up to and including
// the chart strings (version 1 layout).
inline CBytes InitialSettings(std::int32_t version = 1)
{
    CBytes b;
    b.I32(version).I32(900000).I32(0).I32(1).Str("9:30").Str("16:30").I32(900000).I32(5).I32(0).I32(0).I32(1);
    b.Str("").Str("").I32(0).Str("127.0.0.1:8610").Str("127.0.0.1:8611").I32(0).I32(0).I32(60).Str("");
    if (version == 1)
        b.Str("100").Str("Days").Str("");
    return b;
}
