#include "platform/core/MainThreadQueue.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {

struct Queue
{
    std::mutex mutex;
    std::vector<std::function<void()>> work;
};

Queue& queue()
{
    static Queue q;
    return q;
}

} // namespace

void postToMainThread(std::function<void()> fn)
{
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(fn));
}

void MainThreadQueue::drain()
{
    std::vector<std::function<void()>> work;
    {
        Queue& q = queue();
        const std::lock_guard lock(q.mutex);
        work.swap(q.work);
    }
    for (auto& fn : work)
        fn();
}

void MainThreadQueue::clear()
{
    std::vector<std::function<void()>> dropped;
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    dropped.swap(q.work);
}

} // namespace engine
