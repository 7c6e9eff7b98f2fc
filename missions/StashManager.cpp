/*
 * Decides which hidden crates show in a drive and what a tap on one gives. Crates register with
 * the manager, its first update chooses among them, and later updates run the lockbox schedule and
 * pass taps to FoundStashCrate. A lockbox counts down in its crate's own update and reports its
 * expiry back through LockboxDisabled, which also starts the wait for the next one. The spent flag
 * and the active state keep a crate from being chosen twice, while found parts are kept in
 * DataStore, one list per hunt. Panels that stop the game rely on CloseStashMessage to start it
 * again.
 */
#include "missions/StashManager.h"

#include "core/DataStore.h"
#include "core/GameState.h"
#include "core/StatsData.h"
#include "core/Utility1.h"
#include "garage/MenuManager.h"
#include "missions/PlayerStoryScript.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/CallRegistry.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TextFormat.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Text.h"
#include "races/RacingManager.h"
#include "scenes/CameraController.h"
#include "scenes/CarUIControl.h"
#include "scenes/SceneNames.h"
#include "vehicle/catalogue/VehicleLoader.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;

// The delayed hiding after an explosion finds DisableMe by this name, so it must match the string
// given to invoke.
ENGINE_CALLABLE(StashCrate, "DisableMe", &StashCrate::DisableMe);
ENGINE_CALLABLE(StashManager, "CloseStashMessage", &StashManager::CloseStashMessage);

namespace {

void show(const Ref<GameObject>& object, bool shown)
{
    if (GameObject* o = object.get())
        o->setActive(shown);
}

bool inMenu()
{
    return SceneManager::activeSceneName() == SceneNames::Menu;
}

// Each hunt has its own list: hunt 3 is kept under "FoundPartsFF3".
std::string foundPartsKey(int hunt)
{
    return std::string(StashManager::FoundPartsKey) + std::to_string(hunt);
}

// The hunt whose parts are being found: the last field find started, while its car is not yet owned; 0 for none.
int huntInProgress()
{
    const int hunt = DataStore::LastFoundFieldFind();
    const char* car = FieldFind::nameOfHunt(hunt);
    return hunt > 0 && car && !Utility1::OwnsVehicle(car) ? hunt : 0;
}

bool hasPart(const std::string& found, int part)
{
    // Whole items are compared. A stored list begins with a comma, as in ",3,7", so empty items
    // are passed over.
    for (const std::string& item : text::split(found, ','))
        if (!item.empty() && item == std::to_string(part))
            return true;
    return false;
}

} // namespace

std::map<int, std::string> StashContent::CratePartTypeList()
{
    std::map<int, std::string> names;
    for (int part = 0; part < PartCount; ++part)
        names[part] = FieldFind::CratePartTypeList[part];
    return names;
}

void StashCrate::SetAsMissingParts()
{
    IsMissingParts = true;
    show(MissingPartsLabels, true);
    show(RegularLabels, false);
    show(LockboxLabels, false);
}

void StashCrate::SetLockTimer(int seconds)
{
    // LockTimer keeps the full length and marks the crate as a lockbox; TimeLeft is the value that
    // onUpdate counts down.
    LockTimer = seconds;
    TimeLeft = static_cast<float>(seconds);
    enableTimer = true;
    show(RegularLabels, false);
    show(LockboxLabels, true);
}

void StashCrate::DisableMe()
{
    gameObject()->setActive(false);
}

void StashCrate::onStart()
{
    // In the menu a crate neither registers nor hides itself.
    if (inMenu())
        return;
    // A crate already turned into a parts crate before its first start keeps the label that
    // SetAsMissingParts switched on.
    if (!IsMissingParts)
        show(MissingPartsLabels, false);
    // LockTimer is negative unless a countdown was set, so a crate made a lockbox before its start
    // keeps the lockbox label.
    if (Size != CrateSize::Vehicle && LockTimer < 0) {
        show(RegularLabels, true);
        show(LockboxLabels, false);
    }
    // A crate the scene registered already waits hidden until the manager shows it; one placed as it is registers
    // now and hides.
    if (stashManager)
        return;
    if (StashManager* manager = StashManager::Instance.get())
        manager->RegisterStashCrate(*this);
    gameObject()->setActive(false);
}

