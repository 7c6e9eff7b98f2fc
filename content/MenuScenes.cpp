/*
 * Builds the boot and menu scenes in code and registers them by name. The boot scene starts the
 * services that outlive it and shows a splash. The menu scene creates an inactive MenuManager,
 * builds the garage room and the canvas around it, stores the widgets in the manager's fields and
 * panels, and activates the manager at the end. Taps go back to the manager through callbacks that
 * first check that it still exists. linkMenuToRooms fills the static hooks through which the menu
 * reaches online play, and has to run before the menu scene is built.
 */
#include "content/MenuScenes.h"
#include "content/MenuLayout.h"
#include "content/OnlineScreens.h"
#include "content/RewardPictures.h"

#include "content/CommunityMapsScreen.h"
#include "content/CustomizePanels.h"
#include "content/Dealership.h"
#include "content/DrivetrainScreens.h"
#include "content/DrivingHud.h"
#include "content/DynoRoom.h"
#include "content/FreeRoamScene.h"
#include "content/GameClips.h"
#include "content/GameSounds.h"
#include "content/GarageTutorial.h"
#include "content/WheelScreens.h"
#include "content/WorkshopProps.h"
#include "core/ServicesStartup.h"
#include "garage/BackgroundBackup.h"
#include "garage/DailyReward.h"
#include "garage/LoadMainScene.h"
#include "garage/MenuManager.h"
#include "garage/MySettingScript.h"
#include "garage/SliderVehicle.h"
#include "missions/TutorialManeger.h"
#include "multiplayer/MultiplayerManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneRegistry.h"
#include "platform/core/Transform.h"
#include "platform/net/RealtimeClient.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenKeyboard.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "scenes/CameraController.h"
#include "scenes/SoundManager.h"

#include <functional>
#include <string>

using namespace engine;
using namespace menulayout;

