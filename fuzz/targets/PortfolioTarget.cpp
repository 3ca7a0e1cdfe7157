// The portfolio reader: whatever the bytes, opening them leaves a document that saves
// to a real file, and that file opens again without a message into the same document,
// which stores the same bytes.

#include <unistd.h>

#include "document/TavrinDoc.h"
#include "fuzz/targets/FuzzCheck.h"
#include "fuzz/targets/FuzzFolder.h"
#include "fuzz/targets/FuzzTargets.h"
#include "fuzz/targets/SameDocument.h"
#include "platform/Archive.h"
#include "platform/FileIO.h"
#include "platform/MessageBox.h"

namespace {

// The bytes a save writes (OnSaveDocument writes these through a temporary file).
std::string StoredBytes(CTavrinDoc& doc)
{
    CArchive ar;
    doc.Serialize(ar);
    return ar.Bytes();
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& text : texts)
        out += (out.empty() ? "\"" : ", \"") + text + "\"";
    return out;
}

} // namespace

void FuzzPortfolio(std::string_view input)
{
    std::vector<std::string> messages;
    CMessageBoxScope recorder([&messages](const CString& text, unsigned) {
        messages.push_back(text.str());
        return IDOK;
    });

    CTavrinDoc first;
    if (!first.OpenFromBytes(input))
        FUZZ_CHECK(first.m_arrTickers.empty(), "a failed open leaves no records");
    // Every message of an open says that some of the file was not read.
    FUZZ_CHECK(first.IsPartlyRead() == !messages.empty(),
               "an open is partly read exactly when it says so; " + Joined(messages));
    const std::string stored = StoredBytes(first);

    const std::string folder = FuzzFolder();
    const CString path = folder + "/portfolio.tvn";
    messages.clear();
    FUZZ_CHECK(first.OnSaveDocument(path), "the portfolio saves; " + Joined(messages));
    FUZZ_CHECK(FolderEntries(folder) == std::vector<std::string> { "portfolio.tvn" },
               "a save leaves only its file behind");
    std::string onDisk;
    CString reason;
    FUZZ_CHECK(ReadWholeFile(path, onDisk, reason), "the saved file reads back; " + reason.str());
    FUZZ_CHECK(onDisk == stored, "the saved file holds the stored bytes");

    CTavrinDoc second;
    const BOOL reopened = second.OnOpenDocument(path);
    unlink(path.c_str());
    FUZZ_CHECK(reopened, "a saved portfolio opens; " + Joined(messages));
    FUZZ_CHECK(messages.empty(), "a saved portfolio opens without a message, got " + Joined(messages));
    FUZZ_CHECK(!second.IsPartlyRead(), "a saved portfolio reads back whole");
    const std::string difference = DocumentDifference(first, second);
    FUZZ_CHECK(difference.empty(), "the reopened portfolio reads the same; " + difference);
    FUZZ_CHECK(StoredBytes(second) == stored, "the reopened portfolio stores the same bytes");
}
