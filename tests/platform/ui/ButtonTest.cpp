/*
 * Checks that a Button runs its calls bound by name before the listeners added in code, and that
 * bound calls survive cloning while listeners do not. PauseMenu counts its invocations, so the
 * count recorded by the listener shows which came first.
 */
#include "UiFixture.h"

#include "platform/core/CallRegistry.h"
#include "platform/ui/Button.h"

namespace engine {
namespace {

class PauseMenu : public Component
{
public:
    int pauses = 0;
    void Pause() { ++pauses; }
};
ENGINE_CALLABLE(PauseMenu, "Pause", &PauseMenu::Pause);

using ButtonTest = UiFixture;

TEST_F(ButtonTest, SceneBoundCallsRunBeforeListenersAndFollowCopies)
{
    RectTransform* hud = node("Hud", canvasObject, {}, {400, 400});
    auto* menu = hud->gameObject()->addComponent<PauseMenu>();
    auto* button = panel("PauseButton", hud->gameObject(), {-100, 0}, {100, 100})->gameObject()->addComponent<Button>();
    button->bindCall(*menu, "Pause");
    button->bindCall(*menu, "NoSuchMethod");
    std::vector<int> order;
    button->onClick.addListener([&] { order.push_back(menu->pauses); });

    driver.tap("Canvas/Hud/PauseButton");
    EXPECT_EQ(menu->pauses, 1);
    EXPECT_EQ(order, std::vector<int>{1});

    // The clone's bound call must reach the clone's own PauseMenu. With the clone moved to 300 and
    // its button 100 further left, the tap goes to 200.
    GameObject* copy = GameObject::instantiate(*hud->gameObject(), canvasObject->transform());
    copy->getComponent<RectTransform>()->setAnchoredPosition({300, 0});
    copy->getComponent<PauseMenu>()->pauses = 0;
    EXPECT_EQ(copy->transform()->find("PauseButton")->gameObject()->getComponent<Button>()->onClick.listenerCount(), 0);
    // Bound calls are kept apart from these listeners, so click() still raises the count to 2.
    button->onClick.removeAllListeners();
    driver.tapAt(at(200, 0));
    EXPECT_EQ(copy->getComponent<PauseMenu>()->pauses, 1);
    EXPECT_EQ(menu->pauses, 1);
    button->click();
    EXPECT_EQ(menu->pauses, 2);
}

} // namespace
} // namespace engine
