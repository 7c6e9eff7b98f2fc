/*
 * Checks how anchors, pivot, size, parents and the canvas combine into screen corners. The cases
 * build nodes under a canvas, change the layout and compare worldCorners or screenCenter with
 * positions worked out by hand. The expected numbers assume a 1280 x 720 screen, whose centre is
 * (640, 360), until a case sets another size. Several cases read again after a change, so the
 * corners have to follow the layout, the transform and the screen.
 */
#include "UiFixture.h"

#include "platform/core/Quaternion.h"

namespace engine {
namespace {

using RectTransformTest = UiFixture;

void expectCorners(const std::array<Vector3, 4>& got, const std::array<Vector2, 4>& want, const std::string& what)
{
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3f) << what << " corner " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3f) << what << " corner " << i;
    }
}

TEST_F(RectTransformTest, WorldCornersFollowAnchorsPivotAndSize)
{
    struct Case
    {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        // Bottom-left, top-left, top-right, bottom-right in screen pixels.
        std::array<Vector2, 4> corners;
    };
    // Size is added to the span between the anchors: the stretched case gets 1280 - 40 = 1240 by
    // 720 - 20 = 700, while equal anchors leave 100 x 50 as it is. The position then offsets the
    // pivot from the anchor, so the top-right case puts its pivot at (1275, 715).
    const std::vector<Case> cases = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {Vector2(590, 335), Vector2(590, 385), Vector2(690, 385), Vector2(690, 335)}},
        {"bottom-left pivot, offset",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {10, -20},
         {100, 50},
         {Vector2(650, 340), Vector2(650, 390), Vector2(750, 390), Vector2(750, 340)}},
        {"anchored top-right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-5, -5},
         {200, 100},
         {Vector2(1075, 615), Vector2(1075, 715), Vector2(1275, 715), Vector2(1275, 615)}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         {Vector2(20, 10), Vector2(20, 710), Vector2(1260, 710), Vector2(1260, 10)}},
        {"bottom strip",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 30},
         {0, 60},
         {Vector2(0, 30), Vector2(0, 90), Vector2(1280, 90), Vector2(1280, 30)}},
    };
    for (const Case& c : cases) {
        RectTransform* r = node(c.what, canvasObject, {}, c.size);
        r->setAnchors(c.anchorMin, c.anchorMax);
        r->setPivot(c.pivot);
        r->setAnchoredPosition(c.position);
        expectCorners(r->worldCorners(), c.corners, c.what);
    }
}

TEST_F(RectTransformTest, ChildrenFollowRotationScaleAndScreenSize)
{
    // The wheel's centre is at (740, 360), so the spoke's centre is at (790, 360) and its edges
    // lie 10 away.
    RectTransform* parent = node("Wheel", canvasObject, {100, 0}, {200, 100});
    RectTransform* child = node("Spoke", parent->gameObject(), {50, 0}, {20, 20});
    expectCorners(child->worldCorners(), {Vector2(780, 350), Vector2(780, 370), Vector2(800, 370), Vector2(800, 350)},
                  "plain");

    parent->transform()->setLocalEulerAngles({0, 0, 90});
    parent->transform()->setLocalScale({2, 2, 1});
    // A positive z turn is anticlockwise on screen: the spoke 50 right of the wheel's centre ends up 100 above it.
    const auto c = child->worldCorners();
    EXPECT_NEAR(child->screenCenter().x, 740.0f, 1e-3f);
    EXPECT_NEAR(child->screenCenter().y, 460.0f, 1e-3f);
    // The spoke's side doubles from 20 to 40, and corners 0 and 2 are opposite, so they lie
    // sqrt(2) * 40 apart whatever the turn.
    EXPECT_NEAR((c[2] - c[0]).magnitude(), std::sqrt(2.0f) * 40.0f, 1e-3f);

    RectTransform* corner = node("Corner", canvasObject, {}, {10, 10});
    corner->setAnchors({1, 1}, {1, 1});
    // Anchored top-right with no offset, the node must move to (800, 600) without its anchored
    // position changing.
    Device::setScreenSize(800, 600);
    EXPECT_NEAR(corner->screenCenter().x, 800.0f, 1e-3f);
    EXPECT_NEAR(corner->screenCenter().y, 600.0f, 1e-3f);
    EXPECT_EQ(corner->anchoredPosition(), Vector2(0, 0));
}