void StashCrate::onUpdate()
{
    if (!enableTimer)
        return;
    TimeLeft -= Time::frameTime();
    if (TimeLeft > 0.0f || TimeLeft == -1.0f)
        return;
    // The timer goes back to its idle values before anything else, so the next update returns at
    // once and the expiry runs a single time.
    LockTimer = -1;
    TimeLeft = -1.0f;
    enableTimer = false;
    // Gone: the explosion shows for a moment, and the crate cannot be opened meanwhile.
    spent = true;
    // The manager drops this lockbox and draws the time of the next.
    if (StashManager* manager = stashManager.get())
        manager->LockboxDisabled(true);
    Log::info("Lockbox expired!");
    // An explosion assigned beforehand is used as it is; otherwise one is made here and kept. If
    // the template doesn't load, the crate still expires, just without the effect.
    if (!Explosion)
        if (const GameObject* original = engine::Content::load(ExplosionTemplate)) {
            GameObject* blast = GameObject::instantiate(*original, transform());
            blast->setName("Explosion");
            blast->transform()->setLocalPosition(Vector3::up() * 0.5f);
            Explosion = blast->getComponent<ParticleSystem>();
        }
    if (ParticleSystem* blast = Explosion.get())
        blast->play();
    // Hiding waits 0.4 s because the blast hangs on the crate and would vanish with it.
    invoke("DisableMe", StashManager::HideAfterExplosion);
}

void StashManager::onCreate()
{
    PlayerStoryScript::provideServices();
    // The first manager keeps Instance; a later one leaves it alone.
    if (!Instance)
        Instance = this;
}

void StashManager::onDestroy()
{
    // A manager that never became Instance must not clear the one that did.
    if (Instance.get() == this)
        Instance = nullptr;
}

float StashManager::now() const
{
    return clock ? clock() : Time::gameTime();
}

void StashManager::onStart()
{
    camController = CameraController::Instance.get();
    carUIControl = CarUIControl::Instance.get();
    scheduleNextLockbox();
    show(StashMessage, false);
}

void StashManager::scheduleNextLockbox()
{
    // A draw of 420 at time 100 makes the next lockbox due at 520.
    nextLockboxStashShown =
        now() + static_cast<float>(Random::shared().range(MinLockboxStashInterval, MaxLockboxStashInterval));
}

// Does not look for duplicates: a crate registers itself only while its stashManager is unset, and
// the back link made here is what its onStart tests.
void StashManager::RegisterStashCrate(StashCrate& crate)
{
    crate.stashManager = this;
    crates.emplace_back(&crate);
}

// Hides all registered crates, then shows parts crates, money crates and the next car, in that
// order. EnableCrate takes only inactive crates, so the parts get first choice of the large ones
// before money crates can use them up.
void StashManager::RefreshCrates()
{
    createdCrates = true;
    for (const Ref<StashCrate>& crate : crates)
        if (crate)
            crate->gameObject()->setActive(false);
    // In multiplayer the crates stay hidden and the manager switches itself off, so neither
    // lockboxes nor taps are handled.
    if (GameState::GameMode == GameMode::Multiplayer) {
        setEnabled(false);
        return;
    }
    const int hunt = huntInProgress();
    if (hunt > 0) {
        const std::string found = DataStore::GetString(foundPartsKey(hunt), "");
        Log::info("NEED TO MAKE PARTS BOXES!!");
        int made = 0;
        for (int part = 0; part < StashContent::PartCount && made < PartCratesPerDrive; ++part) {
            if (hasPart(found, part))
                continue;
            // Counts parts tried, not crates obtained, so the loop ends after three parts even
            // when no large crate is free. With ",0,2" already found, parts 1, 3 and 4 are tried.
            ++made;
            Log::info("Making parts box!");
            StashCrate* crate = EnableCrate(CrateSize::Large);
            if (!crate)
                continue;
            Log::info("Got a box!");
            // FoundStashCrate reads the part from here on the tap. Cash and gold stay 0, as a
            // parts crate pays neither.
            crate->Content = StashContent{0, 0, static_cast<CratePartType>(part)};
            crate->SetAsMissingParts();
        }
    }
    // If no crate of the drawn size is free, a small one is tried instead; if that fails too,
    // fewer than ActiveCrates show.
    for (int i = 0; i < ActiveCrates; ++i)
        if (!EnableCrate(CrateSizeNeeded(true, true)))
            EnableCrate(CrateSize::Small);
    // The next car's crate is shown outright, without a chance draw. With 2 as the last find, only
    // a vehicle crate whose FieldFindID is 3 becomes active.
    if (hunt == 0) {
        const int next = DataStore::LastFoundFieldFind() + 1;
        for (const Ref<StashCrate>& crate : crates)
            if (crate && crate->Size == CrateSize::Vehicle)
                crate->gameObject()->setActive(crate->FieldFindID == next && !crate->spent);
    }
}

