#pragma once

#include <functional>

namespace engine {

// Stand-in of the analytics and app-services client. The game only starts it: it asks the client to check its
// dependencies, and creates the default instance when they are available. No events are sent anywhere.
namespace AnalyticsClient {

enum class DependencyStatus
{
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableMissing = 2,
    UnavailableOther = 3
};

// Answers on a worker thread, as the real client does; the continuation must not touch game state.
void checkAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
// Waits for the answers still running (tests, and the end of the process).
void waitForChecks();
void createDefaultInstance();
bool defaultInstanceCreated();
// What the next checks report (Available until set); and a fresh start for tests.
void setDependencyStatus(DependencyStatus status);
void reset();

} // namespace AnalyticsClient

} // namespace engine
