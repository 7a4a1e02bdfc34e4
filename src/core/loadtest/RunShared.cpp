#include "RunShared.h"

#include <chrono>
#include <thread>

bool StartTrackedThread(const std::shared_ptr<TRunShared>& run, const std::function<void()>& body,
                        std::size_t stackSize, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        run->ThreadStarting();
        // The thread keeps the shared state alive until its body is done.
        const bool started = run->StartThread(
            [run, work = std::function<void()>(body)]() mutable {
                try {
                    work();
                } catch (...) {
                    // Nothing may escape a detached thread.
                }
                work = nullptr; // the body's state is gone before the thread counts as finished
                run->ThreadFinished();
            },
            stackSize);
        if (started)
            return true;
        run->ThreadFinished();
    }
    return false;
}
