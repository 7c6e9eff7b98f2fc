/*
 * Maps suspension names to the functions that build them. One static table serves both uses:
 * rigBuilderFor looks a builder up for a vehicle that brings its own spec, and RigTemplates::add
 * registers every entry as a template that builds on the stock mounts. A rig added to the table is
 * therefore available both ways.
 */
#include "content/RigTemplates.h"

#include "content/IndependentRigs.h"
#include "content/SmallRigs.h"
#include "content/SolidAxleRigs.h"
#include "content/VehicleBuilder.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"

#include <string>

namespace {

struct RigEntry
{
    std::string_view name;
    RigBuilder build;
    // Indices into the vehicle's mounts. The Ripsaw's front entry takes all four, so its rear
    // entry has none.
    std::vector<int> wheels;
    bool steers;
};

const std::vector<RigEntry>& rigs()
{
    // Several names share a builder, such as the crawler's front and rear; the wheels and steers
    // values passed along in the RigSpec tell them apart.
    static const std::vector<RigEntry> table{
        {"SolidAxleFrontSuspension", &SolidAxleRigs::front, {0, 1}, true},
        {"SolidAxleRearSuspension", &SolidAxleRigs::rear, {2, 3}, false},
        {"RipsawFrontSuspension", &SmallRigs::ripsaw, {0, 1, 2, 3}, false},
        {"RipsawRearSuspension", &SmallRigs::ripsawRear, {}, false},
        {"DirtBikeFrontSuspension", &SmallRigs::dirtBikeFront, {0}, true},
        {"DirtBikeRearSuspension", &SmallRigs::dirtBikeRear, {2}, false},
        {"MonsterFrontSuspension", &SmallRigs::monster, {0, 1}, true},
        {"MonsterRearSuspension", &SmallRigs::monster, {2, 3}, false},
        {"YamahaATVFrontSuspension", &SmallRigs::atvFront, {0, 1}, true},
        {"YamahaATVRearSuspension", &SmallRigs::atvRear, {2, 3}, false},
        {"DragATVFrontSuspension", &SmallRigs::atvFront, {0, 1}, true},
        {"DragATVRearSuspension", &SmallRigs::atvRear, {2, 3}, false},
        {"SnowBikeFrontSuspension", &SmallRigs::snowBikeFront, {0}, true},
        {"SnowBikeRearSuspension", &SmallRigs::snowBikeRear, {2}, false},
        {"PolarisUTVFrontSuspension", &SmallRigs::utvFront, {0, 1}, true},
        {"PolarisUTVRearSuspension", &SmallRigs::utvRear, {2, 3}, false},
        {"DoubleSolidAxleRearSuspension", &SolidAxleRigs::doubleRear, {2, 3, 4, 5}, false},
        {"AssetFrontSuspension", &SolidAxleRigs::linkedFront, {0, 1}, true},
        {"AssetRearSuspension", &SolidAxleRigs::linkedRear, {2, 3}, false},
        {"CrawlerSolidAxleFrontSuspension", &SolidAxleRigs::crawler, {0, 1}, true},
        {"CrawlerSolidAxleRearSuspension", &SolidAxleRigs::crawler, {2, 3}, false},
        {"IndependentFrontSuspension", &IndependentRigs::doubleWishbone, {0, 1}, true},
        {"TrophyFrontSuspension", &IndependentRigs::trophyFront, {0, 1}, true},
        {"TrophyRearSuspension", &IndependentRigs::trophyRear, {2, 3}, false},
        {"FordAFrontSuspension", &IndependentRigs::fordAFront, {0, 1}, true},
        {"IBeamFrontSuspension", &IndependentRigs::iBeamFront, {0, 1}, true},
    };
    return table;
}

// The stock pick-up the rig templates are built on.
VehicleSpec stockSpec()
{
    VehicleSpec spec;
    spec.mounts = {{-0.85f, 0.0f, 1.45f}, {0.85f, 0.0f, 1.45f},  {-0.85f, 0.0f, -1.45f},
                   {0.85f, 0.0f, -1.45f}, {-0.85f, 0.0f, -2.6f}, {0.85f, 0.0f, -2.6f}};
    return spec;
}

} // namespace

RigBuilder rigBuilderFor(std::string_view name)
{
    // The match is exact and case-sensitive.
    for (const RigEntry& entry : rigs())
        if (entry.name == name)
            return entry.build;
    return nullptr;
}

void RigTemplates::add()
{
    // The lambda keeps a reference to its entry, which stays valid because the table is static and
    // const. A table local to this call would leave it dangling.
    for (const RigEntry& entry : rigs())
        engine::Content::registerTemplate("Suspensions/" + std::string(entry.name), [&entry](engine::GameObject& root) {
            const RigSpec rig{std::string(entry.name), entry.wheels, entry.steers};
            entry.build(root, stockSpec(), rig);
        });
}
