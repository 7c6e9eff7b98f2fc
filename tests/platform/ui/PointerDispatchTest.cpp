/*
 * Checks which widget a touch reaches and who receives the events that follow. The hit order is
 * asked of ui.raycast directly; the other cases send touches and record what the handlers see. The
 * widget under the finger at the press keeps that finger until release, wherever it moves, and a
 * click also needs the release to land on it. Positions given to at() are offsets from the screen
 * centre, and panels carry an Image that can be hit.
 */
#include "UiFixture.h"

#include "platform/input/Input.h"
#include "platform/input/VirtualInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

using PointerDispatchTest = UiFixture;

TEST_F(PointerDispatchTest, TopmostGraphicIsHitFirst)
{
    panel("Back", canvasObject, {0, 0}, {400, 400});
    panel("Front", canvasObject, {100, 0}, {200, 200});
    RectTransform* label = panel("Label", canvasObject, {-100, 0}, {100, 100});
    // The label lies over Back but opts out of hits, so a touch at -100 goes to Back.
    label->gameObject()->getComponent<Image>()->raycastTarget = false;

    GameObject* overlay = GameObject::create("Overlay");
    overlay->addComponent<RectTransform>();
    // A higher sorting order puts the whole canvas on top: at 150 Popup beats Front, which covers
    // 0 to 200.
    overlay->addComponent<Canvas>()->sortingOrder = 5;
    panel("Popup", overlay, {150, 0}, {50, 50});
    // A later canvas with a lower order draws below.
    GameObject* under = GameObject::create("Under");
    under->addComponent<RectTransform>();
    under->addComponent<Canvas>()->sortingOrder = -1;
    panel("Hidden", under, {0, 0}, {1000, 1000});

    struct Case
    {
        Vector2 point;
        const char* hit;
    };
    // Back ends at 200 and Hidden at 500, so 300 falls to Hidden and 700 hits nothing.
    const std::vector<Case> cases = {
        {at(100, 0), "Front"}, {at(150, 0), "Popup"},  {at(-100, 0), "Back"},
        {at(-190, 0), "Back"}, {at(300, 0), "Hidden"}, {at(700, 0), nullptr},
    };
    for (const Case& c : cases) {
        GameObject* hit = ui.raycast(c.point);
        EXPECT_EQ(hit ? hit->name() : std::string("none"), c.hit ? c.hit : "none") << c.point.x;
    }
}

TEST_F(PointerDispatchTest, GroupsMasksAndInactiveObjectsLetTouchesThrough)
{
    panel("Back", canvasObject, {0, 0}, {400, 400});
    RectTransform* ghost = panel("Ghost", canvasObject, {0, 0}, {100, 100});
    ghost->gameObject()->addComponent<CanvasGroup>()->blocksRaycasts = false;
    RectTransform* gone = panel("Gone", canvasObject, {100, 0}, {100, 100});
    gone->gameObject()->setActive(false);
    RectTransform* viewport = panel("Viewport", canvasObject, {0, 150}, {100, 50});
    // The viewport's own image is no target, yet its mask still limits where the row can be hit:
    // the row spans -150 to 150, the viewport only -50 to 50.
    viewport->gameObject()->getComponent<Image>()->raycastTarget = false;
    viewport->gameObject()->addComponent<RectMask>();
    panel("Row", viewport->gameObject(), {0, 0}, {300, 20});

    EXPECT_EQ(ui.raycast(at(0, 0))->name(), "Back");
    EXPECT_EQ(ui.raycast(at(100, 0))->name(), "Back");
    EXPECT_EQ(ui.raycast(at(0, 150))->name(), "Row");
    // The row reaches past the viewport, which clips it away there.
    EXPECT_EQ(ui.raycast(at(100, 150))->name(), "Back");
}

TEST_F(PointerDispatchTest, ClickNeedsTheSameButtonUnderTheFingerAtBothEnds)
{
    int clicksA = 0, clicksB = 0;
    panel("A", canvasObject, {-200, 0}, {100, 100})->gameObject()->addComponent<Button>()->onClick.addListener([&] {
        ++clicksA;
    });
    panel("B", canvasObject, {200, 0}, {100, 100})->gameObject()->addComponent<Button>()->onClick.addListener([&] {
        ++clicksB;
    });

    EXPECT_TRUE(driver.tap("Canvas/A"));
    EXPECT_EQ(clicksA, 1);

    // Pressed on A and released on B, the touch counts as a click for neither.
    driver.press(at(-200, 0));
    driver.drag(at(200, 0));
    driver.release(at(200, 0));
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);

    driver.press(at(-200, 0));
    // A covers x -250 to -150, so a finger that slides 30 and lifts at -170 still clicks.
    driver.drag(at(-170, 10));
    driver.release(at(-170, 10));
    EXPECT_EQ(clicksA, 2);
    EXPECT_FALSE(driver.tap("Canvas/Missing"));
}