namespace {

void buildBoot(Scene&)
{
    // Starts from default render settings so that no look set earlier carries over into this
    // scene.
    RenderSettings::current() = RenderSettings{};
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    auto* camera = eye->addComponent<Camera>();
    eye->addComponent<AudioListener>();
    camera->clearFlags = ClearMode::SolidColor;
    camera->backgroundColor = Color(0.07f, 0.06f, 0.05f);

    // The services and the backup run from here for the whole session.
    GameObject* services = GameObject::create("Services");
    services->addComponent<BackendLogin>();
    services->addComponent<AnalyticsInitialization>();
    services->addComponent<AddImplimantation>();
    // The advert client starts here, without a banner over the garage's top bar: its rewarded adverts pay the
    // garage's AD buttons.
    services->addComponent<AdsInitialization1>();
    services->addComponent<BackgroundBackup>();

    GameObject* canvas = DrivingHud::createCanvas("Splash", 0);
    canvas->setActive(true);
    // At 2400 the stripe is far wider than the 1280 the screens are laid out for, so it still
    // reaches both edges on a wider display.
    RectTransform* stripe = box("Stripe", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {2400, 150});
    paint(stripe, mud);
    label(stripe->transform(), "MUD & ROCK", 96, ink);
    RectTransform* tag = box("Tagline", canvas->transform(), {0.5f, 0.5f}, {0, -130}, {1000, 60});
    label(tag->transform(), "Off-road. Your way.", 34, sand, TextAnchor::MiddleCenter, false);
    RectTransform* loading = box("Loading", canvas->transform(), {0.5f, 0.0f}, {0, 40}, {800, 40});
    label(loading->transform(), "Warming up the engines...", 26, white, TextAnchor::MiddleCenter, false);

    GameObject* boot = GameObject::create("Boot");
    auto* logic = boot->addComponent<LoadMainScene>();
    // The loader gets the services object and the object is also kept across scene loads. Without
    // dontDestroyOnLoad the services would go away together with the boot scene.
    logic->MemoryReleaseObject = services;
    GameObject::dontDestroyOnLoad(services);
}

// The garage: a workshop with a concrete floor, block walls, a roller door, a work bench, tool racks and lamps, with
// the player's first vehicle on the bay in front of the camera.
void buildGarageRoom(MenuManager& menu)
{
    // The reference is to the shared settings, so the reset and the ambient colour take effect
    // there, not on a copy.
    RenderSettings& look = RenderSettings::current();
    look = RenderSettings{};
    look.ambientLight = Color(0.42f, 0.40f, 0.38f);

    // Blocks are placed by their centres. The floor's top lies at y = 0, the side walls' inner
    // faces at x = -9.5 and 9.5, and the back wall's face at z = 8.5. The door, 0.2 thick at z =
    // 8.4, therefore fits flush against that wall. Keep these faces in mind when moving anything
    // along the walls.
    block("Floor", {40, 1, 40}, {0, -0.5f, 0}, Color(0.42f, 0.43f, 0.44f));
    block("Back Wall", {40, 10, 1}, {0, 5, 9}, Color(0.74f, 0.73f, 0.69f));
    block("Left Wall", {1, 10, 40}, {-10, 5, 0}, Color(0.68f, 0.67f, 0.63f));
    block("Right Wall", {1, 10, 40}, {10, 5, 0}, Color(0.68f, 0.67f, 0.63f));
    // The bay's blue epoxy floor, ringed by its painted lines.
    block("Bay Stripe", {6, 0.02f, 8}, {0, 0.01f, 1}, Color(0.3f, 0.42f, 0.55f));
    block("Bench", {4, 1, 1.2f}, {6, 0.5f, 7.5f}, Color(0.3f, 0.32f, 0.36f));
    // The storage's roller door: a tap on it opens the storage.
    block("Door", {8, 6, 0.2f}, {-3, 3, 8.4f}, Color(0.58f, 0.6f, 0.62f))->addComponent<GetToStorage>();
    content::workshop::dressGarage();
    // The trail-cam reel on a screen above the bench.
    GameClips::placeScreen({8.1f, 2.5f, 8.45f}, Quaternion::identity(), 2.6f);

    GameObject* sun = GameObject::create("Ceiling Light");
    sun->transform()->setRotation(Quaternion::euler(60.0f, 20.0f, 0.0f));
    // This is the one light here that is told to cast shadows; the two strip lights below add fill
    // without them.
    auto* light = sun->addComponent<Light>();
    light->color = Color(1.0f, 0.95f, 0.85f);
    light->shadows = true;
    for (float x : {-4.0f, 4.0f}) {
        GameObject* lamp = GameObject::create("Strip Light");
        lamp->transform()->setPosition({x, 7.5f, 2});
        auto* point = lamp->addComponent<Light>();
        point->type = LightType::Point;
        point->color = Color(1.0f, 0.92f, 0.8f);
        point->intensity = 1.6f;
        point->range = 16.0f;
    }

    // The show place in front of the camera and four parking places along the back wall; the showroom spot of the
    // dealership, storage and drone screens sits on the bay as well.
    const Vector3 places[] = {{0, 1.0f, 1}, {-7, 1.0f, 5.5f}, {-3.5f, 1.0f, 6}, {3.5f, 1.0f, 6}, {7, 1.0f, 5.5f}};
    // Pairs with places by index, so both lists and the loop's count of 5 must change together.
    const float headings[] = {-35.0f, 160.0f, 170.0f, 190.0f, 200.0f};
    for (int i = 0; i < 5; ++i) {
        GameObject* place = GameObject::create("Garage Place " + std::to_string(i));
        place->transform()->setPosition(places[i]);
        place->transform()->setRotation(Quaternion::euler(0.0f, headings[i], 0.0f));
        // The order matters: index 0 is the show place in front of the camera, and 1 to 4 are the
        // parking places along the back wall.
        menu.GarageVehiclePoints.emplace_back(place->transform());
    }
    // Has the same position and heading as place 0, so a vehicle shown in the dealership stands
    // just where the player's own one does. Change both together.
    GameObject* spot = GameObject::create("Showroom Spot");
    spot->transform()->setPosition({0, 1.0f, 1});
    spot->transform()->setRotation(Quaternion::euler(0.0f, -35.0f, 0.0f));
    menu.TruckSelectorSpawnPoint = spot->transform();

    GameObject* target = GameObject::create("Camera Target");
    target->transform()->setPosition({0, 0.9f, 1});
    menu.CameraTarget = target->transform();
    // Keeps the target's first position as a plain value, which stays the same when the target
    // itself is moved.
    menu.cameraTargetPos = target->transform()->position();

    // The garage camera orbits the camera target from the front left, a little above the vehicle's roof.
    GameObject* eye = GameObject::create("Main Camera");
    eye->setTag(Camera::mainCameraTag);
    eye->transform()->setPosition({-3.2f, 2.6f, -6.5f});
    auto* camera = eye->addComponent<Camera>();
    eye->addComponent<AudioListener>();
    camera->clearFlags = ClearMode::SolidColor;
    camera->backgroundColor = Color(0.1f, 0.1f, 0.1f);
    camera->fieldOfView = 50.0f;
    menu.MainCamera = eye->transform();
    auto* rig = eye->addComponent<CameraController>();
    // In free mode the camera is given the target made above instead of a driven vehicle. The
    // starting distance of 7 must stay between the limits of 3 and 9.
    rig->cameraMode = CameraController::CameraMode::Free;
    rig->forcedTarget = target->transform();
    rig->XStart = 20.0f;
    rig->YStart = 14.0f;
    rig->DistanceStart = 7.0f;
    rig->MinDistance = 3.0f;
    rig->MaxDistance = 9.0f;
}

// The dealership, storage, drone, play and map screens, the garage's side buttons and its windows.
void buildGarageScreens(MenuManager& menu, Transform* ui, Transform* mainMenu)
{
    Ref<MenuManager> m = &menu;
    // Wraps an operation on the menu into a click callback. The reference and the operation are
    // captured by value, so the callback outlives this function, and a tap after the menu is gone
    // does nothing.
    const auto call = [m](auto op) {
        return [m, op] {
            if (m)
                op(*m.get());
        };
    };
    Dealership::stock(menu);

    // Main menu: swipe through the garage, the trailer buttons and the field finds.
    button(box("Previous", mainMenu, {0, 0.5f}, {400, -90}, {110, 130}), "<", slateLight, 64,
           call([](MenuManager& mm) { mm.LeftRightSwipe(false); }));
    button(box("Next", mainMenu, {1, 0.5f}, {-400, -90}, {110, 130}), ">", slateLight, 64,
           call([](MenuManager& mm) { mm.LeftRightSwipe(true); }));
    // Makes one button at the right edge, leaves it hidden and returns its object, so that the
    // menu can show it when it applies to the vehicle in view.
    const auto side = [&](const char* name, const char* text, float y, auto op) {
        RectTransform* r = box(name, mainMenu, {1, 0}, {-40, y}, {340, 76});
        button(r, text, slateLight, 28, call(op));
        r->gameObject()->setActive(false);
        return r->gameObject();
    };
    // The two equip buttons share the height 232 and the load and unload buttons share 400. Only
    // one of each pair may be shown at a time, or they would cover each other.
    menu.sellButton = side("Sell", "SELL", 316, [](MenuManager& mm) { mm.SellVehicle(); });
    menu.equipTrailerButton =
        side("Equip Trailer", "TAKE TRAILER ALONG", 232, [](MenuManager& mm) { mm.EquipTrailer(); });
    menu.unequipTrailerButton =
        side("Unequip Trailer", "LEAVE TRAILER", 232, [](MenuManager& mm) { mm.UnequipTrailers(); });
    menu.loadCarOnTrailerButton =
        side("Load On Trailer", "LOAD ON TRAILER", 400, [](MenuManager& mm) { mm.LoadCarOnTrailer(); });
    menu.unloadCarsFromTrailerButton =
        side("Unload Trailer", "UNLOAD TRAILER", 400, [](MenuManager& mm) { mm.UnloadCarsFromTrailer(); });
    // The buttons lie on top of each other in one place, all hidden. Their index in
    // StaticFieldFinds equals the index in FieldFindNames; just the object's name counts from 1.
    for (int i = 0; i < FieldFind::FieldFindCount; ++i) {
        RectTransform* r = box("Field Find " + std::to_string(i + 1), mainMenu, {0.5f, 1}, {0, -120}, {300, 110});
        button(r, std::string("FIELD FIND\n") + FieldFind::FieldFindNames[i], sand, 28,
               call([](MenuManager& mm) { mm.ShowFieldFindMessage(); }));
        r->gameObject()->setActive(false);
        menu.StaticFieldFinds.emplace_back(r->gameObject());
    }

    // Dealership: the kinds across the top, the vehicle's name and prices below the showroom.
    RectTransform* dealer = screen(menu, MenuState::TruckSelector, "Dealership", ui);
    // Pairs a tab's caption with the method that picks its kind, so a new tab needs just one more
    // row in the table.
    struct Kind
    {
        const char* text;
        void (MenuManager::*select)();
    };
    const Kind kinds[] = {{"TRUCKS", &MenuManager::SelectStreetTrucks},
                          {"ATVS", &MenuManager::SelectATVs},
                          {"SIDE BY SIDE", &MenuManager::SelectSideBySides},
                          {"CRAWLERS", &MenuManager::SelectCrawlers},
                          {"BIKES", &MenuManager::SelectBikes},
                          {"BUILT", &MenuManager::SelectTurnKeyVehicles},
                          {"TRAILERS", &MenuManager::SelectTrailers}};
    // The tabs start right of the BACK button at the top left.
    float x = 244.0f;
    // The step of 146 leaves 6 between tabs 140 wide. The seventh starts at 244 + 6 * 146 = 1120
    // and ends at 1260, so an eighth would not fit the 1280 layout.
    for (const Kind& kind : kinds) {
        // Copied out of the table because the table is gone when the tab is tapped; the callback
        // must not hold a reference to kind.
        const auto select = kind.select;
        button(box(kind.text, dealer->transform(), {0, 1}, {x, -110}, {140, 70}), kind.text, slateLight, 20,
               [m, select] {
                   // The kind is picked first and the selector loaded afterwards, so that the
                   // loading finds the new kind.
                   if (m) {
                       (m.get()->*select)();
                       m->LoadVehicleSelector(false);
                   }
               });
        x += 146.0f;
    }
    menu.TruckName = heading(dealer->transform(), "", {0, -190}, {560, 64}, 36);
    menu.DealershipButtons = box("Buy", dealer->transform(), {0.5f, 0}, {0, 36}, {1000, 120})->gameObject();
    Transform* buy = menu.DealershipButtons->transform();
    // The previous button passes the index it wants, one below the current one, while the next
    // button passes a flag: false here in the dealership and true in the storage.
    button(box("Prev", buy, {0, 0.5f}, {0, 0}, {110, 110}), "<", slateLight, 60,
           call([](MenuManager& mm) { mm.PrevVehicleInSelector(mm.SelectedTruckIDInSelector - 1); }));
    button(box("Next", buy, {1, 0.5f}, {0, 0}, {110, 110}), ">", slateLight, 60,
           call([](MenuManager& mm) { mm.NextVehicleInSelector(false); }));
    RectTransform* bar = box("Prices", buy, {0.5f, 0.5f}, {0, 0}, {700, 110});
    menu.priceAndGoldParentBar = bar->gameObject();
    // Each buy button says what it costs: "BUY $" on the left, the price on the right.
    const auto buyButton = [&](const char* name, Vector2 anchor, const Color& colour, const char* sign, auto buy) {
        // The button gets an empty caption of its own, with separate sign and price texts laid
        // over it. The price text is returned, so a new price leaves the sign alone. Two buttons
        // 340 wide on the 700 wide bar leave a gap of 20.
        RectTransform* r = box(name, bar->transform(), anchor, {0, 0}, {340, 110});
        button(r, "", colour, 34, call(buy));
        label(box("Sign", r->transform(), {0, 0.5f}, {18, 0}, {110, 60})->transform(), sign, 30, ink,
              TextAnchor::MiddleLeft);
        return label(box("Price", r->transform(), {1, 0.5f}, {-18, 0}, {190, 60})->transform(), "", 34, ink,
                     TextAnchor::MiddleRight);
    };
    menu.TruckPriceMoney =
        buyButton("Buy Money", {0, 0.5f}, cash, "BUY $", [](MenuManager& mm) { mm.BuyVehicleForMoney(); });
    menu.TruckPriceGold =
        buyButton("Buy Gold", {1, 0.5f}, sand, "BUY G", [](MenuManager& mm) { mm.BuyVehicleForGold(); });

    // The shown vehicle's specification: five bars down the right, each with its rating beside it.
    RectTransform* specs = box("Specification", dealer->transform(), {1, 0.5f}, {-24, -10}, {330, 330});
    paint(specs, slate);
    menu.specificationBars = specs->gameObject()->addComponent<SliderVehicle>();
    // Holds references to the menu's own fields, so assigning row.bar or row.rating in the loop
    // below fills the menu even though the rows are constant.
    struct Row
    {
        const char* caption;
        Ref<Image>& bar;
        Ref<Text>& rating;
    };
    const Row rows[] = {{"SPEED", menu.speed, menu.speedText},
                        {"BRAKES", menu.brake, menu.brakeText},
                        {"HANDLING", menu.handling, menu.handlingText},
                        {"ACCELERATION", menu.acelartion, menu.acelartionText},
                        {"TORQUE", menu.torque, menu.torqueText}};
    // Goes down by 62 for each row. The fifth row starts at -262 and its track ends at -310, just
    // inside the panel's height of 330.
    float top = -14.0f;
    for (const Row& row : rows) {
        label(box(row.caption, specs->transform(), {0, 1}, {18, top}, {230, 26})->transform(), row.caption, 20, white,
              TextAnchor::MiddleLeft, false);
        RectTransform* track = box("Bar", specs->transform(), {0, 1}, {18, top - 30}, {230, 18});
        paint(track, slateLight);
        Image* filled = paint(fill("Fill", track->transform()), mud);
        // A filled image shows its value by how much of it is drawn, so the rectangle keeps the
        // full size of the track and needs no resizing.
        filled->type = ImageType::Filled;
        filled->fillMethod = FillMethod::Horizontal;
        row.bar = filled;
        row.rating = label(box("Rating", specs->transform(), {1, 1}, {-18, top - 20}, {60, 36})->transform(), "0", 28,
                           sand, TextAnchor::MiddleRight);
        top -= 62.0f;
    }

    // Storage: the same showroom, with the way back into the garage.
    RectTransform* storage = screen(menu, MenuState::StorageArea, "Storage", ui);
    heading(storage->transform(), "STORAGE", {0, -110}, {420, 70});
    Text* storedName = heading(storage->transform(), "", {0, -190}, {560, 64}, 36);
    (void)storedName;
    // Kept apart from the screen itself, so the menu can hide the browsing and moving buttons
    // while the storage screen stays open.
    menu.StorageButtons = box("Move", storage->transform(), {0.5f, 0}, {0, 36}, {1000, 120})->gameObject();
    Transform* move = menu.StorageButtons->transform();
    button(box("Prev", move, {0, 0.5f}, {0, 0}, {110, 110}), "<", slateLight, 60,
           call([](MenuManager& mm) { mm.PrevVehicleInSelector(mm.SelectedTruckIDInSelector - 1); }));
    button(box("Next", move, {1, 0.5f}, {0, 0}, {110, 110}), ">", slateLight, 60,
           call([](MenuManager& mm) { mm.NextVehicleInSelector(true); }));
    button(box("Move Out", move, {0.5f, 0.5f}, {0, 0}, {560, 110}), "MOVE TO GARAGE", mud, 40,
           call([](MenuManager& mm) { mm.MoveOutOfStorage(); }));

    // Drones: one model on the bay, browse without wrapping, choose one.
    RectTransform* dronesScreen = screen(menu, MenuState::Drones, "Drones", ui);
    heading(dronesScreen->transform(), "CAMERA DRONE", {0, -110}, {480, 70});
    Transform* dronesBar = box("Choose", dronesScreen->transform(), {0.5f, 0}, {0, 36}, {1000, 120})->transform();
    RectTransform* prevDrone = box("Prev", dronesBar, {0, 0.5f}, {0, 0}, {110, 110});
    button(prevDrone, "<", slateLight, 60, call([](MenuManager& mm) { mm.PrevDrone(); }));
    // The menu keeps hold of both arrows because browsing stops at the first and last drone, where
    // one of them has nothing to lead to.
    menu.prevDroneButton = prevDrone->gameObject();
    RectTransform* nextDrone = box("Next", dronesBar, {1, 0.5f}, {0, 0}, {110, 110});
    button(nextDrone, ">", slateLight, 60, call([](MenuManager& mm) { mm.NextDrone(); }));
    menu.nextDroneButton = nextDrone->gameObject();
    RectTransform* selectDrone = box("Select", dronesBar, {0.5f, 0.5f}, {0, 0}, {460, 110});
    button(selectDrone, "SELECT", mud, 40, call([](MenuManager& mm) { mm.SelectDrone(); }));
    menu.selectDroneButton = selectDrone->gameObject();
    // Takes the same place and size as the SELECT button, so the menu must show one or the other.
    RectTransform* selected = box("Selected", dronesBar, {0.5f, 0.5f}, {0, 0}, {460, 110});
    paint(selected, slateLight);
    label(selected->transform(), "SELECTED", 40, sand);
    menu.droneSelectedText = selected->gameObject();

    // Back from every showroom screen.
    for (RectTransform* shown : {dealer, storage, dronesScreen})
        button(box("Back", shown->transform(), {0, 1}, {24, -110}, {200, 80}), "BACK", slateLight, 34,
               call([](MenuManager& mm) { mm.LoadMainMenu(); }));

    // Play: story, free roam, the maps and online play.
    RectTransform* play = screen(menu, MenuState::Play, "Play Menu", ui);
    paint(play, Color(0, 0, 0, 0.45f));
    RectTransform* playBody = box("Body", play->transform(), {0.5f, 0.5f}, {0, 0}, {900, 450});
    paint(playBody, slate);
    label(box("Title", playBody->transform(), {0.5f, 1}, {0, -14}, {860, 70})->transform(), "WHERE TO?", 46, sand);
    // The operation is kept in a std::function because each entry's lambda has a type of its own
    // and a table needs a common one.
    struct Choice
    {
        const char* text;
        Vector2 at;
        std::function<void(MenuManager&)> op;
        Color color;
    };
    // FREE ROAM and ONLINE call the same method and differ just in its flag, which is true for
    // online play.
    const Choice choices[] = {
        {"STORY", {-220, -120}, [](MenuManager& mm) { mm.GoPlayingStory(false); }, mud},
        {"FREE ROAM", {220, -120}, [](MenuManager& mm) { mm.GoPlayingCarrer(false); }, mud},
        {"MAPS", {-220, -240}, [](MenuManager& mm) { mm.PickMap(); }, slateLight},
        {"ONLINE", {220, -240}, [](MenuManager& mm) { mm.GoPlayingCarrer(true); }, slateLight},
    };
    // call copies the operation into the button, so the table may go out of scope when this
    // function ends.
    for (const Choice& c : choices)
        button(box(c.text, playBody->transform(), {0.5f, 1}, c.at, {400, 100}), c.text, c.color, 44, call(c.op));
    button(box("ONLINE GAMES", playBody->transform(), {0.5f, 1}, {220, -350}, {400, 70}), "MORE ONLINE", slateLight, 30,
           call([](MenuManager& mm) { mm.BeginTransition(MenuState::MultiplayerGameType, false, false); }));

    // Private online game: a four-digit code typed on a pad, joined, or a new one hosted.
    RectTransform* privateGame = screen(menu, MenuState::PrivateMultiplayer, "Private Game", ui);
    paint(privateGame, Color(0, 0, 0, 0.45f));
    RectTransform* padBody = box("Body", privateGame->transform(), {0.5f, 0.5f}, {0, 0}, {900, 600});
    paint(padBody, slate);
    label(box("Title", padBody->transform(), {0.5f, 1}, {0, -14}, {860, 60})->transform(), "PRIVATE GAME", 42, sand);
    RectTransform* code = box("Code", padBody->transform(), {0.5f, 1}, {-200, -90}, {360, 80});
    paint(code, ink);
    // Starts with four dashes, one for each digit of the code, and is stored so that the menu can
    // write the typed digits over them.
    menu.CurrentPassword = label(code->transform(), "----", 52, white);
    for (int digit = 0; digit < 10; ++digit) {
        // Digits 1 to 9 fill three rows from the top and 0 goes to the middle of a fourth. Digit 5
        // gives row 1 and column 1, so it sits at x = -200, y = -285. Digit 0 sits at x = -200, y
        // = -475, and the delete key takes the cell to its right.
        const int row = digit == 0 ? 3 : (digit - 1) / 3, column = digit == 0 ? 1 : (digit - 1) % 3;
        button(box(std::to_string(digit), padBody->transform(), {0.5f, 1},
                   {-320.0f + 120.0f * column, -190.0f - 95.0f * row}, {110, 85}),
               std::to_string(digit), slateLight, 40, call([digit](MenuManager& mm) { mm.AddPasswordNumber(digit); }));
    }
    button(box("Delete", padBody->transform(), {0.5f, 1}, {-80, -475}, {110, 85}), "<", slateLight, 40,
           call([](MenuManager& mm) { mm.RemovePasswordNumber(); }));
    button(box("JOIN", padBody->transform(), {0.5f, 1}, {220, -190}, {360, 100}), "JOIN", mud, 40,
           call([](MenuManager& mm) { mm.JoinPrivateNow(); }));
    button(box("HOST", padBody->transform(), {0.5f, 1}, {220, -310}, {360, 100}), "HOST NEW", mud, 40,
           call([](MenuManager& mm) { mm.HostNow(); }));
    button(box("Back", padBody->transform(), {0.5f, 1}, {220, -475}, {360, 85}), "BACK", slateLight, 34,
           call([](MenuManager& mm) { mm.LoadPlay(false); }));
    // Belongs to the play menu, not to the pad: it shares the row at -350 with MORE ONLINE and
    // leads to the main menu, while the pad's own BACK leads to the play menu.
    button(box("Back", playBody->transform(), {0.5f, 1}, {-220, -350}, {400, 70}), "BACK", slateLight, 30,
           call([](MenuManager& mm) { mm.LoadMainMenu(); }));
    // Placed directly on the canvas instead of inside a screen, so it is not shown or hidden with
    // one; it starts hidden and is switched through StatsPanel.
    RectTransform* stats = box("Stats", ui, {0, 1}, {24, -110}, {330, 60});
    paint(stats, slate);
    menu.StatsPanel = stats->gameObject();
    label(stats->transform(), "READY TO DRIVE", 28, sand);
    stats->gameObject()->setActive(false);

    // Maps: the jungle is open to all, the open country needs experience or 50 gold.
    RectTransform* maps = screen(menu, MenuState::Map, "Map Menu", ui);
    paint(maps, Color(0, 0, 0, 0.45f));
    RectTransform* mapBody = box("Body", maps->transform(), {0.5f, 0.5f}, {0, 0}, {900, 520});
    paint(mapBody, slate);
    label(box("Title", mapBody->transform(), {0.5f, 1}, {0, -14}, {860, 70})->transform(), "CHOOSE A MAP", 46, sand);
    // Each tile shows its map from above, as the minimap paints it, with the map's name on a strip along the foot.
    const auto mapTile = [&](const char* name, Vector2 at, const char* title, const char* scene) {
        RectTransform* tile = box(name, mapBody->transform(), {0.5f, 1}, at, {400, 260});
        Image* picture = paint(tile, Color::white());
        picture->sprite = Sprite::create(FreeRoamScene::mapPicture(scene));
        tile->gameObject()->addComponent<Button>()->onClick.addListener(
            call([scene](MenuManager& mm) { mm.StartGame(scene); }));
        RectTransform* strip = box("Name", tile->transform(), {0.5f, 0}, {0, 0}, {400, 64});
        paint(strip, slate);
        label(strip->transform(), title, 36, white);
        return tile;
    };
    mapTile("Jungle", {-220, -110}, "JUNGLE", FreeRoamScene::JungleName);
    RectTransform* open = mapTile("Open Country", {220, -110}, "OPEN COUNTRY", FreeRoamScene::OpenName);
    // Made after the tile's picture and name strip, so it is drawn over both and darkens them.
    // Hiding this one object uncovers the whole tile.
    RectTransform* lock = fill("Lock", open->transform());
    paint(lock, Color(0, 0, 0, 0.8f));
    MenuManager::MapLock openLock;
    openLock.sceneName = FreeRoamScene::OpenName;
    openLock.unlockXP = 500;
    openLock.lockPanel = lock->gameObject();
    openLock.lockText = label(box("XP", lock->transform(), {0.5f, 1}, {0, -30}, {380, 60})->transform(), "", 36, white);
    // Above the name strip, which still tells which map it is.
    button(box("Unlock", lock->transform(), {0.5f, 0}, {0, 80}, {340, 90}), "UNLOCK 50 G", sand, 32,
           call([](MenuManager& mm) { mm.BuyMap(FreeRoamScene::OpenName); }));
    // The list receives a copy, so the name, experience, panel and text must be set before this
    // point; later changes to openLock would not reach the menu.
    menu.mapLocks.push_back(openLock);
    button(box("Back", mapBody->transform(), {0.5f, 0}, {0, 20}, {300, 90}), "BACK", slateLight, 34,
           call([](MenuManager& mm) { mm.LoadPlay(false); }));

    // Windows: the sale, the drone offer, the trailer question and a field find's missing parts.
    const auto question = [&](const char* name, const std::string& text, const char* yes, auto onYes, const char* no,
                              auto onNo) {
        RectTransform* body = window(name, ui, {760, 330});
        Text* shown =
            label(box("Text", body->transform(), {0.5f, 1}, {0, -20}, {700, 170})->transform(), text, 32, white);
        button(box("Yes", body->transform(), {0, 0}, {30, 24}, {330, 96}), yes, mud, 34, call(onYes));
        button(box("No", body->transform(), {1, 0}, {-30, 24}, {330, 96}), no, slateLight, 34, call(onNo));
        return std::pair<GameObject*, Text*>(body->parentRect()->gameObject(), shown);
    };
    // The text starts empty because it depends on the vehicle being sold. The menu keeps it next
    // to the window so that it can be written before the window opens.
    const auto sell = question(
        "Sell Window", "", "SELL", [](MenuManager& mm) { mm.ConfirmSellingTruck(); }, "KEEP",
        [](MenuManager& mm) { mm.DeclineSellingTruck(); });
    menu.truckSellWindow = sell.first;
    menu.truckSellText = sell.second;
    // Just the window is kept, since its wording is fixed. NOT NOW hides it through the menu's
    // field, which is read at the time of the tap and so is already assigned.
    menu.dronePurchaseMessage = question(
                                    "Drone Offer", "A camera drone to film your drives: 100 gold.", "BUY 100 G",
                                    [](MenuManager& mm) { mm.BuyDrone(); }, "NOT NOW",
                                    [](MenuManager& mm) { mm.dronePurchaseMessage->setActive(false); })
                                    .first;
    menu.equipTrailerWarning = question(
                                   "Equip Trailer", "Take this trailer along on every drive?", "TAKE IT",
                                   [](MenuManager& mm) { mm.EquipTrailerConfirmed(); }, "NO",
                                   [](MenuManager& mm) { mm.equipTrailerWarning->setActive(false); })
                                   .first;
    // The missing parts are spread over two text columns. Both start empty and are stored in the
    // menu, which fills them before the window is shown.
    RectTransform* find = window("Field Find", ui, {820, 520});
    menu.FieldFindBox = find->parentRect()->gameObject();
    label(box("Title", find->transform(), {0.5f, 1}, {0, -14}, {780, 60})->transform(), "STILL MISSING", 40, sand);
    menu.FieldFindParts1 = label(box("Column 1", find->transform(), {0, 1}, {30, -90}, {370, 280})->transform(), "", 30,
                                 white, TextAnchor::UpperLeft, false);
    menu.FieldFindParts2 = label(box("Column 2", find->transform(), {1, 1}, {-30, -90}, {370, 280})->transform(), "",
                                 30, white, TextAnchor::UpperLeft, false);
    button(box("Take", find->transform(), {0, 0}, {30, 24}, {380, 96}), "TAKE IT: 500 G", sand, 34,
           call([](MenuManager& mm) { mm.BuyFieldFindParts(true); }));
    button(box("Close", find->transform(), {1, 0}, {-30, 24}, {330, 96}), "CLOSE", slateLight, 34,
           call([](MenuManager& mm) { mm.HideFieldFindMessage(); }));

    // The daily calendar: eight days in a row, done days ticked, days ahead locked; and the advert that pays.
    GameObject* calendar = GameObject::create("Daily Reward");
    auto* reward = calendar->addComponent<DailyReward>();
    Ref<DailyReward> rw = reward;
    RectTransform* popup = window("Daily Reward Popup", ui, {1100, 520});
    reward->dailyLoginRewardPopup = popup->parentRect()->gameObject();
    label(box("Title", popup->transform(), {0.5f, 1}, {0, -14}, {1000, 64})->transform(), "DAILY REWARD", 46, sand);
    // Tiles are 121 wide at steps of 131. Day 1 starts at x = 30 and day 8 at 947, ending at 1068
    // within the popup's 1100. Another day would need narrower tiles.
    for (int day = 1; day <= DailyReward::kDays; ++day) {
        RectTransform* tile = box("Day " + std::to_string(day), popup->transform(), {0, 1},
                                  {30.0f + (day - 1) * 131.0f, -100}, {121, 170});
        paint(tile, slateLight);
        label(box("Name", tile->transform(), {0.5f, 1}, {0, -6}, {116, 44})->transform(), "DAY " + std::to_string(day),
              26, white);
        // The last day shows CAR without looking at the pay table. Earlier days show their money
        // if it is not zero and their gold otherwise. The colour goes by the day number alone:
        // green up to day 4 and yellow from day 5, so check it when the pay table changes.
        label(box("Prize", tile->transform(), {0.5f, 0}, {0, 12}, {116, 60})->transform(),
              day < DailyReward::kDays
                  ? (DailyReward::kDayPay[day - 1].money ? "$" + std::to_string(DailyReward::kDayPay[day - 1].money)
                                                         : std::to_string(DailyReward::kDayPay[day - 1].gold) + " G")
                  : std::string("CAR"),
              30, day < 5 ? cash : sand);
        // Just the tile is stored in reward->days, so the tick and the lock can be reached only as
        // its children. Keep their names and order as they are.
        RectTransform* yes = fill("yes", tile->transform());
        Image* tick = paint(yes, Color(0.42f, 0.85f, 0.35f, 0.55f));
        tick->type = ImageType::Filled;
        tick->fillMethod = FillMethod::Vertical;
        yes->gameObject()->setActive(false);
        RectTransform* lock = fill("Lock", tile->transform());
        paint(lock, Color(0, 0, 0, 0.6f));
        label(lock->transform(), "LOCKED", 22, white);
        lock->gameObject()->setActive(false);
        reward->days.emplace_back(tile->gameObject());
    }
    reward->detail_Text =
        label(box("Detail", popup->transform(), {0.5f, 0}, {0, 130}, {1000, 80})->transform(), "", 32, white);
    reward->images = RewardPictures::days();
    RectTransform* picture = box("Reward Picture", popup->transform(), {0.5f, 0}, {0, 24}, {96, 96});
    reward->RewardImage = picture->gameObject()->addComponent<Image>();
    picture->gameObject()->setActive(false);
    // Hidden until a vehicle is there to be taken. Its tap goes to the menu, while the OK button
    // beside it goes to the calendar.
    RectTransform* take = box("Take Vehicle", popup->transform(), {0, 0}, {30, 24}, {380, 96});
    button(take, "TAKE THE VEHICLE", sand, 32, call([](MenuManager& mm) { mm.GetVehicalInReward(); }));
    take->gameObject()->setActive(false);
    reward->VehicalRewardBtn = take->gameObject();
    button(box("OK", popup->transform(), {1, 0}, {-30, 24}, {300, 96}), "OK", mud, 40, [rw] {
        if (rw)
            rw->DailyLoginRewardOkayClicked();
    });
    // The flag chooses the reward: true pays money, false gold. The buttons hang on the main menu,
    // so they disappear with it on other screens.
    const auto advert = [&](const char* name, const char* text, float x, bool coins, const Color& color) {
        button(box(name, mainMenu, {1, 1}, {x, -100}, {200, 60}), text, color, 24, [rw, coins] {
            if (rw)
                rw->RewadedAdd(coins);
        });
    };
    advert("Advert Money", "AD: +$2000", -244, true, cash);
    advert("Advert Gold", "AD: +2 G", -24, false, sand);

    // Opaque, unlike the half-clear backgrounds of the windows, so nothing of the garage shows
    // through while the game leaves for a drive.
    RectTransform* leaving = fill("Loading", ui);
    paint(leaving, Color(0.07f, 0.06f, 0.05f, 1));
    label(leaving->transform(), "Heading out...", 48, sand);
    leaving->gameObject()->setActive(false);
    menu.loading = leaving->gameObject();
}

void buildMenu(Scene&)
{
    GameSounds::placeSoundManager();
    // The hook is static and captures nothing, so it survives a change of scene. It looks up the
    // sound manager at each call and stays silent when there is none.
    MenuManager::playMusic = [](const std::string& name) {
        if (SoundManager* sound = SoundManager::Instance())
            sound->PlayBackgroundMusic(name);
    };
    // Online, the menu goes through the multiplayer manager, made once and kept across scenes.
    if (MenuManager::multiplayer.connect && !MultiplayerManager::Instance())
        GameObject::create("MultiplayerManager")->addComponent<MultiplayerManager>();
    GameObject* root = GameObject::create("MenuManager");
    // Stays inactive until the last line of this function, so the manager does not start running
    // while its fields are still empty. Whatever fills those fields has to happen before that
    // line.
    root->setActive(false);
    auto* menu = root->addComponent<MenuManager>();
    Ref<MenuManager> m = menu;
    // The counterpart of the helper in buildGarageScreens for plain methods without arguments.
    // Calls that need an argument write out their own lambda with the same check.
    const auto call = [m](void (MenuManager::*op)()) {
        return [m, op] {
            if (m)
                (m.get()->*op)();
        };
    };
    // Comes before the screens because it fills the camera, the vehicle places and the showroom
    // spot in the menu.
    buildGarageRoom(*menu);

    GameObject* canvas = DrivingHud::createCanvas("Menu Canvas", 5);
    canvas->setActive(true);
    Transform* ui = canvas->transform();

    // Top bar: the logo (four taps open the PIN pad) and the player's money, gold and XP.
    RectTransform* logo = box("Logo", ui, {0, 1}, {24, -20}, {330, 76});
    button(logo, "MUD & ROCK", mud, 44, call(&MenuManager::LogoTapped));
    menu->Logo = logo->gameObject();
    // Makes a badge with a value beside it and returns the value's text for the menu to update.
    // The chips are 220 wide at steps of 236, counted from the right edge, which leaves gaps of
    // 16.
    const auto chip = [&](const char* name, float x, const Color& color, const char* sign) {
        RectTransform* r = box(name, ui, {1, 1}, {x, -24}, {220, 64});
        paint(r, slate);
        RectTransform* badge = box("Sign", r->transform(), {0, 0.5f}, {8, 0}, {48, 48});
        paint(badge, color);
        label(badge->transform(), sign, 30, ink);
        RectTransform* value = box("Value", r->transform(), {1, 0.5f}, {-14, 0}, {150, 60});
        return label(value->transform(), "0", 34, white, TextAnchor::MiddleRight);
    };
    menu->MoneyText = chip("Money", -24, cash, "$");
    menu->GoldText = chip("Gold", -260, sand, "G");
    menu->XPText = chip("XP", -496, Color(0.45f, 0.7f, 0.98f), "XP");

    // The side bar, docked on the left: the garage's screens and the settings tab.
    RectTransform* dock = box("Side Bar Dock", ui, {0, 0.5f}, {0, -50}, {0, 560});
    RectTransform* bar = box("Side Bar", dock->transform(), {0, 0.5f}, {-200, 0}, {600, 560});
    menu->Sidebar = bar;
    RectTransform* defaultTab = box("Default Tab", bar->transform(), {1, 0.5f}, {0, 0}, {380, 560});
    menu->DefaultTab = defaultTab->gameObject();
    // Takes finished callbacks, since some entries are plain menu methods and others need several
    // calls or arguments.
    struct Entry
    {
        const char* text;
        std::function<void()> click;
    };
    const Entry entries[] = {{"DEALERSHIP",
                              [m] {
                                  if (m) {
                                      m->SelectStreetTrucks();
                                      m->LoadVehicleSelector(true);
                                  }
                              }},
                             {"STORAGE", call(&MenuManager::ShowStorage)},
                             {"DRONES", call(&MenuManager::LoadDronesMenu)},
                             {"LIGHTS", call(&MenuManager::ToggleLights)},
                             {"CUSTOMIZE", [m] {
                                  if (m)
                                      m->BeginTransition(MenuState::CustomizeCategorySelector, true, true);
                              }}};
    // Six rows that end above the DRIVETRAIN and POWER buttons at the bottom left.
    float y = 0;
    // Steps down by 80 for rows 72 high. After five entries y is -400, where the settings button
    // goes, and the time stamp 84 below ends at -520, within the tab's 560.
    for (const Entry& e : entries) {
        RectTransform* r = box(e.text, defaultTab->transform(), {0, 1}, {24, y}, {340, 72});
        button(r, e.text, slateLight, 32, e.click);
        y -= 80;
    }
    // Only the place is reserved here; the rectangle is made into a button further down, after the
    // settings tab it opens has been built.
    RectTransform* settingsButton = box("SETTINGS", defaultTab->transform(), {0, 1}, {24, y}, {340, 72});
    menu->TimeStamp = label(box("Time Stamp", defaultTab->transform(), {0, 1}, {24, y - 84}, {340, 36})->transform(),
                            "", 22, sand, TextAnchor::MiddleLeft, false);
    // The handle on the bar's outer edge slides it out of the way and back; it stays on screen either way.
    RectTransform* handle = box("Side Bar Handle", bar->transform(), {1, 1}, {44, -36}, {36, 96});
    button(handle, "<", slate, 28, [m, h = Ref<GameObject>(handle->gameObject())] {
        if (!m || !h)
            return;
        // The bar is switched first and SideBarExpanded read afterwards, so the arrow shows the
        // new state: "<" when the bar is out, ">" when it is in.
        m->SwitchSideBar();
        if (Text* arrow = h->getComponentInChildren<Text>())
            arrow->text = m->SideBarExpanded ? "<" : ">";
    });

    // Settings tab: one switch a row, the name on the left and the value on the button.
    RectTransform* settingsTab = box("Settings Tab", bar->transform(), {1, 0.5f}, {0, 0}, {380, 560});
    paint(settingsTab, slate);
    menu->SettingsTab = settingsTab->gameObject();
    // Ties a setting's name to the method that changes it and to the menu field that shows its
    // value, both as member pointers. A new setting needs one more row here and room below it.
    struct Row
    {
        const char* name;
        void (MenuManager::*toggle)();
        Ref<Text> MenuManager::*status;
    };
    const Row rows[] = {{"Controls", &MenuManager::ToggleControlsType, &MenuManager::ControlsType},
                        {"Sound", &MenuManager::ToggleSound, &MenuManager::SoundStatus},
                        {"Music", &MenuManager::ToggleMusic, &MenuManager::MusicStatus},
                        {"Pedal", &MenuManager::ToggleAccelerator, &MenuManager::AcceleratorType},
                        {"Air control", &MenuManager::ToggleAirControl, &MenuManager::airControlPowerText},
                        {"Effects", &MenuManager::TogglePostFX, &MenuManager::postFxStatusText},
                        {"Graphics", &MenuManager::ToggleGraphicsLevel, &MenuManager::GraphicsLevel}};
    // The rows and the DONE / MORE / CLOUD row end above the DRIVETRAIN and POWER buttons too.
    y = -8;
    for (const Row& row : rows) {
        RectTransform* name = box(row.name, settingsTab->transform(), {0, 1}, {18, y}, {170, 52});
        label(name->transform(), row.name, 26, white, TextAnchor::MiddleLeft, false);
        RectTransform* value = box("Switch", settingsTab->transform(), {0, 1}, {190, y}, {170, 52});
        button(value, "", mud, 26, call(row.toggle));
        // The button was made with an empty caption, and that caption becomes the setting's value
        // text. Fetching it from the button works because button puts its label in a child.
        menu->*(row.status) = value->gameObject()->getComponentInChildren<Text>();
        y -= 58;
    }
    // After seven rows y is -8 - 7 * 58 = -414, so this row lies at -418 and ends at -466. The
    // three buttons are 108 wide at steps of 117.
    RectTransform* done = box("Done", settingsTab->transform(), {0, 1}, {18, y - 4}, {108, 48});
    RectTransform* more = box("More", settingsTab->transform(), {0, 1}, {135, y - 4}, {108, 48});
    button(box("Restore", settingsTab->transform(), {0, 1}, {252, y - 4}, {108, 48}), "CLOUD", slateLight, 24,
           call(&MenuManager::RestoreFromCloud));
    // Takes the same place as the default tab, so the two must not be shown together; the menu
    // opens with the default one.
    settingsTab->gameObject()->setActive(false);
    button(settingsButton, "SETTINGS", slateLight, 34, call(&MenuManager::OpenSettingsTab));
    button(done, "DONE", slateLight, 28, call(&MenuManager::CloseSettingsTab));

    // The settings panel: volumes, control scheme and graphics quality.
    RectTransform* panelBody = window("Settings Panel", ui, {860, 560});
    GameObject* panelRoot = panelBody->parentRect()->gameObject();
    // The script goes on the window's root, which is already hidden, so it shares the window's
    // showing and hiding.
    auto* panel = panelRoot->addComponent<MySettingScript>();
    Ref<MySettingScript> sp = panel;
    // Builds one volume row and hands its slider and percent text back through the reference
    // parameters, straight into the panel's fields. The track starts 18 below the caption's top,
    // which puts the middles of both at the same height, 30 below top.
    const auto slider = [&](const char* name, float top, Ref<Slider>& into, Ref<Text>& text,
                            void (MySettingScript::*changed)()) {
        label(box(name, panelBody->transform(), {0, 1}, {30, top}, {200, 60})->transform(), name, 30, white,
              TextAnchor::MiddleLeft);
        RectTransform* track = box("Track", panelBody->transform(), {0, 1}, {230, top - 18}, {440, 24});
        paint(track, slateLight);
        RectTransform* filled = fill("Fill", track->transform());
        paint(filled, mud);
        RectTransform* handle = box("Handle", track->transform(), {0, 0.5f}, {0, 0}, {40, 56});
        paint(handle, sand);
        auto* s = track->gameObject()->addComponent<Slider>();
        s->fillRect = filled;
        s->handleRect = handle;
        // The new value is dropped because the panel's methods take no argument. What they need
        // has to come from the slider stored in the panel.
        s->onValueChanged.addListener([sp, changed](float) {
            if (sp)
                (sp.get()->*changed)();
        });
        into = s;
        text = label(box("Percent", panelBody->transform(), {1, 1}, {-30, top}, {140, 60})->transform(), "", 30, white,
                     TextAnchor::MiddleRight);
    };
    slider("Music", -24, panel->MusicSlider, panel->MusicText, &MySettingScript::ChangeValueOfMusicThroughSlider);
    slider("Effects", -100, panel->SoundSlider, panel->SoundmusicText,
           &MySettingScript::ChangeValueOfSoundThroughSlider);
    const char* const schemes[] = {"ARROWS", "TILT", "WHEEL"};
    // The index is what the panel receives, and the images are stored in the same order, so
    // controller_Btn[i] is the button of scheme i. Reordering the captions changes what a tap
    // selects.
    for (int i = 0; i < 3; ++i) {
        RectTransform* r = box(schemes[i], panelBody->transform(), {0, 1}, {30.0f + i * 270.0f, -190}, {255, 90});
        button(r, schemes[i], slateLight, 32, [sp, i] {
            if (sp)
                sp->ChangeControllerSetting(i);
        });
        panel->controller_Btn.push_back(r->gameObject()->getComponent<Image>());
    }
    const char* const levels[] = {"LOWEST", "LOW", "MEDIUM", "HIGH", "BEST"};
    // Follows the same rule as the schemes: level 0 is LOWEST, level 4 is BEST, and setting_Btn
    // keeps that order. The fifth button starts at 30 + 4 * 162 = 678 and ends at 828 within 860.
    for (int i = 0; i < 5; ++i) {
        RectTransform* r = box(levels[i], panelBody->transform(), {0, 1}, {30.0f + i * 162.0f, -300}, {150, 90});
        button(r, levels[i], slateLight, 26, [sp, i] {
            if (sp)
                sp->ChangeQualitySettings(i);
        });
        panel->setting_Btn.push_back(r->gameObject()->getComponent<Image>());
    }
    Ref<GameObject> panelObject = panelRoot;
    button(box("Apply", panelBody->transform(), {0.5f, 0}, {0, 24}, {300, 96}), "DONE", mud, 40, [sp, panelObject] {
        // The panel finishes its work before it is hidden, so DoneMethod still runs with the
        // window open.
        if (sp)
            sp->DoneMethod();
        panelObject->setActive(false);
    });
    // Turned into a button only here because its callback needs the panel built above.
    button(more, "MORE", slateLight, 24, [panelObject] { panelObject->setActive(true); });

    // Main menu: the big play button and the vehicle's kind above it.
    RectTransform* mainMenu = fill("Main Menu", ui);
    menu->panels[MenuState::MainMenu] = mainMenu->gameObject();
    // The play button's place comes from a shared constant, and the two neighbours are derived
    // from it: the vehicle's kind sits 8 above and the community maps button 20 to the left.
    // Moving the button moves all three.
    const auto& p = MenuScenes::playButton;
    RectTransform* play = box("PLAY", mainMenu->transform(), {1, 0}, {-p.right, p.bottom}, {p.width, p.height});
    button(play, "PLAY", mud, 64, [m] {
        if (m)
            m->LoadPlay(true);
    });
    RectTransform* kind =
        box("Vehicle Type", mainMenu->transform(), {1, 0}, {-p.right, p.bottom + p.height + 8}, {p.width, 48});
    menu->VehicleTypeText = label(kind->transform(), "", 30, white, TextAnchor::MiddleRight);
    RectTransform* maps =
        box("COMMUNITY MAPS", mainMenu->transform(), {1, 0}, {-p.right - p.width - 20, p.bottom}, {260, 84});
    button(maps, "COMMUNITY\nMAPS", slateLight, 28, call(&MenuManager::TryEnteringCustomMaps));
    menu->communityMapsButton = maps->gameObject();

    // The order of building is the order of drawing, as later children of the canvas cover earlier
    // ones. The back button, the PIN pad and the windows further down are made afterwards so that
    // they lie over these screens.
    buildGarageScreens(*menu, ui, mainMenu->transform());
    OnlineScreens::build(*menu, ui);
    WheelScreens::build(*menu, ui);
    DynoRoom::build(*menu, ui);
    CustomizePanels::build(*menu, ui, mainMenu->transform());
    DrivetrainScreens::build(*menu, ui, mainMenu->transform());
    GarageTutorial::build(*menu, ui);
    CommunityMapsScreen::build(*menu, ui);

    // Screens not in the game yet show an empty garage with a way back.
    RectTransform* back = box("Back", ui, {0, 0}, {24, 24}, {220, 90});
    button(back, "BACK", slateLight, 36, call(&MenuManager::LoadMainMenu));
    back->gameObject()->setActive(false);
    // One button serves several screens, so it sits on the canvas itself and is shown through this
    // field when a screen has no way back of its own.
    menu->BackButton = back->gameObject();

    // PIN pad: the display, ten digits, delete, confirm and back.
    RectTransform* pin = fill("PIN Entry", ui);
    paint(pin, Color(0, 0, 0, 0.6f));
    // Entered in the panels by hand, like the main menu, so the menu switches it by its state.
    menu->panels[MenuState::EnterPIN] = pin->gameObject();
    RectTransform* pad = box("Pad", pin->transform(), {0.5f, 0.5f}, {0, -20}, {420, 600});
    paint(pad, slate);
    RectTransform* display = box("Display", pad->transform(), {0.5f, 1}, {0, -16}, {388, 80});
    paint(display, slateLight);
    menu->CurrentPIN = label(display->transform(), MenuManager::kPinPlaceholder, 54, sand);
    for (int digit = 0; digit <= 9; ++digit) {
        // Turns a digit into a cell counted row by row from 0. Digit 7 is cell 6, the start of the
        // third row at x = 16, y = -320. Digit 0 is cell 10, in the middle of the last row at x =
        // 148, y = -424, between the delete key and OK.
        const int cell = digit == 0 ? 10 : digit - 1;
        RectTransform* key =
            box(std::to_string(digit), pad->transform(), {0, 1},
                {16.0f + static_cast<float>(cell % 3) * 132.0f, -112.0f - static_cast<float>(cell / 3) * 104.0f},
                {124, 94});
        button(key, std::to_string(digit), slateLight, 48, [m, digit] {
            if (m)
                m->AddPINNumber(digit);
        });
    }
    button(box("Delete", pad->transform(), {0, 1}, {16, -424}, {124, 94}), "DEL", slateLight, 30,
           call(&MenuManager::RemovePINNumber));
    button(box("Confirm", pad->transform(), {0, 1}, {280, -424}, {124, 94}), "OK", mud, 40,
           call(&MenuManager::ConfirmPIN));
    button(box("Back", pad->transform(), {0.5f, 0}, {0, 14}, {388, 60}), "BACK", slateLight, 30,
           call(&MenuManager::LoadMainMenu));

    // Framerate warning.
    RectTransform* warning = window("Framerate Warning", ui, {760, 330});
    menu->FramerateWarning = warning->parentRect()->gameObject();
    label(box("Text", warning->transform(), {0.5f, 1}, {0, -20}, {700, 150})->transform(),
          "The game is running slowly on this device.\nLower the graphics level?", 32, white);
    button(box("Lower", warning->transform(), {0, 0}, {20, 20}, {230, 90}), "LOWER", mud, 32,
           call(&MenuManager::AcceptFramerateWarning));
    // Passes false to decline for now; NEVER ASK passes true to the same method. The three buttons
    // are 230 wide and fill the 760 wide window with gaps of 15 between them.
    button(box("Not Now", warning->transform(), {0.5f, 0}, {0, 20}, {230, 90}), "NOT NOW", slateLight, 30, [m] {
        if (m)
            m->IgnoreFramerateWarning(false);
    });
    button(box("Never", warning->transform(), {1, 0}, {-20, 20}, {230, 90}), "NEVER ASK", slateLight, 30, [m] {
        if (m)
            m->IgnoreFramerateWarning(true);
    });

    // Cloud question: the device's save against the backup.
    RectTransform* cloud = window("Cloud Data", ui, {820, 420});
    menu->YesNoCloudDataBox = cloud->parentRect()->gameObject();
    label(box("Question", cloud->transform(), {0.5f, 1}, {0, -16}, {780, 60})->transform(),
          "Your cloud save differs from this device", 32, white);
    // Builds one side of the comparison and stores its three texts through the references, so the
    // same layout serves the device and the cloud. Columns 360 wide at -190 and 190 leave a gap of
    // 20 in the middle.
    const auto column = [&](float x, const char* heading, Ref<Text>& gold, Ref<Text>& money, Ref<Text>& vehicles) {
        RectTransform* c = box(heading, cloud->transform(), {0.5f, 1}, {x, -90}, {360, 190});
        paint(c, slateLight);
        label(box("Heading", c->transform(), {0.5f, 1}, {0, -4}, {340, 44})->transform(), heading, 30, sand);
        gold = label(box("Gold", c->transform(), {0.5f, 1}, {0, -52}, {340, 40})->transform(), "", 28, white);
        money = label(box("Money", c->transform(), {0.5f, 1}, {0, -96}, {340, 40})->transform(), "", 28, white);
        vehicles = label(box("Vehicles", c->transform(), {0.5f, 1}, {0, -140}, {340, 40})->transform(), "", 28, white);
    };
    column(-190, "THIS DEVICE", menu->LocalGoldLabel, menu->LocalMoneyLabel, menu->LocalVehiclesLabel);
    column(190, "CLOUD", menu->CloudGoldLabel, menu->CloudMoneyLabel, menu->CloudVehiclesLabel);
    button(box("Keep", cloud->transform(), {0, 0}, {20, 20}, {370, 96}), "KEEP THIS DEVICE", slateLight, 30,
           call(&MenuManager::UseLocalData));
    button(box("Use Cloud", cloud->transform(), {1, 0}, {-20, 20}, {370, 96}), "USE CLOUD SAVE", mud, 30,
           call(&MenuManager::UseCloudData));

    // Waiting panel and the message box, above everything but the fade.
    RectTransform* loading = fill("Scene Loading", ui);
    paint(loading, Color(0, 0, 0, 0.75f));
    menu->SceneLoadingText = label(loading->transform(), "", 40, white);
    menu->SceneLoading = loading->gameObject();
    loading->gameObject()->setActive(false);

    RectTransform* message = window("Message Box", ui, {720, 300});
    menu->MessageBox = message->parentRect()->gameObject();
    menu->MessageText =
        label(box("Text", message->transform(), {0.5f, 1}, {0, -20}, {660, 160})->transform(), "", 34, white);
    // The button itself is kept as well as the window, so the menu can hide it for messages that
    // the player must not dismiss.
    menu->messageOkButton = button(box("OK", message->transform(), {0.5f, 0}, {0, 20}, {260, 90}), "OK", mud, 40,
                                   call(&MenuManager::HideMessage));

    // Made after the windows so that it lies over them, and before the fade so that the fade still
    // covers it.
    fill("Keyboard", ui)->gameObject()->addComponent<OnScreenKeyboard>();

    RectTransform* fade = fill("Fade", ui);
    // The image is solid black and the group's alpha of 0 makes it invisible; the menu fades the
    // screen by raising that alpha. Touches pass through in both states, as the image takes none
    // and the group blocks none.
    paint(fade, Color(0, 0, 0, 1))->raycastTarget = false;
    auto* group = fade->gameObject()->addComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    group->alpha = 0.0f;
    menu->FadeScreen = group;

    // The fields are filled by now, so the manager can start. Anything added to this function that
    // sets a field belongs above this line.
    root->setActive(true);
}

} // namespace

