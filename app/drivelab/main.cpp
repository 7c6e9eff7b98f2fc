/*
 * Command line front end that prints its measurements as JSON on stdout. It reads the options,
 * builds the drive script, registers the game content and then takes one of three paths: list the
 * vehicles, run the climb search, or run a single drive. Errors and the trace go to stderr, so
 * stdout can be piped into a JSON reader. The exit code is 2 for a bad command line or script, 1
 * when the climb or drive cannot be run, and 0 otherwise.
 */
#include "app/drivelab/ClimbTest.h"
#include "app/drivelab/DriveLab.h"
#include "app/drivelab/DriveScript.h"
#include "content/ContentCatalog.h"
#include "platform/core/DataFolder.h"
#include "platform/core/TextFormat.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr const char* usage =
    "usage: drivelab [--vehicle NAME] [--slope DEGREES] [--script FILE | --steps \"T THROTTLE BRAKE STEER HANDBRAKE; "
    "...\"] [--surface NAME] [--four-wheel-drive] [--low-range] [--trace] [--data-dir DIR]\n"
    "       drivelab --climb [--vehicle NAME]\n"
    "       drivelab --list\n";

// Keeps the key in the output with a null when there is no figure, so a reader can tell "not
// reached" from a real 0.
template <class T> nlohmann::json orNull(const std::optional<T>& value)
{
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// Leaves text untouched when the file cannot be opened. An empty file reads as success and is
// refused later by the parser, which finds no steps in it.
bool readFile(const std::string& path, std::string& text)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::ostringstream all;
    all << file.rdbuf();
    text = all.str();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    engine::DataFolder::setUp(argc, argv);
    std::string vehicle = "Truck";
    float slope = 0.0f;
    std::string surface;
    std::optional<std::string> scriptText;
    bool trace = false;
    bool list = false;
    bool climb = false;
    DriveSetup setup;
    // An option that lacks its value fails its hasValue test and falls through to the last branch,
    // which prints the usage like an unknown option does.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--vehicle" && hasValue) {
            vehicle = argv[++i];
        } else if (arg == "--slope" && hasValue) {
            if (!engine::text::parseFloat(argv[++i], slope)) {
                std::cerr << "--slope needs a number of degrees\n" << usage;
                return 2;
            }
            // Written as a negated range so that a NaN, for which both comparisons are false, is
            // refused as well. Negative degrees tilt the ground downhill ahead.
            if (!(slope >= -45.0f && slope <= 45.0f)) {
                std::cerr << "--slope must lie between -45 and 45 degrees\n";
                return 2;
            }
        } else if (arg == "--script" && hasValue) {
            std::string text;
            if (!readFile(argv[++i], text)) {
                std::cerr << "cannot read " << argv[i] << "\n";
                return 2;
            }
            scriptText = text;
        } else if (arg == "--steps" && hasValue) {
            std::string text = argv[++i];
            // The parser takes one step a line, so "0 1 0 0 0; 5 0 1 0 0" becomes two lines.
            // --script and --steps fill the same text, and the later one on the command line wins.
            for (char& c : text)
                if (c == ';')
                    c = '\n';
            scriptText = text;
        } else if (arg == "--surface" && hasValue) {
            surface = argv[++i];
        } else if (arg == "--four-wheel-drive") {
            setup.fourWheelDrive = true;
        } else if (arg == "--low-range") {
            setup.lowRange = true;
        } else if (arg == "--trace") {
            trace = true;
        } else if (arg == "--climb") {
            climb = true;
        } else if (arg == "--list") {
            list = true;
        } else if (arg == "--data-dir" && hasValue) {
            // Only steps over the value: the data folder got the whole command line at the top of
            // main.
            ++i;
        } else {
            std::cerr << usage;
            return 2;
        }
    }

    DriveScript script = DriveScript::standard();
    // Parsed ahead of the --list and --climb branches, so a broken script ends the program with 2
    // even when those would not use it.
    if (scriptText) {
        std::string error;
        std::optional<DriveScript> parsed = DriveScript::parse(*scriptText, error);
        if (!parsed) {
            std::cerr << "script: " << error << "\n";
            return 2;
        }
        script = *parsed;
    }

    registerGameContent();
    if (list) {
        for (const std::string& name : DriveLab::vehicles())
            std::cout << name << "\n";
        return 0;
    }
    // The search chooses its own slopes, throttle and axles, so --slope, the script, --surface and
    // the drive options have no effect here.
    if (climb) {
        ClimbFigures climbed;
        std::string error;
        if (!ClimbTest::run(vehicle, climbed, error)) {
            std::cerr << error << "\n";
            return 1;
        }
        nlohmann::json notes = nlohmann::json::array();
        // An empty stoppedBy after a successful run means that no slope failed, up to the
        // MaxDegrees of 45.
        for (const auto& [range, stoppedBy] :
             {std::pair{"low range", climbed.lowRangeStoppedBy}, std::pair{"high range", climbed.highRangeStoppedBy}})
            notes.push_back(std::string(range) + ": " +
                            (stoppedBy.empty() ? "climbed every slope tried, up to 45 degrees" : stoppedBy));
        // nlohmann::json sorts the keys of an object by default, so the printed order is
        // alphabetical and not the one written here.
        const nlohmann::json out = {{"vehicle", vehicle},
                                    {"climbLowRangeDegrees", orNull(climbed.lowRangeDegrees)},
                                    {"climbHighRangeDegrees", orNull(climbed.highRangeDegrees)},
                                    {"notes", notes}};
        std::cout << out.dump(2) << "\n";
        return 0;
    }
    DriveFigures figures;
    std::string error;
    // Passing no stream turns the trace off.
    if (!DriveLab::run(vehicle, slope, script, figures, error, trace ? &std::cerr : nullptr, surface, setup)) {
        std::cerr << error << "\n";
        return 1;
    }
    // slidBackwardsMetres appears only once the slide has reached the 1 m mark: a car that rolled
    // back 0.4 m reports null for both slide keys. An empty surface is written as null too,
    // meaning the plain ground.
    const nlohmann::json out = {{"vehicle", vehicle},
                                {"slopeDegrees", slope},
                                {"surface", surface.empty() ? nlohmann::json() : nlohmann::json(surface)},
                                {"fourWheelDrive", setup.fourWheelDrive},
                                {"lowRange", setup.lowRange},
                                {"timeTo30MphSeconds", orNull(figures.timeTo30Mph)},
                                {"topSpeedMph", orNull(figures.topSpeedMph)},
                                {"stoppingDistanceFrom30MphMetres", orNull(figures.stoppingDistanceFrom30Mph)},
                                {"turningCircleMetres", orNull(figures.turningCircle)},
                                {"restHeightMetres", orNull(figures.restHeight)},
                                {"rolledOverAtSeconds", orNull(figures.rolledOverAt)},
                                {"slidBackwardsAtSeconds", orNull(figures.slidBackwardsAt)},
                                {"slidBackwardsMetres", figures.slidBackwardsAt
                                                            ? nlohmann::json(figures.slidBackwardsMetres)
                                                            : nlohmann::json(nullptr)},
                                {"simulatedSeconds", figures.simulatedSeconds},
                                {"msPerSimulatedSecond", figures.msPerSimulatedSecond},
                                {"notes", figures.notes}};
    std::cout << out.dump(2) << "\n";
    return 0;
}
