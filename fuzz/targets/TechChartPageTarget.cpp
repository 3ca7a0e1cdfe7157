// The technical chart page writer: a server's page for a symbol becomes the local page,
// written into the chart folder and nowhere else, whole, under the name the symbol and
// the indicator of the symbol's record give, with no temporary file left behind; a
// page that does not hold the symbol writes nothing.
//
// Input: a byte of choices (bit 0: the portfolio holds a record of the symbol; bits
// 1 to 3: that record's indicator), the symbol on a line of its own, then the page.

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

#include "charts/SaveTechChartPage.h"
#include "charts/TechChartPage.h"
#include "document/TavrinDoc.h"
#include "fuzz/targets/FuzzCheck.h"
#include "fuzz/targets/FuzzFolder.h"
#include "fuzz/targets/FuzzInput.h"
#include "fuzz/targets/FuzzTargets.h"
#include "platform/FileIO.h"

namespace {

const std::string& ChartFolder()
{
    static const std::string folder = [] {
        const std::string path = FuzzFolder() + "/charts";
        FUZZ_CHECK(mkdir(path.c_str(), 0700) == 0 || errno == EEXIST, "the chart folder can be made");
        return path;
    }();
    return folder;
}

} // namespace

void FuzzTechChartPage(std::string_view input)
{
    CFuzzInput in(input);
    const std::uint8_t choices = in.TakeByte();
    const CString symbol(std::string(in.TakeLine()));
    const CString serverPage(std::string(in.Rest()));

    const std::string& folder = ChartFolder();
    CTavrinDoc doc;
    doc.m_strChartDir = folder;
    if ((choices & 1) != 0) {
        CString upper = symbol;
        upper.MakeUpper();
        CStkTicker* ticker = doc.AddTicker(std::make_unique<CStkTicker>(upper.c_str()));
        ticker->m_techChart.Edit().m_nIndicator = (choices >> 1) & 7;
    }
    // As the quotes view finds a listed record.
    const CTickerLookup lookup = [&doc](const CString& lower) { return doc.FindTypedTicker(lower); };

    CString expected;
    const bool built = BuildTechChartPage(symbol, serverPage, expected);
    const CTechPageResult result = SaveTechChartPage(doc, symbol, serverPage, lookup);
    std::string written;
    CString reason;
    const bool readBack =
        result.m_outcome == CTechPageResult::Written && ReadWholeFile(result.m_strFile, written, reason);
    const std::vector<std::string> left = FolderEntries(folder);
    for (const std::string& name : left)
        unlink((folder + "/" + name).c_str());

    if (!built) {
        FUZZ_CHECK(result.m_outcome == CTechPageResult::NoChart, "a page without the symbol writes no chart");
        FUZZ_CHECK(left.empty(), "a page without the symbol leaves the chart folder empty");
        return;
    }
    FUZZ_CHECK(result.m_outcome != CTechPageResult::NoChart, "a page with the symbol is saved or its failure told");
    const std::filesystem::path file(result.m_strFile.str());
    FUZZ_CHECK(file.parent_path() == folder, "the chart page " + result.m_strFile.str() + " is in the chart folder");
    if (result.m_outcome == CTechPageResult::WriteFailed) {
        FUZZ_CHECK(!result.m_strFailure.IsEmpty(), "a failed write says why");
        FUZZ_CHECK(left.empty(), "a failed write leaves the chart folder empty");
        return;
    }
    FUZZ_CHECK(readBack, "the written chart page reads back; " + reason.str());
    FUZZ_CHECK(written == expected.str(), "the written chart page is the page built, whole");
    FUZZ_CHECK(left == std::vector<std::string> { file.filename().string() },
               "the chart folder holds the page " + file.filename().string() + " and nothing else");
}
