#pragma once

#include "missions/StoryDayScript.h"
#include "platform/core/Routine.h"

#include <memory>
#include <vector>

namespace CustomVP {
class SurfaceManager;
}
namespace engine {
class Figure;
class TerrainLayer;
class Transform;
} // namespace engine
class FadeOverlay;
class Intelligent2DArrow;

// What story days 6 and 7 in "Sand" add to the later days' script: the walking character and the camera that
// follows it, which the days switch off to place the camera themselves, the fade, the guidance to a goal on foot,
// the river's ground textures and the talk's map.
class SandDay : public StoryDayScript
{
public:
    static constexpr float MapSeconds = 9.0f;

    engine::Ref<CustomVP::SurfaceManager> _surfaceManager;
    std::vector<std::shared_ptr<engine::TerrainLayer>> riverEnvTexture;
    engine::Ref<Intelligent2DArrow> _intelligent2DArrow;
    engine::Ref<engine::GameObject> directionarrow;
    engine::Ref<engine::Component> onFootCamera;
    engine::Ref<engine::Figure> playerCharacter, oldMan;
    engine::Ref<FadeOverlay> FainInOutPanel;
    engine::Ref<engine::Camera> playerMaincamera;
    engine::Ref<engine::Transform> playerTransform, playerCamera;
    engine::Ref<engine::GameObject> enterCar_Btn, map_Image;
    // The guide line to the day's goal.
    engine::Ref<engine::GameObject> Splings;

    void RiverWinchTerrainMethod();
    void DialogeMethodplay();
    void FaidOut();

    void onCreate() override;
    void onDestroy() override;

protected:
    explicit SandDay(Shape shape) : StoryDayScript(shape) {}

    void dayStarts() override;
    static void freezeVehicle(bool frozen);
    static void place(engine::Transform* what, const engine::Transform* where);
    // The fade out and in; FaidOut hides the panel again.
    void fade();
    // The guidance to a marker, from the character's camera on foot or the vehicle's.
    void guide(const engine::Ref<engine::GameObject>& marker, bool onFoot);

private:
    engine::Routine mapRoutine();
    bool riverSubscribed_ = false;
};
