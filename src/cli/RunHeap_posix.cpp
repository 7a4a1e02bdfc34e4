#include "RunHeap.h"

#include <cstdint>
#include <cstdlib>

#ifdef __GLIBC__
#include <malloc.h>
#include <sys/mman.h>
#endif

void PrepareHeapForRun()
{
    // mallopt's settings and the arena's reuse of freed memory are glibc's.
#ifdef __GLIBC__
    if (std::getenv("GLIBC_TUNABLES"))
        return;
    constexpr size_t kHugePage = size_t(2) << 20;
    constexpr size_t kRegion = size_t(24) << 20;
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest glibc allows: big strings stay in the heap
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 4 << 20);
    void* region = std::malloc(kRegion);
    if (!region)
        return;
    const auto from = (reinterpret_cast<uintptr_t>(region) + kHugePage - 1) & ~(kHugePage - 1);
    const auto to = (reinterpret_cast<uintptr_t>(region) + kRegion) & ~(kHugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE); // a hint: failure changes nothing
    std::free(region);
#endif
}
