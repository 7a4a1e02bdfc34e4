// The C runtime's heap on Windows has no such settings: it is left as it is.
#include "RunHeap.h"

void PrepareHeapForRun() { }
