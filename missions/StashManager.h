#pragma once

#include "missions/CrateTaps.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class ParticleSystem;
class Text;
} // namespace engine
class CameraController;
class CarUIControl;
class StashManager;

enum class CrateSize
{
    Small = 0,
    Medium = 1,
    Large = 2,
    Vehicle = 3
};

// The ten parts of a field-find car, found one per part crate.
enum class CratePartType
{
    FrontAxle = 0,
    RearAxle = 1,
    Engine = 2,
    Wheels = 3,
    Seats = 4,
    Drivetrain = 5,
    Tires = 6,
    SteeringRack = 7,
    WindowGlass = 8,
    Transmission = 9
};

struct StashContent
{
    static constexpr int PartCount = 10;

    int CashAmount = 0;
    int GoldAmount = 0;
    CratePartType MissingPart = CratePartType::FrontAxle;

    // Part number to display name, a new map on each call.
    static std::map<int, std::string> CratePartTypeList();
};

// A crate hidden in a free-roam map: money of its size, a missing part of the field find in progress, or the
// field-find car itself. Any money crate of medium or large size may become a lockbox: then it explodes when its
// timer runs out before the player taps it.
//
// Design: the explosion is made from its template when it first goes off: every particle system takes a random
// stream of its own, and two dozen crates waiting in a map would otherwise move every later draw of a scripted run.
class StashCrate : public engine::Component
{
public:
    static constexpr const char* ExplosionTemplate = "Stashes/Explosion";

    CrateSize Size = CrateSize::Small;
    int FieldFindID = 1;
    int LockTimer = -1;
    float TimeLeft = -1.0f;
    bool enableTimer = false;
    std::optional<StashContent> Content;
    bool IsMissingParts = false;
    engine::Ref<engine::GameObject> RegularLabels, LockboxLabels, MissingPartsLabels;
    engine::Ref<engine::ParticleSystem> Explosion;
    engine::Ref<StashManager> stashManager;

    // Set once the crate is opened or has exploded: such a crate is never chosen or opened again in this drive.
    bool spent = false;

    void SetAsMissingParts();
    void SetLockTimer(int seconds);
    // Hides the crate; called by name after the explosion has shown.
    void DisableMe();

    void onStart() override;
    void onUpdate() override;
};

// The stash crates of a free-roam drive. On its first frame it shows a few of the registered crates: the part
// crates of the field find in progress, money crates by chance of size, and the next field-find car when no hunt
// runs. Every five to ten minutes one medium or large crate becomes a lockbox: the game stops to announce it, a red
// arrow points at it and a minute later it explodes unless tapped. A tap on a crate pays it out.
//
// Design: the schedule reads the game clock through `clock`, so a test moves time without running ten minutes of
// frames; the countdown of a lockbox runs on frame time, so both stop while the time scale is 0 (an open panel).
class StashManager : public engine::Component
{
public:
    static inline engine::RuntimeRef<StashManager> Instance;

    static constexpr int PartCratesPerDrive = 3;
    static constexpr int FoundXP = 10;
    static constexpr int TickingBelowSeconds = 10;
    static constexpr float HideAfterExplosion = 0.4f;
    static constexpr const char* FoundFieldFindKey = "FoundFieldFind";
    static constexpr const char* FoundPartsKey = "FoundPartsFF";
    static constexpr const char* VehicleFoundMessage =
        "Great find! We'll ship this back home for you and place it in your yard.";
    static constexpr const char* MoneyFoundMessage = "Good find! We've given you 10XP";
    static constexpr const char* AllPartsFoundText = "\r\n\r\nYou've found them all!!";

    int ActiveCrates = 4;
    int VehicleChance = 0;
    int LargeChance = 20;
    int MediumChance = 40;
    int MinAmount = 5, MaxAmount = 50;
    int MinLockboxStashInterval = 300, MaxLockboxStashInterval = 600;
    int MinLockboxStashLockTimer = 60, MaxLockboxStashLockTimer = 65;
    int LockboxDelayIfBusy = 60;

    float nextLockboxStashShown = -1.0f;
    bool LockboxActive = false;
    engine::Ref<engine::GameObject> CurrentLockbox;
    engine::Ref<StashCrate> CurrentLockboxData;
    std::vector<engine::Ref<StashCrate>> crates;
    bool createdCrates = false;
    engine::Ref<CameraController> camController;
    engine::Ref<CarUIControl> carUIControl;

    engine::Ref<engine::GameObject> StashMessage, LockboxEnabledMessage, LockboxTimer;
    engine::Ref<engine::GameObject> FoundStashMoneyAndGold, FoundStashMissingPart;
    engine::Ref<engine::Text> MissingPartFoundText, GoldAmount, MoneyAmount, LockboxTimeLeft;
    engine::Ref<engine::GameObject> LockboxLabel, StashCrateLabel;

    // The game clock the lockbox schedule runs on.
    std::function<float()> clock;

    void RegisterStashCrate(StashCrate& crate);
    void RefreshCrates();
    StashCrate* EnableCrate(CrateSize size);
    CrateSize CrateSizeNeeded(bool allowVehicles, bool allowSmallCrates);
    StashContent GetStashContent(const StashCrate& crate);
    void FoundStashCrate(StashCrate& crate);
    void LockboxDisabled(bool expired);
    void CloseStashMessage();

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    float now() const;
    void scheduleNextLockbox();
    void makeLockbox();
    void listenToCamera(bool on);
    CrateTaps taps_;
};