TEST_F(PointerDispatchTest, ButtonThatIsNotInteractableCatchesButIgnoresTheTouch)
{
    int front = 0, back = 0;
    auto* backButton = panel("Back", canvasObject, {0, 0}, {400, 400})->gameObject()->addComponent<Button>();
    backButton->onClick.addListener([&] { ++back; });
    GameObject* frontObject = panel("Front", canvasObject, {0, 0}, {100, 100})->gameObject();
    auto* frontButton = frontObject->addComponent<Button>();
    frontButton->onClick.addListener([&] { ++front; });

    frontButton->interactable = false;
    driver.tap("Canvas/Front");
    frontButton->interactable = true;
    // The button itself is interactable again here, so the group alone must block it. In both
    // cases the touch is swallowed and does not reach Back.
    frontObject->addComponent<CanvasGroup>()->interactable = false;
    driver.tap("Canvas/Front");
    EXPECT_EQ(front, 0);
    EXPECT_EQ(back, 0);
    frontObject->getComponent<CanvasGroup>()->interactable = true;
    driver.tap("Canvas/Front");
    EXPECT_EQ(front, 1);
}

TEST_F(PointerDispatchTest, DragStaysWithThePressedWidgetAndTouchesStayReadable)
{
    RectTransform* wheel = panel("Wheel", canvasObject, {-300, 0}, {200, 200});
    panel("Other", canvasObject, {0, 0}, {200, 200})->gameObject()->addComponent<Button>();
    auto* events = wheel->gameObject()->addComponent<PointerEvents>();
    std::vector<std::pair<PointerEventType, Vector2>> seen;
    // The type is copied into its handler, which runs after the loop variable is gone.
    for (PointerEventType type : {PointerEventType::PointerDown, PointerEventType::Drag, PointerEventType::PointerUp,
                                  PointerEventType::PointerClick})
        events->add(type, [&seen, type](const PointerEventData& e) { seen.emplace_back(type, e.position); });

    driver.press(at(-300, 0), 4);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_TRUE(ui.isCaptured(4));
    // Below the drag threshold: no drag yet.
    driver.drag(at(-295, 0), 4);
    // Now 50 away from the press and past the threshold, so this is the first Drag reported.
    driver.drag(at(-250, 0), 4);
    driver.drag(at(0, 0), 4);
    // Index 0 is the first touch, not the finger id 4, and it stays readable although the
    // interface has captured it.
    EXPECT_EQ(Input::getTouch(0).position, at(0, 0));
    driver.release(at(0, 0), 4);
    EXPECT_FALSE(ui.isCaptured(4));

    // No PointerClick is expected: the release at 0 lies outside Wheel, which ends at -200, though
    // the PointerUp still goes there.
    const std::vector<std::pair<PointerEventType, Vector2>> expected = {
        {PointerEventType::PointerDown, at(-300, 0)},
        {PointerEventType::Drag, at(-250, 0)},
        {PointerEventType::Drag, at(0, 0)},
        {PointerEventType::PointerUp, at(0, 0)},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(PointerDispatchTest, TwoFingersEachKeepTheirOwnWidget)
{
    std::vector<std::string> log;
    for (const char* name : {"Left", "Right"}) {
        auto* e = panel(name, canvasObject, {name[0] == 'L' ? -300.0f : 300.0f, 0}, {200, 200})
                      ->gameObject()
                      ->addComponent<PointerEvents>();
        const std::string n = name;
        e->add(PointerEventType::PointerDown,
               [&log, n](const PointerEventData& d) { log.push_back(n + " down " + std::to_string(d.pointerId)); });
        e->add(PointerEventType::PointerUp,
               [&log, n](const PointerEventData& d) { log.push_back(n + " up " + std::to_string(d.pointerId)); });
    }
    input.touchDown(1, at(-300, 0));
    input.touchDown(2, at(300, 0));
    driver.step();
    // Finger 1 ends over Right, yet its up must reach Left, which it pressed.
    input.touchMove(1, at(300, 0));
    driver.release(at(300, 0), 2);
    driver.release(at(300, 0), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"Left down 1", "Right down 2", "Right up 2", "Left up 1"}));
}

TEST_F(PointerDispatchTest, ClickHandlerPressesAVirtualButtonSeenNextFrame)
{
    auto* b = panel("Lights", canvasObject, {0, 0}, {100, 100})->gameObject()->addComponent<Button>();
    // Starts as true so that false proves the handler ran.
    bool downDuringClickFrame = true;
    b->onClick.addListener([&] {
        VirtualInput::setButtonDown("ToggleLights");
        downDuringClickFrame = VirtualInput::getButtonDown("ToggleLights");
    });
    driver.press(at(0, 0));
    driver.release(at(0, 0));
    EXPECT_FALSE(downDuringClickFrame);
    // The press set by the handler becomes readable only after a further step.
    driver.step();
    EXPECT_TRUE(VirtualInput::getButtonDown("ToggleLights"));
}

} // namespace
} // namespace engine
