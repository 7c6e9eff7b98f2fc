#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void writeProgram(const std::filesystem::path& path, const std::string& body)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "#!/usr/bin/env bash\n" << body << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

} // namespace

// A player who only wants to drive waits for the game's build, not for every test and benchmark: ./run asks the
// build for the game alone and then starts it with the player's options. The build tool is a stand-in that writes
// down what it was asked.
TEST(RunScript, BuildsOnlyTheGameAndPassesTheOptionsOn)
{
    TempFolder folder("run-script");
    const std::filesystem::path tree = folder.path() / "tree";
    std::filesystem::create_directories(tree / "scripts");
    std::filesystem::copy_file(SOURCE_ROOT "/run", tree / "run");
    std::filesystem::copy_file(SOURCE_ROOT "/scripts/build", tree / "scripts/build");
    writeProgram(tree / "scripts/setup", "exit 0");
    std::filesystem::create_directories(tree / "build");
    std::ofstream(tree / "build/build.ninja") << "\n";
    writeProgram(tree / "build/app/offroad", "echo \"game $*\" > \"$(dirname \"$0\")/../../game.txt\"");
    const std::filesystem::path tools = folder.path() / "tools";
    writeProgram(tools / "cmake", "echo \"$*\" >> '" + (folder.path() / "cmake.txt").string() + "'");

    const std::string command = "PATH='" + tools.string() + "':\"$PATH\" '" + (tree / "run").string() +
                                "' --headless --frames 3 > '" + (folder.path() / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readAll(folder.path() / "out.txt");
    const std::string built = readAll(folder.path() / "cmake.txt");
    EXPECT_TRUE(built.starts_with("--build build --target offroad -- ")) << built;
    EXPECT_EQ(readAll(tree / "game.txt"), "game --headless --frames 3\n");
}