// While the interface is drawn the corners are worked out once; a layout change made during the drawing is still
// seen by the nodes under it, and after the drawing the corners follow the transform again.
TEST_F(RectTransformTest, ADrawingPassKeepsCornersUntilTheLayoutChanges)
{
    RectTransform* parent = node("Panel", canvasObject, {0, 0}, {200, 100});
    RectTransform* child = node("Label", parent->gameObject(), {0, 0}, {20, 20});
    child->setAnchors({0, 0}, {0, 0});
    {
        // The drawing pass lasts as long as this object, hence the inner block.
        const RectTransform::Frozen drawing;
        expectCorners(child->worldCorners(),
                      {Vector2(530, 300), Vector2(530, 320), Vector2(550, 320), Vector2(550, 300)}, "first read");
        // The panel's left edge moves from 540 to 440, and the label hung on its bottom-left
        // corner moves with it.
        parent->setSizeDelta({400, 100});
        expectCorners(child->worldCorners(),
                      {Vector2(430, 300), Vector2(430, 320), Vector2(450, 320), Vector2(450, 300)}, "parent widened");
    }
    // At twice the size the 400 wide panel reaches 400 to the left of 640, so the label's centre
    // lands on 240.
    parent->transform()->setLocalScale({2, 2, 1});
    EXPECT_NEAR(child->screenCenter().x, 240.0f, 1e-3f) << "after the drawing the transform counts again";
}

TEST_F(RectTransformTest, LocalPositionSetOnTheTransformBecomesTheAnchoredPosition)
{
    RectTransform* r = node("Arrow", canvasObject, {0, 0}, {10, 10});
    r->setAnchors({0, 0}, {0, 0});
    // The canvas's own space has its origin at the screen centre.
    r->transform()->setLocalPosition({-600, -300, 0});
    // The anchor corner is at (-640, -360) in that space, so (-600, -300) is an offset of (40,
    // 60).
    EXPECT_EQ(r->anchoredPosition(), Vector2(40, 60));
    EXPECT_NEAR(r->screenCenter().x, 40.0f, 1e-3f);
    r->setAnchoredPosition({10, 10});
    EXPECT_EQ(r->localPosition(), Vector3(-630, -350, 0));
}

TEST_F(RectTransformTest, CanvasUnderASceneObjectStillCoversTheScreen)
{
    GameObject* holder = GameObject::create("Hud Holder");
    // The holder's offset and turn must not reach the canvas: the badge still starts at screen (0,
    // 0).
    holder->transform()->setPosition({50, -20, 7});
    holder->transform()->setLocalEulerAngles({0, 30, 0});
    GameObject* hud = GameObject::create("Hud", holder->transform());
    hud->addComponent<Canvas>();
    RectTransform* badge = node("Badge", hud, {}, {100, 100});
    badge->setAnchors({0, 0}, {0, 0});
    badge->setPivot({0, 0});
    expectCorners(badge->worldCorners(), {Vector2(0, 0), Vector2(0, 100), Vector2(100, 100), Vector2(100, 0)}, "held");
    // Without a graphic the badge cannot be hit; the Image added next makes it a target.
    EXPECT_EQ(ui.raycast({1, 1}), nullptr);
    badge->gameObject()->addComponent<Image>();
    EXPECT_EQ(ui.raycast({1, 1}), badge->gameObject());
}

TEST_F(RectTransformTest, CanvasScalesWithTheScreenAgainstItsReference)
{
    struct Case
    {
        int width, height;
        CanvasScaleMode mode;
        float factor, match, scale;
    };
    // Against 800 x 600, a 3200 x 600 screen gives ratios of 4 and 1. A match of 0.5 takes their
    // geometric mean, sqrt(4 * 1) = 2, where a plain average would give 2.5. In the last row a
    // match of 1 takes the height ratio, 1, and not the width's 2.
    const std::vector<Case> cases = {
        {1280, 720, CanvasScaleMode::ConstantPixelSize, 2.0f, 0.0f, 2.0f},
        {1600, 1200, CanvasScaleMode::ScaleWithScreenSize, 1.0f, 0.0f, 2.0f},
        {1600, 1200, CanvasScaleMode::ScaleWithScreenSize, 1.0f, 1.0f, 2.0f},
        {3200, 600, CanvasScaleMode::ScaleWithScreenSize, 1.0f, 0.5f, 2.0f},
        {1600, 600, CanvasScaleMode::ScaleWithScreenSize, 1.0f, 1.0f, 1.0f},
    };
    RectTransform* r = node("Badge", canvasObject, {}, {100, 100});
    r->setAnchors({1, 1}, {1, 1});
    r->setPivot({1, 1});
    for (const Case& c : cases) {
        Device::setScreenSize(c.width, c.height);
        canvas->referenceResolution = {800, 600};
        canvas->scaleMode = c.mode;
        canvas->scaleFactor = c.factor;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_FLOAT_EQ(canvas->scale(), c.scale) << c.width << "x" << c.height;
        const auto corners = r->worldCorners();
        // Held to the top-right, the badge touches the right screen edge at each scale, while its
        // 100 units become 100 * scale pixels.
        EXPECT_NEAR(corners[2].x, static_cast<float>(c.width), 1e-2f);
        EXPECT_NEAR(corners[2].x - corners[1].x, 100.0f * c.scale, 1e-2f);
    }
}

} // namespace
} // namespace engine
