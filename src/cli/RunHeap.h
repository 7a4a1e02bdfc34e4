#pragma once
// The heap of one generation run of the command line (RunHeap_posix.cpp,
// RunHeap_win.cpp).

// A run over a large table fills some 10-20 MB of fresh heap (the pane
// texts, their work lists, the UTF-8 of the files) once and exits. On a
// virtual machine the page faults of that memory cost more than the run
// itself: every 4 KB page is a trap. So the heap is set up before the run:
// one region, big enough for a thousand columns, is taken from the heap,
// marked for transparent huge pages (a 2 MB page per fault where the system
// allows it, plain pages otherwise) and given back, and the heap keeps it
// (no trimming, no separate mappings for big strings) for the run to reuse.
// Anyone who tunes the allocator through GLIBC_TUNABLES keeps their choice.
// Only with glibc; elsewhere nothing changes.
void PrepareHeapForRun();
