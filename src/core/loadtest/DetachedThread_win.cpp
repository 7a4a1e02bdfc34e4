// A detached thread on Windows: std::thread with its default stack.
#include "DetachedThread.h"

#include <system_error>
#include <thread>

bool StartDetachedThread(std::function<void()> body, std::size_t)
{
    try {
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}
