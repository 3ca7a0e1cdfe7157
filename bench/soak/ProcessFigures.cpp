/*
 * Reads this process's resident memory and descriptor count from /proc/self, and judges a sample
 * series for growth by comparing the late part's median against the settled part's highest sample
 * plus an allowance.
 */
#include "bench/soak/ProcessFigures.h"

#include <algorithm>
#include <cstdio>

#include <dirent.h>
#include <unistd.h>

long ResidentKiB()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return -1;
    long size = 0, resident = 0;
    const bool read = std::fscanf(file, "%ld %ld", &size, &resident) == 2;
    std::fclose(file);
    // statm counts pages, so the resident figure is scaled by the page size in KiB: with 4096-byte
    // pages, 1000 pages give 4000 KiB.
    return read ? resident * (::sysconf(_SC_PAGESIZE) / 1024) : -1;
}

int OpenDescriptors()
{
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(folder))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(folder);
    return count - 1; // the folder's own
}

namespace {
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count averages the two middle values: {1, 2, 3, 4} gives 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}
}

CGrowthVerdict JudgeGrowth(const std::vector<double>& samples, double least, double fraction)
{
    CGrowthVerdict verdict;
    const std::size_t n = samples.size();
    if (n < kMinSamples)
        return verdict;
    // With 10 samples, warm-up is 1 and each part 2, so settled is samples 2-3 and late 9-10; with
    // 100, settled is 11-30 and late 81-100.
    const std::size_t warmUp = std::max<std::size_t>(1, n / 10);
    const std::size_t part = std::max<std::size_t>(2, n / 5);
    const std::vector<double> settled(samples.begin() + static_cast<std::ptrdiff_t>(warmUp),
                                      samples.begin() + static_cast<std::ptrdiff_t>(warmUp + part));
    const std::vector<double> late(samples.end() - static_cast<std::ptrdiff_t>(part), samples.end());
    verdict.bJudged = true;
    verdict.nSettledFirst = warmUp + 1;
    verdict.nSettledLast = warmUp + part;
    verdict.nLateFirst = n - part + 1;
    verdict.nLateLast = n;
    verdict.dSettledMedian = Median(settled);
    verdict.dSettledHighest = *std::max_element(settled.begin(), settled.end());
    verdict.dLateMedian = Median(late);
    // Settled highest 50000 with least 1024 and fraction 0.02 gives 1024, so growth needs a late
    // median above 51024.
    verdict.dAllowance = std::max(least, fraction * verdict.dSettledHighest);
    verdict.bGrew = verdict.dLateMedian > verdict.dSettledHighest + verdict.dAllowance;
    return verdict;
}
