#pragma once
// Small helpers the benchmarks share.

#include <sys/resource.h>

#include <algorithm>
#include <vector>

// The median of the samples (the upper one of an even count); 0 for none.
inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The highest resident set size of this process so far, in KB.
inline long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