// Gathers the free crates of the size, activates one at random and returns it, or returns null
// when none is free. Callers must handle null.
StashCrate* StashManager::EnableCrate(CrateSize size)
{
    // Only the next field find's car may turn up, and only while no hunt runs: another car found mid-hunt would
    // move the hunt on and leave its parts unfindable.
    const int nextCar = huntInProgress() == 0 ? DataStore::LastFoundFieldFind() + 1 : 0;
    std::vector<StashCrate*> free;
    for (const Ref<StashCrate>& ref : crates) {
        StashCrate* crate = ref.get();
        // An active crate counts as taken, which keeps two uses from landing on the same crate.
        if (!crate || crate->Size != size || crate->spent || crate->gameObject()->activeSelf())
            continue;
        if (size == CrateSize::Vehicle && crate->FieldFindID != nextCar)
            continue;
        free.push_back(crate);
    }
    if (free.empty())
        return nullptr;
    // The empty list has already returned, so there is at least one index to draw.
    StashCrate* chosen = free[static_cast<size_t>(Random::shared().range(0, static_cast<int>(free.size())))];
    chosen->gameObject()->setActive(true);
    return chosen;
}

CrateSize StashManager::CrateSizeNeeded(bool allowVehicles, bool allowSmallCrates)
{
    // One roll from 1 to 100 is held against rising limits. With the defaults 0, 20 and 40, a roll
    // of 15 gives large, 33 gives medium and 41 or more gives small; a VehicleChance of 0 can
    // never be met, since the roll starts at 1.
    const int r = Random::shared().range(1, 101);
    if (allowVehicles && r <= VehicleChance)
        return CrateSize::Vehicle;
    if (r <= LargeChance)
        return CrateSize::Large;
    if (r <= MediumChance)
        return CrateSize::Medium;
    if (allowSmallCrates)
        return CrateSize::Small;
    // Without small crates the rolls above MediumChance are split evenly. With the defaults,
    // medium and large each come to 20 + 30 in 100.
    return Random::shared().range(0, 2) == 0 ? CrateSize::Medium : CrateSize::Large;
}

StashContent StashManager::GetStashContent(const StashCrate& crate)
{
    StashContent content;
    // Cash comes in hundreds: a draw of 12 pays 1200. Gold is a draw of its own, and small crates
    // or those of a car keep it at 0.
    content.CashAmount = Random::shared().range(MinAmount, MaxAmount) * 100;
    if (crate.Size == CrateSize::Medium || crate.Size == CrateSize::Large)
        content.GoldAmount = Random::shared().range(MinAmount, MaxAmount);
    return content;
}

// The listener sits on the camera's object; switching it off silences the game while a panel is
// open.
void StashManager::listenToCamera(bool on)
{
    if (CameraController* eye = camController.get())
        if (AudioListener* ears = eye->gameObject()->getComponent<AudioListener>())
            ears->setEnabled(on);
}

void StashManager::FoundStashCrate(StashCrate& crate)
{
    // An exploding crate stays visible for a moment, so the spent test is needed to refuse a tap
    // on it.
    if (inMenu() || VehicleLoader::InDroneMode() || crate.spent || !crate.gameObject()->activeInHierarchy())
        return;
    crate.spent = true;
    CarUIControl* hud = carUIControl.get();
    if (crate.Size == CrateSize::Vehicle) {
        if (hud)
            hud->ShowMessage(VehicleFoundMessage);
        // Kept per find: find 2 sets "FoundFieldFind2".
        DataStore::SetBool(FoundFieldFindKey + std::to_string(crate.FieldFindID), true);
        Log::info("Field find " + std::to_string(crate.FieldFindID) + " found");
    } else if (crate.IsMissingParts && crate.Content) {
        const int part = static_cast<int>(crate.Content->MissingPart);
        const int hunt = DataStore::LastFoundFieldFind();
        const std::string key = foundPartsKey(hunt);
        // Appended before FoundAllParts is asked, so the part just found is already in the list.
        // Adding 7 to ",3" stores ",3,7".
        DataStore::SetString(key, DataStore::GetString(key, "") + "," + std::to_string(part));
        std::string text = StashContent::CratePartTypeList()[part];
        if (Utility1::FoundAllParts(std::to_string(hunt)))
            text += AllPartsFoundText;
        if (Text* t = MissingPartFoundText.get())
            t->text = text;
        show(FoundStashMoneyAndGold, false);
        show(FoundStashMissingPart, true);
        show(StashMessage, true);
        Log::info("Part " + std::to_string(part) + " of field find " + std::to_string(hunt) + " found");
    } else {
        // The amounts are drawn only now, at opening, from the crate's size.
        const StashContent content = GetStashContent(crate);
        StatsData stats = GameState::LoadStatsData();
        stats.Gold += content.GoldAmount;
        stats.Money += content.CashAmount;
        stats.XP += FoundXP;
        GameState::SaveStatsData(stats);
        if (hud)
            hud->ShowMessage(MoneyFoundMessage);
        show(FoundStashMissingPart, false);
        show(FoundStashMoneyAndGold, true);
        show(StashMessage, true);
        // The game stands still until CloseStashMessage restores the time scale.
        Time::setTimeScale(0.0f);
        if (Text* t = GoldAmount.get())
            t->text = std::to_string(content.GoldAmount);
        if (Text* t = MoneyAmount.get())
            t->text = content.CashAmount == 0 ? "$0" : text::formatMoney(content.CashAmount);
        // TimeLeft is -1 on a plain crate, so a positive value means a countdown was running.
        const bool lockbox = crate.TimeLeft > 0.0f;
        if (lockbox) {
            Log::info("This was a lockbox!");
            // Stops the countdown and ends the lockbox without the shake and bomb of an expiry.
            crate.enableTimer = false;
            LockboxDisabled(false);
        }
        show(LockboxLabel, lockbox);
        show(StashCrateLabel, !lockbox);
        listenToCamera(false);
        Log::info("Stash crate found: " + std::to_string(content.CashAmount) + " money, " +
                  std::to_string(content.GoldAmount) + " gold");
    }
    crate.gameObject()->setActive(false);
}

