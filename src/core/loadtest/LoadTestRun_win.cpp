// The process limits a load test raises, on Windows (LoadTestRun.h): the
// number of open sockets has no per-process soft limit there, and the C
// runtime's heap has no arenas to limit.
#include "core/loadtest/LoadTestRun.h"

long long RaiseOpenFileLimit()
{
    return -1;
}

int LimitMallocArenas()
{
    return -1;
}
