#include "platform/core/DataFolder.h"
#include "platform/core/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    engine::DataFolder::setUp(argc, argv);
    int frames = 60;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc)
            frames = std::atoi(argv[++i]);
    }
    engine::Runtime runtime;
    engine::HeadlessRunner runner;
    engine::Log::info("Mud & Rock: headless run of " + std::to_string(frames) + " frames");
    runner.runFrames(frames);
    engine::Log::info("Mud & Rock: ran " + std::to_string(runtime.time().frameCount) + " frames");
    return 0;
}
