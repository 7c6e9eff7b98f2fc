#include "platform/core/MainThreadQueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>
#include <vector>

namespace engine {

namespace {

struct Work
{
    MainThreadQueue::Expected place;
    std::function<void()> fn;
};

struct Queue
{
    std::mutex mutex;
    std::condition_variable posted;
    std::vector<Work> work;
    // Places kept and not yet posted or forgotten.
    std::set<MainThreadQueue::Expected> pending;
    MainThreadQueue::Expected next = 1;
    bool waitForExpected = false;
};

// Never destroyed: worker threads hand their results over here until they are joined, and at exit they are joined
// by objects whose own destruction may come after a destroyed queue's; the process's end takes the memory back.
Queue& queue()
{
    static Queue* q = new Queue;
    return *q;
}

} // namespace

void postToMainThread(std::function<void()> fn)
{
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    q.work.push_back({q.next++, std::move(fn)});
}

MainThreadQueue::Expected MainThreadQueue::expect()
{
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    const Expected place = q.next++;
    q.pending.insert(place);
    return place;
}

void MainThreadQueue::post(Expected place, std::function<void()> fn)
{
    Queue& q = queue();
    {
        const std::lock_guard lock(q.mutex);
        q.pending.erase(place);
        q.work.push_back({place, std::move(fn)});
    }
    q.posted.notify_all();
}

void MainThreadQueue::forget(Expected place)
{
    Queue& q = queue();
    {
        const std::lock_guard lock(q.mutex);
        q.pending.erase(place);
    }
    q.posted.notify_all();
}

void MainThreadQueue::drain()
{
    std::vector<Work> work;
    bool inPlaceOrder = false;
    {
        Queue& q = queue();
        std::unique_lock lock(q.mutex);
        if (q.waitForExpected) {
            const Expected before = q.next;
            q.posted.wait(lock, [&] { return q.pending.empty() || *q.pending.begin() >= before; });
            inPlaceOrder = true;
        }
        work.swap(q.work);
    }
    if (inPlaceOrder)
        std::stable_sort(work.begin(), work.end(), [](const Work& a, const Work& b) { return a.place < b.place; });
    for (auto& item : work)
        if (item.fn)
            item.fn();
}

void MainThreadQueue::clear()
{
    std::vector<Work> dropped;
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    dropped.swap(q.work);
}

void MainThreadQueue::setWaitForExpected(bool wait)
{
    Queue& q = queue();
    const std::lock_guard lock(q.mutex);
    q.waitForExpected = wait;
}

} // namespace engine
