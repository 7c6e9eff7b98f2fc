/*
 * Checks that water damage to a truck reaches a scene service as one notification and one camera
 * shake, while leaving the truck at 90 health.
 */
#include "CarScene.h"

#include "platform/core/Services.h"
#include "vehicle/services/DrivingSceneServices.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A driving scene that only listens: what the vehicle tells its HUD and camera.
struct ListeningScene : DrivingSceneServices
{
    std::vector<std::string> notifications;
    int shakes = 0;

    bool HasHud() const override { return true; }
    void ShowNotification(const std::string& text, bool) override { notifications.push_back(text); }
    void ShakeCamera() override { ++shakes; }
};

class SceneServicesTest : public CarScene
{
};

TEST_F(SceneServicesTest, AHitReachesTheSceneThatTheTestProvides)
{
    auto provided = std::make_unique<ListeningScene>();
    // Taken before the move: the service then owns the object and the pointer here is null, but
    // the reference still names it.
    ListeningScene& scene = *provided;
    engine::Service<DrivingSceneServices>::provide(std::move(provided));
    floor();
    CustomVP::CarController1& car = spawn("Truck");
    frames(5);
    // Drops whatever spawning and settling announced.
    scene.notifications.clear();

    car.DoWaterDamage(10.0f);
    EXPECT_EQ(scene.notifications, std::vector<std::string>{"Water damage!"});
    EXPECT_EQ(scene.shakes, 1);
    EXPECT_FLOAT_EQ(car.CarHealth, 90.0f);
}

} // namespace