// Ends the current lockbox, whether it exploded (true, from the crate's update) or was opened in
// time (false, from FoundStashCrate). Only an explosion shakes the camera and calls the HUD's
// bomb; the clearing below is common to both.
void StashManager::LockboxDisabled(bool expired)
{
    CarUIControl* hud = carUIControl.get();
    if (expired) {
        if (CameraController* eye = camController.get())
            eye->Shake();
        if (hud)
            hud->LockboxBomb();
    }
    CurrentLockbox = nullptr;
    CurrentLockboxData = nullptr;
    LockboxActive = false;
    show(LockboxTimer, false);
    // The schedule was switched off while the lockbox ran; this starts the wait for the next.
    scheduleNextLockbox();
    if (hud)
        if (AudioSource* ticking = hud->TickingSound.get())
            ticking->stop();
}

// Serves both the find panel and the lockbox announcement, undoing the stopped time and the muted
// sound whichever was open.
void StashManager::CloseStashMessage()
{
    Time::setTimeScale(1.0f);
    show(StashMessage, false);
    show(LockboxEnabledMessage, false);
    // The timer of a new lockbox appears only once its announcement is closed.
    if (LockboxActive)
        show(LockboxTimer, true);
    listenToCamera(true);
}

void StashManager::makeLockbox()
{
    Log::info("Making lockbox");
    StashCrate* crate = EnableCrate(CrateSizeNeeded(false, false));
    if (!crate) {
        // A new time is drawn on failure too; with the old one still past, onUpdate would try
        // again on each frame.
        scheduleNextLockbox();
        Log::info("Couldn't make lockbox");
        return;
    }
    crate->SetLockTimer(Random::shared().range(MinLockboxStashLockTimer, MaxLockboxStashLockTimer));
    CurrentLockbox = crate->gameObject();
    CurrentLockboxData = crate;
    LockboxActive = true;
    // A negative time means nothing is scheduled; onUpdate then leaves it alone until
    // LockboxDisabled draws a new one.
    nextLockboxStashShown = -1.0f;
    Log::info("Lockbox activated!");
    listenToCamera(false);
    show(LockboxEnabledMessage, true);
    Time::setTimeScale(0.0f);
}

void StashManager::onUpdate()
{
    // The choice waits for the first update because crates may still be registering from their own
    // onStart.
    if (!createdCrates) {
        RefreshCrates();
        return;
    }
    const float time = now();
    RacingManager* races = RacingManager::Instance();
    // While the player is busy or the races object is inactive, the lockbox is kept at least 60 s
    // away. At time 500 one due at 510 moves to 560, while one due at 700 stays; the negative
    // "nothing scheduled" value is left untouched.
    if (races && (races->IsPlayerBusy() || !races->gameObject()->activeInHierarchy()) && nextLockboxStashShown >= 0.0f)
        nextLockboxStashShown = std::max(nextLockboxStashShown, time + static_cast<float>(LockboxDelayIfBusy));

    // Only the display is refreshed here, on even frames; the crate's own update does the
    // counting.
    if (LockboxActive && Time::frameCount() % 2 == 0)
        if (StashCrate* lockbox = CurrentLockboxData.get()) {
            if (lockbox->TimeLeft < TickingBelowSeconds)
                if (CarUIControl* hud = carUIControl.get())
                    hud->LockboxCountdown(lockbox->TimeLeft);
            // The cast drops the fraction, so 9.8 s left reads "9 seconds".
            if (Text* t = LockboxTimeLeft.get())
                t->text = std::to_string(static_cast<int>(lockbox->TimeLeft)) + " seconds";
        }

    if (nextLockboxStashShown >= 0.0f && nextLockboxStashShown < time && !LockboxActive &&
        !VehicleLoader::InDroneMode())
        makeLockbox();
    if (const auto tap = taps_.tapped())
        if (StashCrate* crate = CrateTaps::at<StashCrate>(*tap))
            FoundStashCrate(*crate);
}
