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
#include <vector>

// A fresh store in a folder of its own, a fixed clock and a backend stand-in whose answers wait until the test
// delivers them, as the next frame would.
class SavedDataFixture : public ::testing::Test
{
protected:
    static constexpr engine::Ticks kNow = 639'000'000'000'000'000;

    void SetUp() override
    {
        engine::StoredSettings::current().open(folder_.string());
        engine::StoredSettings::current().deleteAll();
        engine::setClockForTests([] { return kNow; });
        DataStore::ReloadKeys();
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

    void reopenStore()
    {
        engine::StoredSettings::current().close();
        engine::StoredSettings::current().open(folder_.string());
        DataStore::ReloadKeys();
    }

    TempFolder temp_{"saveddata"};
    const std::filesystem::path folder_ = temp_.path();
    std::vector<std::function<void()>> answers_;
    engine::LocalBackendStandIn* backend_ = nullptr;
};
