#pragma once
// What the soak run watches of its own process, and how it judges whether a figure
// grew over the run.

#include <cstddef>
#include <vector>

// Resident memory of this process in KiB (/proc/self/statm); -1 when unreadable.
long ResidentKiB();
// Open file descriptors of this process (/proc/self/fd, without the one that reads
// the folder); -1 when unreadable.
int OpenDescriptors();

// A figure sampled once per refresh is judged over three parts of the run: a warm-up
// (the first tenth, at least one sample) left out, the settled part right after it (the
// next fifth) and the last part (the last fifth). The figure grew when the last part's
// median is above the settled part's highest sample by more than the allowance: the
// settled part's own spread is the noise of a steady process (a connection open or not
// at the moment of the sample, an allocator keeping what was freed), and the median
// keeps a few high samples of the last part from deciding alone.
struct CGrowthVerdict {
    bool bJudged = false;                            // enough samples (at least kMinSamples)
    std::size_t nSettledFirst = 0, nSettledLast = 0; // sample numbers, from 1
    std::size_t nLateFirst = 0, nLateLast = 0;
    double dSettledMedian = 0, dSettledHighest = 0, dLateMedian = 0;
    double dAllowance = 0; // growth still taken for noise
    bool bGrew = false;
};

constexpr std::size_t kMinSamples = 10;

// The allowance is the larger of least and fraction x the settled part's highest sample.
CGrowthVerdict JudgeGrowth(const std::vector<double>& samples, double least, double fraction);
