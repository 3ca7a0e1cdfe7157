// Every input of a fuzz target's seed corpus (fuzz/corpus/TARGET) and every crash a
// fuzz run kept (fuzz/regressions/TARGET) runs through the target's entry function and
// passes its checks.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/targets/FuzzCheck.h"
#include "fuzz/targets/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

// The inputs of one folder in name order; names beginning with '.' (.gitkeep) are not
// inputs.
std::vector<fs::path> Inputs(const fs::path& folder)
{
    std::vector<fs::path> inputs;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class FuzzReplay : public ::testing::TestWithParam<CFuzzTarget> { };

void Replay(const CFuzzTarget& target, const fs::path& input)
{
    SCOPED_TRACE(input.string());
    try {
        target.m_pEntry(Contents(input));
    } catch (const CFuzzCheckFailure& failure) {
        ADD_FAILURE() << failure.what();
    }
}

TEST_P(FuzzReplay, SeedCorpusPasses)
{
    const fs::path folder = fs::path(TAVRIN_FUZZ_DIR) / "corpus" / GetParam().m_pszName;
    const std::vector<fs::path> inputs = Inputs(folder);
    ASSERT_FALSE(inputs.empty()) << folder << " holds no seed input";
    for (const fs::path& input : inputs)
        Replay(GetParam(), input);
}

TEST_P(FuzzReplay, RegressionInputsPass)
{
    const fs::path folder = fs::path(TAVRIN_FUZZ_DIR) / "regressions" / GetParam().m_pszName;
    ASSERT_TRUE(fs::is_directory(folder)) << folder << " is missing";
    for (const fs::path& input : Inputs(folder))
        Replay(GetParam(), input);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kFuzzTargets),
                         [](const ::testing::TestParamInfo<CFuzzTarget>& param) {
                             return std::string(param.param.m_pszName);
                         });

} // namespace
