// The process limits a load test raises on a POSIX system (LoadTestRun.h).
#include "core/loadtest/LoadTestRun.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

long long RaiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return -1;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    return limit.rlim_cur == RLIM_INFINITY ? -1 : static_cast<long long>(limit.rlim_cur);
}

int LimitMallocArenas()
{
    // The arenas are glibc's; another C library is left as it is.
#ifdef __GLIBC__
    static int limit = [] {
        // Whoever set the allocator's arenas in the environment knows better.
        if (std::getenv("MALLOC_ARENA_MAX"))
            return -1;
        if (const char* tunables = std::getenv("GLIBC_TUNABLES"); tunables && std::strstr(tunables, "arena_max"))
            return -1;
        const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
        const int arenas = std::clamp(cores, 2, 8);
        return mallopt(M_ARENA_MAX, arenas) == 1 ? arenas : -1;
    }();
    return limit;
#else
    return -1;
#endif
}
