/*
 * Exercises small screen widgets one at a time: the drone stick, the countdown, the mask
 * transition, the drone name tag and a sign that follows the camera. Each test builds its widget
 * on the UI fixture, runs frames of a known length and reads the visible result, such as a virtual
 * axis, an active flag or a material value. The stick is driven by simulated presses and drags,
 * and the others by time or by changes to their objects.
 */
#include "platform/core/Time.h"
#include "platform/input/VirtualInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "scenes/Countdown.h"
#include "scenes/DroneController.h"
#include "scenes/DroneInfoUI.h"
#include "scenes/DroneJoystick.h"
#include "scenes/LookAtCamera.h"
#include "scenes/MaskTransition.h"
#include "tests/platform/ui/UiFixture.h"

#include <cmath>

using namespace engine;

namespace {

class SmallWidgetsTest : public UiFixture
{
protected:
    // Virtual axes are global, so they are cleared here and one test's stick cannot feed the next.
    ~SmallWidgetsTest() override { VirtualInput::clear(); }
};

// The stick reaches 5% of the screen width (64 pixels at 1280) round its rest place.
TEST_F(SmallWidgetsTest, DroneStickStaysOnItsCircleAndSpringsBack)
{
    RectTransform* image = panel("Stick", canvasObject, {-400, -200}, {90, 90});
    auto* stick = image->gameObject()->addComponent<DroneJoystick>();
    runner.runFrames(1);
    EXPECT_EQ(DroneJoystick::Instance.get(), stick);
    const Vector2 rest = at(-400, -200);

    driver.press(rest);
    EXPECT_TRUE(stick->dragging);
    // Past the 64-pixel circle only the direction counts: 100 pixels to the right reads 1.0, and a
    // diagonal of 500 by 500 reads 0.70711 on both axes. Inside the circle the offset is divided
    // by 64, so -20 pixels reads -0.3125.
    driver.drag(rest + Vector2(100.0f, 0.0f));
    EXPECT_FLOAT_EQ(VirtualInput::getAxis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(VirtualInput::getAxis("Vertical"), 0.0f);
    driver.drag(rest + Vector2(500.0f, 500.0f));
    EXPECT_NEAR(VirtualInput::getAxis("Horizontal"), 0.70711f, 1e-4f);
    EXPECT_NEAR(VirtualInput::getAxis("Vertical"), 0.70711f, 1e-4f);
    EXPECT_NEAR(Vector2::distance(image->screenCenter(), rest), 64.0f, 1e-3f);
    driver.drag(rest + Vector2(-20.0f, 10.0f));
    EXPECT_NEAR(VirtualInput::getAxis("Horizontal"), -20.0f / 64.0f, 1e-4f);
    driver.drag(rest + Vector2(0.0f, 300.0f));

    // Let go, the stick eases home over a few frames rather than jumping.
    driver.release(rest + Vector2(0.0f, 300.0f));
    EXPECT_FALSE(stick->dragging);
    // The value is already below 1 here, so the first step of easing has happened by the time the
    // release returns.
    const float first = VirtualInput::getAxis("Vertical");
    EXPECT_GT(first, 0.5f);
    EXPECT_LT(first, 1.0f);
    runner.runFrames(5);
    const float later = VirtualInput::getAxis("Vertical");
    EXPECT_GT(later, 0.0f);
    EXPECT_LT(later, first);
    runner.runFrames(120);
    EXPECT_NEAR(VirtualInput::getAxis("Vertical"), 0.0f, 1e-4f);

    // Removing the stick must also take its axes away and empty the shared Instance; an axis left
    // behind would keep its last value with nothing to update it.
    GameObject::destroyImmediate(stick->gameObject());
    EXPECT_FALSE(DroneJoystick::Instance);
    EXPECT_FALSE(VirtualInput::axisExists("Horizontal"));
}

TEST_F(SmallWidgetsTest, CountdownHidesAfterFourSecondsEachTimeItShows)
{
    runner.setFrameTime(0.05f);
    GameObject* shown = GameObject::create("Countdown");
    auto* countdown = shown->addComponent<Countdown>();
    // The second pass shows that hiding leaves nothing behind that would shorten or block the next
    // count. Each pass ends by showing the object again.
    for (int showing = 0; showing < 2; ++showing) {
        runner.runSeconds(3.9f);
        EXPECT_TRUE(shown->activeSelf());
        EXPECT_EQ(countdown->x, 0);
        runner.runSeconds(0.2f);
        EXPECT_FALSE(shown->activeSelf());
        EXPECT_EQ(countdown->x, 3);
        shown->setActive(true);
    }
    // Hidden half-way and shown again, it counts the whole four seconds again.
    runner.runSeconds(1.5f);
    // A wait left over from the first showing would hide the object 2.5 s after it returns, well
    // before the 3.9 s checked below.
    shown->setActive(false);
    shown->setActive(true);
    runner.runSeconds(3.9f);
    EXPECT_TRUE(shown->activeSelf());
    runner.runSeconds(0.2f);
    EXPECT_FALSE(shown->activeSelf());
}

TEST_F(SmallWidgetsTest, MaskTransitionOpensInAboutOnePointSevenSeconds)
{
    runner.setFrameTime(0.05f);
    GameObject* mask = GameObject::create("Mask");
    auto material = std::make_shared<Material>("Mask");
    auto* renderer = mask->addComponent<MeshRenderer>(material);
    // The renderer starts switched off so that the check below proves the transition itself turns
    // it on.
    renderer->setEnabled(false);
    auto* transition = mask->addComponent<MaskTransition>();
    transition->material = material;
    transition->playAnim = true;
    runner.runSeconds(1.6f);
    EXPECT_TRUE(renderer->enabled());
    EXPECT_GT(transition->maskAmount, 0.0f);
    EXPECT_NEAR(material->getFloat("_MaskAmount"), transition->maskAmount, 1e-6f);
    runner.runSeconds(0.1f);
    // The end value is compared exactly, so the amount has to be clamped to 0 rather than stop
    // near it or pass below.
    EXPECT_EQ(transition->maskAmount, 0.0f);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_FALSE(transition->playAnim);
    // Hidden, the mask grows back to full.
    runner.runSeconds(2.0f);
    EXPECT_EQ(transition->maskAmount, 1.0f);
    EXPECT_FALSE(renderer->enabled());
}

TEST_F(SmallWidgetsTest, DroneTagFadesWithTheHudAndGoesWithItsDrone)
{
    GameObject* drone = GameObject::create("Drone");
    auto* controller = drone->addComponent<DroneController>();
    RectTransform* tagRect = node("DroneTag", canvasObject, {}, {120, 40});
    auto* group = tagRect->gameObject()->addComponent<CanvasGroup>();
    auto* tag = tagRect->gameObject()->addComponent<DroneInfoUI>();
    tag->Populate("Rita", controller);
    EXPECT_EQ(tag->PlayerName, "Rita");
    tag->alpha = 0.4f;
    runner.runFrames(1);
    EXPECT_FLOAT_EQ(group->alpha, 0.4f);

    // The tag is destroyed during the test, so it is watched through a Ref, which reads as empty
    // afterwards, where a plain pointer would dangle.
    Ref<GameObject> tagObject = tagRect->gameObject();
    GameObject::destroyImmediate(drone);
    runner.runFrames(1);
    EXPECT_FALSE(tagObject);
}

TEST_F(SmallWidgetsTest, BillboardTurnsAwayFromTheCamera)
{
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    eye->addComponent<Camera>();
    GameObject* sign = GameObject::create("Sign");
    sign->transform()->setPosition({10.0f, 0.0f, 10.0f});
    sign->addComponent<LookAtCamera>();
    runner.runFrames(1);
    // The camera stays at the origin and the sign stands at (10, 0, 10), so the direction away
    // from the camera is (1, 0, 1) divided by the square root of 2, or 0.70711 on x and z.
    const Vector3 forward = sign->transform()->forward();
    EXPECT_NEAR(forward.x, std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-4f);
}

} // namespace
