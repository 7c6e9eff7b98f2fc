#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/RuntimeRef.h"

#include <string>

class AdjustmentSlider;
class MenuManager;

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

// The dyno screens of the drivetrain menu: the dyno itself (run, runs left, the engine-tuning options and their
// slider), the run shop and the result with its curves. Runs are a player-wide count in the stats record; the
// tuning pack and the perfect setup are bought once per vehicle, in gold through the menu's one spend rule, and
// saved with the vehicle's record.
//
// A run already on the rollers starts again when asked, without taking another run. Nothing is charged for what
// cannot be had: a run shop amount below 1, an option the vehicle already has, or a screen without a vehicle.
class DynoScreens : public engine::Component
{
public:
    static inline engine::RuntimeRef<DynoScreens> Instance;

    static constexpr const char* kCantDyno = "Can't dyno test this!";
    static constexpr const char* kAlreadyPerfect = "You already have perfect setup, no need to tune anymore!";
    static constexpr const char* kNeedTuningPack = "Purchase Tuning pack first!";
    static constexpr const char* kFuelRatio = "Fuel ratio";
    static constexpr const char* kTimingRatio = "Timing ratio";
    static constexpr int TuningPackPrice = 100;
    static constexpr int PerfectSetupPrice = 100;
    static constexpr float TuningMin = -10.0f;
    static constexpr float TuningMax = 10.0f;

    // The menu the screens belong to; the menu's instance when not set.
    engine::Ref<MenuManager> menu;
    // The dyno menu panel, hidden while a run is on the rollers.
    engine::Ref<engine::GameObject> Dyno;
    engine::Ref<engine::Text> MaxHPText, AvgHPText, MaxTQText, AvgTQText, DynoRunsLeftText;
    engine::Ref<engine::Button> BuyTuningPackButton, BuyPerfectSetupButton;
    engine::Ref<AdjustmentSlider> EngineTuningSlider;
    // 0 fuel ratio, 1 timing ratio.
    int selectedEngineTuningItem = 0;
    engine::Ref<engine::GameObject> DynoTutorialWindow;
    // The chart's scale marks: the engine speed at the right end and half way, the top of the y axis and half way.
    engine::Ref<engine::Text> XAxisMaxText, XAxisMidText, YAxisMaxText, YAxisMidText;

    // Gold for a number of runs: 300 for 100, 200 for 50, 100 for any other number.
    static int DynoRunsPrice(int amount);
    // A figure as the result screen shows it: cut toward zero to a whole number; 0 for what is not a number.
    static std::string figureText(float value);

    // Hangs the screens on the menu: the dyno screen's entry work becomes the menu's for that state.
    void attach(MenuManager& owner);

    void onCreate() override;
    void onDestroy() override;

    void Drivetrain_DynoTest();
    void Drivetrain_BuyDynoRuns();
    void Drivetrain_DynoResult();
    void RunDynoTest();
    void DynoFinished(float maxHP, float avgHP, float maxTQ, float avgTQ);
    bool BuyDynoRuns(int amount);
    bool BuyTuningPack();
    bool BuyPerfectSetup();
    void SetPerfectSetup();
    void SelectEngineTuningItem(int ID);
    void EngineTuningChanged();
    void ShowTutorial(bool shown);
    // Back from the dyno to the drivetrain menu (the main menu while there is none), keeping the tuned ratios and
    // taking the vehicle off the rollers.
    void LeaveDyno();

private:
    MenuManager* owner() const;
    void enterDyno();
    void showSlider(bool shown);
    // Stores the current vehicle's record, so tuned ratios outlive the garage's reload.
    void saveVehicle();
};
