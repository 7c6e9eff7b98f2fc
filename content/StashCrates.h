#pragma once

namespace engine {
class GameObject;
class TerrainData;
} // namespace engine

// The stash crates of the free-roam maps as a designer places them: wooden crates of three sizes beside the trails,
// with a yellow top for money, red and black hazard boards for a lockbox and a blue tag for a field find's part; the
// field-find cars under green tarps off the trail loop; the found panel, the lockbox announcement and the lockbox's
// timer box; and the crate prop of the community maps.
namespace StashCrates {

inline constexpr const char* SmallTemplate = "Stashes/CrateSmall";
inline constexpr const char* MediumTemplate = "Stashes/CrateMedium";
inline constexpr const char* LargeTemplate = "Stashes/CrateLarge";
inline constexpr const char* VehicleTemplate = "Stashes/FieldFindCar";

// Paths of the panels' buttons, for tests and scripts.
inline constexpr const char* FoundClose = "Stashes/StashMessage/Close";
inline constexpr const char* LockboxOk = "Stashes/LockboxEnabledMessage/Ok";

// Registers the crate templates.
void add();

// The stash manager, its panels and the map's crates, on the ground of the terrain, into the scene being built.
void build(const engine::TerrainData& terrain);

// The community maps' crate prop: a small crate that pays when tapped.
void communityCrate(engine::GameObject& root);

} // namespace StashCrates
