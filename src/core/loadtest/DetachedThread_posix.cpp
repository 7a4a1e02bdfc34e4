// A detached thread on a POSIX system: pthreads with the stack size asked for.
#include "DetachedThread.h"

#include <pthread.h>

#include <memory>
#include <new>

namespace {

void* Trampoline(void* arg)
{
    std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(arg));
    (*body)();
    return nullptr;
}

} // namespace

bool StartDetachedThread(std::function<void()> body, std::size_t stackSize)
{
    std::unique_ptr<std::function<void()>> heapBody;
    try {
        heapBody = std::make_unique<std::function<void()>>(std::move(body));
    } catch (const std::bad_alloc&) {
        return false;
    }
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    if (stackSize)
        pthread_attr_setstacksize(&attr, stackSize);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, Trampoline, heapBody.get());
    pthread_attr_destroy(&attr);
    if (rc != 0)
        return false;
    heapBody.release(); // owned by the thread now
    return true;
}
