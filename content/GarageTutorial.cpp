/*
 * Builds the tutorial's panels into the menu scene and registers the yard as a scene of its own.
 * build() creates a TutorialManeger and fills its fields with the panels, buttons and texts made
 * here; the panels start hidden. The click handlers carry the lesson forward: OK clears the first
 * message, POWER opens the shop, and a successful purchase there reports back to the tutorial. The
 * PowerScreen and the shop's panel must exist before build() runs.
 */
#include "content/GarageTutorial.h"

#include "content/MenuLayout.h"
#include "garage/MenuManager.h"
#include "garage/PowerScreen.h"
#include "missions/LessonHighlight.h"
#include "missions/TutorialManeger.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace engine;
using namespace menulayout;

namespace {

// The main panel while the tutorial runs: the lesson's word and the one way on, the power shop.
void buildMainPanel(MenuManager& menu, TutorialManeger& tutorial, PowerScreen& power, Transform* ui)
{
    RectTransform* panel = fill("Tutorial Main Menu", ui);
    tutorial.TutorialManuPanel = panel->gameObject();
    RectTransform* lesson = box("Lesson", panel->transform(), {0.5f, 0.5f}, {0, -40}, {720, 300});
    paint(lesson, slate);
    label(box("Title", lesson->transform(), {0.5f, 1}, {0, -16}, {680, 60})->transform(), "GET READY FOR DAY 4", 40,
          sand);
    label(box("Text", lesson->transform(), {0.5f, 1}, {0, -84}, {680, 110})->transform(),
          "The hills of day 4 need more power.\nUpgrade the engine in the power shop!", 30, white);
    // The click handlers outlive this function, so they hold Refs and test them before use instead
    // of keeping the raw references.
    Ref<TutorialManeger> t = &tutorial;
    Ref<GameObject> lessonObject = lesson->gameObject();
    button(box("OK", lesson->transform(), {0.5f, 0}, {0, 20}, {240, 84}), "OK", mud, 40, [t, lessonObject] {
        if (t)
            t->ButtonsOn();
        if (lessonObject)
            lessonObject->setActive(false);
    });

    // Where the main menu's POWER button is.
    RectTransform* shop = box("POWER", panel->transform(), {0, 0}, {296, 24}, {200, 84});
    // POWER hangs on the panel, not on the lesson box, so it remains when OK hides the box.
    Ref<MenuManager> m = &menu;
    Ref<PowerScreen> p = &power;
    tutorial.TutorialTuningBtn = button(shop, "POWER", mud, 30, [m, p] {
        if (m)
            m->ControlforthLevelTutorial();
        if (p)
            p->LoadPower(true);
    });
    shop->gameObject()->addComponent<LessonHighlight>();
    panel->gameObject()->setActive(false);
}

// The lesson in the power shop: the engine block, and the upgrade bought with the tutorial's own button.
void buildShopLesson(MenuManager& menu, TutorialManeger& tutorial, PowerScreen& power)
{
    // Without a shop panel this lesson is left out and its fields stay unset; the main panel has
    // already been built by then.
    const Ref<GameObject>& shopPanel = menu.panels[MenuState::Power];
    if (!shopPanel)
        return;
    // Between the kinds on the left and the stats at the bottom right.
    RectTransform* lesson = box("Tutorial Lesson", shopPanel->transform(), {0.5f, 0}, {-80, 24}, {380, 250});
    paint(lesson, slate);
    tutorial.PowerLesson = lesson->gameObject();
    label(box("Text", lesson->transform(), {0.5f, 1}, {0, -10}, {360, 60})->transform(),
          "Pick the engine block,\nthen buy its next stage.", 24, white);
    Ref<PowerScreen> p = &power;
    RectTransform* engine = box("ENGINE BLOCK", lesson->transform(), {0.5f, 1}, {0, -80}, {300, 64});
    tutorial.TutorialEnginBtn = button(engine, "ENGINE BLOCK", mud, 26, [p] {
        if (!p)
            return;
        p->PowerSectionButtons(1);
        p->Power_EngineBlock();
    });
    engine->gameObject()->addComponent<LessonHighlight>();
    Ref<TutorialManeger> t = &tutorial;
    RectTransform* upgrade = box("UPGRADE", lesson->transform(), {0.5f, 0}, {0, 18}, {300, 84});
    // The tests run left to right, so the tutorial moves on only after UpgradePowerPart() has
    // returned true; a refused purchase leaves the lesson where it is. The button's own label is
    // empty because Sign and Price below are separate texts on it.
    Button* buy = button(upgrade, "", cash, 30, [p, t] {
        if (p && p->UpgradePowerPart(Currency::Money) && t)
            t->UpgradeEngin();
    });
    // Starts locked; the tutorial is given the button so that it can be unlocked later.
    buy->interactable = false;
    tutorial.TutorialUpgradeBtn = buy;
    label(box("Sign", upgrade->transform(), {0, 0.5f}, {14, 0}, {110, 60})->transform(), "BUY", 30, ink,
          TextAnchor::MiddleLeft);
    tutorial.TutUpgradeCostText = label(box("Price", upgrade->transform(), {1, 0.5f}, {-14, 0}, {170, 60})->transform(),
                                        "", 30, ink, TextAnchor::MiddleRight);
    // The shop's ordinary button and price are handed over beside the tutorial's own pair, so the
    // tutorial can reach both.
    tutorial.UpgradeBtn = power.UpgradeButton;
    tutorial.UpgradeCostText = power.UpgradeCostText;
    lesson->gameObject()->setActive(false);
}

// The garage's yard beyond the back wall: the ground outside, a fence and two trees.
void buildYard(Scene&)
{
    // Blocks are placed by their centre: one unit thick at -0.55, the ground has its top at -0.05,
    // and it runs from z 20 to 80.
    block("Yard", {80, 1, 60}, {0, -0.55f, 50}, Color(0.42f, 0.38f, 0.28f));
    // Eleven posts from -30 to 30. Steps of 6 are exact in a float, so the last post is not lost
    // to rounding, and the rail of 60 ends at the outer posts.
    for (float x = -30.0f; x <= 30.0f; x += 6.0f)
        block("Fence Post", {0.2f, 1.4f, 0.2f}, {x, 0.7f, 40}, Color(0.4f, 0.3f, 0.2f));
    block("Fence Rail", {60, 0.15f, 0.1f}, {0, 1.1f, 40}, Color(0.45f, 0.34f, 0.22f));
    for (float x : {-16.0f, 18.0f}) {
        block("Tree Trunk", {0.6f, 4, 0.6f}, {x, 2, 30}, Color(0.3f, 0.2f, 0.12f));
        // The crown spans heights 3.5 to 7.5 and so overlaps the top of the trunk, which ends at
        // 4.
        block("Tree Crown", {4, 4, 4}, {x, 5.5f, 30}, Color(0.2f, 0.4f, 0.18f));
    }
}

} // namespace

namespace GarageTutorial {

void build(MenuManager& menu, Transform* ui)
{
    // The shop sits on the menu's own object.
    auto* power = menu.gameObject()->getComponent<PowerScreen>();
    // A menu without a power shop gets no tutorial at all, not even the manager object.
    if (!power)
        return;
    GameObject* root = GameObject::create("TutorialManeger");
    auto* tutorial = root->addComponent<TutorialManeger>();
    tutorial->ManuPanel = menu.panels[MenuState::MainMenu];
    buildMainPanel(menu, *tutorial, *power, ui);
    buildShopLesson(menu, *tutorial, *power);
    RectTransform* loading = fill("Yard Loading", ui);
    paint(loading, Color(0.04f, 0.05f, 0.07f));
    label(loading->transform(), "LOADING...", 40, sand);
    loading->gameObject()->setActive(false);
    tutorial->Panel = loading->gameObject();
}

void add()
{
    // Only the builder is stored here; the yard's blocks are made when the scene is loaded.
    SceneRegistry::add(MenuManager::GarageOutdoorScene, buildYard);
}

} // namespace GarageTutorial
