#pragma once
// State shared by one load-test engine, its request workers and its log
// writers. Every thread holds it through a shared_ptr, so it outlives the
// engine object for as long as any of those threads still runs.

#include "DetachedThread.h"
#include "RunStats.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

struct TRunShared {
    explicit TRunShared(std::shared_ptr<TRunStats> stats) : Stats(std::move(stats)) { }

    // The statistics the log writers update; shared with their owner.
    const std::shared_ptr<TRunStats> Stats;
    // Written by the thread that drives the run, read by each worker once.
    std::atomic<bool> StopRequested{false};
    // Workers that found no stop request and went on to their request.
    std::atomic<std::int64_t> PassedStopCheck{0};
    // Starts the threads of workers and log writers; set before the run's
    // first thread, read-only afterwards.
    TThreadStarter StartThread = StartDetachedThread;

    // Threads (workers and log writers) started and not yet finished.
    void ThreadStarting()
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        ++pending_;
    }
    void ThreadFinished()
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        if (--pending_ == 0)
            idle_.notify_all();
    }
    int Pending() const
    {
        std::lock_guard<std::mutex> lock(pendingMutex_);
        return pending_;
    }
    bool WaitIdle(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(pendingMutex_);
        return idle_.wait_for(lock, timeout, [this] { return pending_ == 0; });
    }

private:
    mutable std::mutex pendingMutex_;
    std::condition_variable idle_;
    int pending_ = 0;
};

// Starts `body` on a thread of its own through run->StartThread, counted in
// run->Pending() until the body has returned. A refused start is tried again
// after 10 ms, up to `attempts` tries in all. Returns false when every try
// was refused: the body has not run and nothing stays counted.
bool StartTrackedThread(const std::shared_ptr<TRunShared>& run, const std::function<void()>& body,
                        std::size_t stackSize, int attempts = 1);
