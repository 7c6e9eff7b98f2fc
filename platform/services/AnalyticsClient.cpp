/*
 * Runs each dependency check on a thread of its own and keeps the threads in one process-wide
 * state, to be joined by waitForChecks, by reset or when that state is destroyed.
 */
#include "platform/services/AnalyticsClient.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::AnalyticsClient {

namespace {

struct State
{
    std::mutex mutex;
    std::vector<std::thread> checks;
    std::atomic<DependencyStatus> status = DependencyStatus::Available;
    std::atomic<bool> created = false;

    ~State() { joinAll(); }
    void joinAll()
    {
        // The threads are moved out first and joined without the lock, so a continuation that asks
        // for another check does not deadlock.
        std::vector<std::thread> running;
        {
            std::lock_guard lock(mutex);
            running.swap(checks);
        }
        for (auto& check : running)
            check.join();
    }
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The status is read here, so a later setDependencyStatus does not alter a check already asked
    // for.
    s.checks.emplace_back([status = s.status.load(), continuation = std::move(continuation)] {
        if (continuation)
            continuation(status);
    });
}

void waitForChecks()
{
    state().joinAll();
}

void createDefaultInstance()
{
    state().created = true;
}

bool defaultInstanceCreated()
{
    return state().created;
}

void setDependencyStatus(DependencyStatus status)
{
    state().status = status;
}

void reset()
{
    waitForChecks();
    state().status = DependencyStatus::Available;
    state().created = false;
}

} // namespace engine::AnalyticsClient
