#pragma once

#include <string>

namespace engine {

// The player's data folder: stored settings, the log file, the device id, pictures and caches.
//
// Chosen once at start, in this order: the command line's "--data-dir DIR" (or "--data-dir=DIR"), the environment
// variable MUDROCK_DATA_DIR, then ~/.local/share/mud-and-rock. Tests point it at a temporary folder with setPath.
namespace DataFolder {

// The folder in use; resolved from the environment on first use when nothing set it.
std::string path();
void setPath(const std::string& folder);
// Picks the folder from the command line or the environment, creates it and starts the log file "game.log" in it.
// Returns false, with one error line that saves are off, when the folder cannot be created or written; the game then
// runs without a log file.
bool setUp(int argc, const char* const* argv);
// Whether setUp found the folder unusable: nothing is saved this session, and that has been said.
bool savesOff();
// Creates the folder (and its parents) when missing; false when that fails.
bool ensureExists();
// A file name inside the folder.
std::string file(const std::string& name);

} // namespace DataFolder

} // namespace engine
