#pragma once
// Starts a thread that runs `body` once and frees itself when done, with a
// small stack so that thousands fit at once. Returns false when the system
// refuses a new thread (the body is then not run).

#include <cstddef>
#include <functional>

bool StartDetachedThread(std::function<void()> body, std::size_t stackSize);

// The signature of StartDetachedThread, for tests that start threads their own way.
using TThreadStarter = std::function<bool(std::function<void()> body, std::size_t stackSize)>;

// Stack sizes of the load-test threads; larger under sanitizers, which use
// much more stack per frame.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr std::size_t kWorkerStackSize = 2 * 1024 * 1024;
inline constexpr std::size_t kLogWriterStackSize = 1024 * 1024;
#else
inline constexpr std::size_t kWorkerStackSize = 256 * 1024;
inline constexpr std::size_t kLogWriterStackSize = 128 * 1024;
#endif