namespace MenuScenes {

// Registers the builders without running them; a scene is built when it is loaded by its name.
// This must happen before the first of these scenes is requested.
void add()
{
    SceneRegistry::add(bootName, buildBoot);
    SceneRegistry::add(menuName, buildMenu);
}

} // namespace MenuScenes

void MenuScenes::linkMenuToRooms(bool connectOnOpen)
{
    // The hooks are static, so one call serves every later opening of the menu. While connect is
    // unset, buildMenu makes no MultiplayerManager, which keeps the menu offline.
    MenuManager::Multiplayer& link = MenuManager::multiplayer;
    // The flag is turned round: with connectOnOpen true the menu does not wait for the player to
    // choose online play before it connects.
    link.connectOnlyWhenChosen = !connectOnOpen;
    link.takeDropReason = [] { return MultiplayerManager::TakeDropReason(); };
    link.connect = [] { MultiplayerManager::Connect(); };
    // The client is looked up inside the hook at each call rather than captured, so the answer
    // comes from the client that is current at that time.
    link.connectedAndReady = [] { return RealtimeClient::current().IsConnectedAndReady(); };
    link.inLobby = [] { return RealtimeClient::current().InLobby(); };
    link.inRoom = [] { return RealtimeClient::current().InRoom(); };
    link.leaveRoom = [] { MultiplayerManager::LeaveRoom(); };
    link.joinLobby = [] { RealtimeClient::current().JoinLobby(); };
    link.joinRoom = [] { MultiplayerManager::JoinRoom(); };
    link.roomList = [] { return RealtimeClient::current().GetRoomList(); };
    // Copies the rooms out of the pointers it is given, so the menu's list does not depend on how
    // long the manager keeps its own entries.
    link.trailRaceRooms = [] {
        std::vector<RoomInfo> open;
        for (const RoomInfo* room : MultiplayerManager::GetAllTrailRaceRooms())
            open.push_back(*room);
        return open;
    };
    // The answer comes through the callback, which is moved on to the manager; found may be given
    // a null pointer, so the receiver must check it.
    link.findPrivateRoom = [](const std::string& code, std::function<void(const RoomInfo*)> found) {
        MultiplayerManager::FindPrivateRoom(code, std::move(found));
    };
}
