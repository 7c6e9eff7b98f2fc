#pragma once

#include "core/DataStore.h"
#include "platform/core/Ticks.h"
#include "platform/services/GameBackend.h"
#include "platform/services/LocalBackendStandIn.h"
#include "platform/store/StoredSettings.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// A fresh store in a folder of its own, a fixed clock and a backend stand-in whose answers wait until the test
// delivers them, as the next frame would. The key store starts as in a process that has not used it yet: nothing
// is read before the test's first call.
class SavedDataFixture : public ::testing::Test
{
protected:
    static constexpr engine::Ticks kNow = 639'000'000'000'000'000;

    void SetUp() override
    {
        DataStore::ResetForNewProcess();
        engine::StoredSettings::current().open(folder_.string());
        engine::setClockForTests([] { return kNow; });
        auto backend = std::make_unique<engine::LocalBackendStandIn>(
            [this](std::function<void()> answer) { answers_.push_back(std::move(answer)); });
        backend_ = backend.get();
        engine::GameBackend::setCurrent(std::move(backend));
    }

    void TearDown() override
    {
        engine::GameBackend::setCurrent(nullptr);
        engine::setClockForTests({});
        engine::StoredSettings::current().close();
    }

    // Runs the answers queued so far, as the next frame does.
    void nextFrame()
    {
        auto due = std::move(answers_);
        answers_.clear();
        for (auto& answer : due)
            answer();
    }

    // The game quits and starts again on the same store: every static as a new process has it.
    void restartGame()
    {
        engine::StoredSettings::current().close();
        DataStore::ResetForNewProcess();
        engine::StoredSettings::current().open(folder_.string());
    }

    // Runs `writes` in a child process that uses the store as an earlier run of the game would and exits; then this
    // process starts on the file it left, as a new process.
    void inAnEarlierProcess(const std::function<void()>& writes)
    {
        engine::StoredSettings::current().close();
        const std::string folder = folder_.string();
        EXPECT_EXIT(
            {
                DataStore::ResetForNewProcess();
                engine::StoredSettings::current().open(folder);
                writes();
                engine::StoredSettings::current().close();
                _exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        DataStore::ResetForNewProcess();
        engine::StoredSettings::current().open(folder);
    }

    TempFolder temp_{"saveddata"};
    const std::filesystem::path folder_ = temp_.path();
    std::vector<std::function<void()>> answers_;
    engine::LocalBackendStandIn* backend_ = nullptr;
};
