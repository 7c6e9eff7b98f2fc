#include "CarScene.h"

#include <string>
#include <unistd.h>

void CarScene::SetUp()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps runs of the same test from other checkouts out of this folder.
    folder = std::filesystem::temp_directory_path() /
             (std::string("car-") + test->test_suite_name() + "-" + test->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::StoredSettings::current().open(folder.string());
    input.attach();
    engine::VirtualInput::clear();
    input.touchDown(0, {100.0f, 100.0f});
    registerGameContent();
}
