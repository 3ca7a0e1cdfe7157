/*
 * Makes one scratch folder per process on first use, and lists folders so a target can check what
 * a write left behind.
 */
#include "fuzz/targets/FuzzFolder.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "fuzz/targets/FuzzCheck.h"

namespace {

class CScratchFolder {
public:
    CScratchFolder()
    {
        const char* tmp = std::getenv("TMPDIR");
        // mkdtemp fills in the XXXXXX in place, so on success pattern holds the made path; an
        // unset or empty TMPDIR means /tmp.
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavrin-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()))
            m_strPath = pattern;
    }
    ~CScratchFolder()
    {
        std::error_code ignored;
        if (!m_strPath.empty())
            std::filesystem::remove_all(m_strPath, ignored);
    }
    CScratchFolder(const CScratchFolder&) = delete;
    CScratchFolder& operator=(const CScratchFolder&) = delete;

    std::string m_strPath;
};

} // namespace

const std::string& FuzzFolder()
{
    // Made at the first call and destroyed at exit, which removes the folder with its contents; a
    // failed mkdtemp fails the check at every call.
    static const CScratchFolder folder;
    FUZZ_CHECK(!folder.m_strPath.empty(), "a scratch folder can be made under $TMPDIR");
    return folder.m_strPath;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    FUZZ_CHECK(dir != nullptr, "the folder " + folder + " can be listed");
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    // readdir gives no order; sorting lets a listing equal an expected vector.
    std::sort(names.begin(), names.end());
    return names;
}
