/*
 * Builds the stash crates of the free-roam map and the windows that go with them, all from
 * coloured boxes, labels and buttons made in code. add() registers a builder function for each
 * template name, and build() later loads those templates, so add() has to run first. build()
 * creates the StashManager, hands it the user interface, then places a copy of a template at each
 * planned spot, registers its StashCrate and leaves the copy hidden. The manager is the shared
 * link: it holds pointers to the windows and knows the crates, while this code only sets them up.
 */
#include "content/StashCrates.h"

#include "content/DrivingHud.h"
#include "content/FreeRoamScene.h"
#include "missions/CustomMapStashManager.h"
#include "missions/StashManager.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/terrain/TerrainData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <memory>
#include <string>

using namespace engine;

namespace {

const Color kWood(0.55f, 0.38f, 0.2f);
const Color kPlank(0.4f, 0.26f, 0.13f);
// Gold, red and blue are used both on the crates' labels and in the windows' texts, so change them
// with both in mind.
const Color kMoney(1.0f, 0.82f, 0.1f);
const Color kHazard(0.85f, 0.08f, 0.06f);
const Color kPart(0.15f, 0.45f, 0.95f);
const Color kTarp(0.22f, 0.4f, 0.2f);
const Color kPanel(0.06f, 0.07f, 0.1f, 0.92f);
const Color kAccent(1.0f, 0.62f, 0.1f);

// Each call makes a new material, so recolouring one part later leaves the others alone.
std::shared_ptr<Material> paint(const std::string& name, const Color& c)
{
    auto m = std::make_shared<Material>(name);
    m->setColor(c);
    return m;
}

// The position is that of the box's centre, relative to the parent. Parts get no collider; the
// builders put a single one on the root instead.
GameObject* part(Transform* parent, const std::string& name, const Vector3& size, const Vector3& at, const Color& c)
{
    GameObject* o = GameObject::create(name, parent);
    o->transform()->setLocalPosition(at);
    o->addComponent<MeshFilter>()->mesh = PrimitiveMeshes::cube(size);
    o->addComponent<MeshRenderer>(paint(name, c));
    return o;
}

// A wooden crate of side s standing on its base: planks round its middle and its edges, a solid box to tap and
// bump into, and the three label sets the stash code switches.
void crate(GameObject& root, CrateSize size, float s)
{
    Transform* t = root.transform();
    // The root's origin is on the ground, so the body is raised by half its side.
    part(t, "Body", {s, s, s}, {0, s * 0.5f, 0}, kWood);
    for (float y : {0.08f, 0.5f, 0.92f})
        part(t, "Plank", {s * 1.04f, s * 0.1f, s * 1.04f}, {0, s * y, 0}, kPlank);
    // The collider matches the body only; the planks stick out 2% of s beyond it on each side.
    root.addComponent<BoxCollider>()->setSize({s, s, s});
    root.getComponent<BoxCollider>()->setCenter({0, s * 0.5f, 0});

    auto* stash = root.addComponent<StashCrate>();
    stash->Size = size;
    GameObject* regular = GameObject::create("Regular", t);
    // The plate is 0.04 thick and centred 0.02 above the body, so it lies exactly on the top.
    part(regular->transform(), "MoneyTop", {s * 0.8f, 0.04f, s * 0.8f}, {0, s + 0.02f, 0}, kMoney);
    GameObject* explosive = GameObject::create("Explosive", t);
    for (float side : {-1.0f, 1.0f}) {
        part(explosive->transform(), "Board", {s * 0.8f, s * 0.5f, 0.04f}, {0, s * 0.55f, side * (s * 0.5f + 0.03f)},
             kHazard);
        // The stripe's outer face is at half of s plus 0.06 and the board's at half of s plus
        // 0.05, so the stripe stands 1 cm proud and is not swallowed by the board.
        part(explosive->transform(), "Stripe", {s * 0.8f, s * 0.08f, 0.05f}, {0, s * 0.55f, side * (s * 0.5f + 0.035f)},
             Color(0.05f, 0.05f, 0.05f));
    }
    part(explosive->transform(), "HazardTop", {s * 0.8f, 0.04f, s * 0.8f}, {0, s + 0.02f, 0}, kHazard);
    GameObject* missing = GameObject::create("MissingParts", t);
    // Sits 1 cm higher than the money and hazard plates, so its top face does not coincide with
    // theirs if they show together.
    part(missing->transform(), "PartTag", {s * 0.8f, 0.04f, s * 0.8f}, {0, s + 0.03f, 0}, kPart);
    // A new crate starts with its regular labels showing and the other two sets off.
    explosive->setActive(false);
    missing->setActive(false);
    stash->RegularLabels = regular;
    stash->LockboxLabels = explosive;
    stash->MissingPartsLabels = missing;
}

// The blast of a lockbox that ran out: a burst of fire flying up and out.
void explosion(GameObject& root)
{
    root.transform()->setRotation(Quaternion::euler(-90, 0, 0));
    auto* fire = root.addComponent<ParticleSystem>();
    // Creating the object does not start the fire; whoever spawns it has to play it.
    fire->playOnAwake = false;
    fire->startColor = Color(1.0f, 0.55f, 0.1f);
    fire->startSpeed = 9.0f;
    fire->startSize = 0.7f;
    fire->startLifetime = 0.8f;
    fire->coneAngle = 80.0f;
    // At 400 particles a second, each living 0.8 s, the fire levels off at about 320 particles if
    // it runs that long.
    fire->rateOverTime = 400.0f;
}

// A field-find car waiting under a tarp: a car-sized hump with the wheels showing below.
void tarpedCar(GameObject& root)
{
    Transform* t = root.transform();
    // The tarp spans heights 0.3 to 1.4 and the wheels 0 to 0.6, so the lower half of each wheel
    // shows.
    part(t, "Tarp", {2.0f, 1.1f, 4.6f}, {0, 0.85f, 0}, kTarp);
    part(t, "Roof", {1.6f, 0.45f, 2.2f}, {0, 1.6f, -0.2f}, kTarp);
    for (float x : {-0.85f, 0.85f})
        for (float z : {-1.45f, 1.45f})
            part(t, "Wheel", {0.3f, 0.6f, 0.6f}, {x, 0.3f, z}, Color(0.08f, 0.08f, 0.08f));
    auto* box = root.addComponent<BoxCollider>();
    box->setSize({2.0f, 1.8f, 4.6f});
    box->setCenter({0, 0.9f, 0});
    // A car gets no label sets, so code that switches labels must allow for crates without them.
    root.addComponent<StashCrate>()->Size = CrateSize::Vehicle;
}

// The plan of the map's crates: beside the trail loop, alternately left and right of it, in metres on the plan. The
// start straight, where the sprint runs between its fences, and the way back to the pad have none.
struct Placed
{
    // The plan's y is the world's z; the height comes from the terrain in build().
    Vector2 at;
    CrateSize size;
    // 0 for an ordinary crate, otherwise the car's number from 1 to 5.
    int fieldFind;
};

std::vector<Placed> plan()
{
    const std::vector<Vector2>& trail = FreeRoamScene::trail();
    std::vector<Placed> placed;
    // The fixed seed gives the same layout on every run. Draws are taken in order, so adding or
    // removing a trail point also shifts the offsets of the crates after it.
    Random draws(4242);
    const CrateSize sizes[] = {CrateSize::Small, CrateSize::Medium, CrateSize::Large};
    int n = 0;
    // Leaves out the first and last segments: a trail of 10 points uses i from 1 to 7, giving 14
    // crates. Writing i + 2 rather than size() - 2 avoids unsigned wrap-around on a very short
    // trail.
    for (size_t i = 1; i + 2 < trail.size(); ++i) {
        const Vector2 a = trail[i], b = trail[i + 1];
        const Vector2 along = (b - a).normalized();
        // The direction of travel turned a quarter, with unit length, so the factor below is a
        // distance in metres from the trail's line.
        const Vector2 across{-along.y, along.x};
        for (float f : {0.3f, 0.7f}) {
            const float side = (n % 2 == 0) ? 1.0f : -1.0f;
            // Sizes cycle by threes while sides alternate by twos, so both sides get all three: n
            // = 0 is a small crate on the positive side, n = 3 a small one on the other.
            placed.push_back({a + (b - a) * f + across * (side * draws.range(6.5f, 8.5f)), sizes[n % 3], 0});
            ++n;
        }
    }
    // The field-find cars stand on clearings off the loop, one per car.
    const Vector2 cars[] = {{260, 520}, {560, 520}, {720, 760}, {860, 560}, {400, 700}};
    for (int id = 1; id <= 5; ++id)
        placed.push_back({cars[id - 1], CrateSize::Vehicle, id});
    return placed;
}

RectTransform* node(const std::string& name, Transform* parent, Vector2 anchor, Vector2 at, Vector2 size)
{
    auto* r = GameObject::create(name, parent)->addComponent<RectTransform>();
    // Anchor and pivot are the same point, so the offset runs from that point of the parent to the
    // same point of the node. The timer, anchored top centre at -96, has its top edge 96 below the
    // parent's top.
    r->setAnchors(anchor, anchor);
    r->setPivot(anchor);
    r->setSizeDelta(size);
    r->setAnchoredPosition(at);
    return r;
}

Text* label(Transform* parent, const std::string& name, const std::string& text, int size, const Color& c,
            Vector2 at = {0, 0}, Vector2 box = {0, 0})
{
    RectTransform* r = node(name, parent, {0.5f, 0.5f}, at, box);
    // Without a box the label stretches over its whole parent, which is how button captions and
    // the timer's text are centred.
    if (box.x == 0) {
        r->setAnchors({0, 0}, {1, 1});
        r->setSizeDelta({0, 0});
    }
    auto* t = r->gameObject()->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->font = "DejaVuSans-Bold";
    t->color = c;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

RectTransform* window(const std::string& name, Transform* parent, Vector2 size, const std::string& title)
{
    RectTransform* r = node(name, parent, {0.5f, 0.5f}, {0, 20}, size);
    r->gameObject()->addComponent<Image>()->color = kPanel;
    // For a window 300 high the title lands at 114 above the centre.
    label(r->transform(), "Title", title, 26, kAccent, {0, size.y * 0.5f - 36}, {size.x - 40, 44});
    return r;
}

Button* button(const std::string& name, Transform* parent, Vector2 at, const std::string& caption,
               StashManager& manager)
{
    RectTransform* r = node(name, parent, {0.5f, 0.5f}, at, {200, 58});
    r->gameObject()->addComponent<Image>()->color = kAccent;
    label(r->transform(), "Label", caption, 24, Color(0.08f, 0.06f, 0.03f));
    auto* b = r->gameObject()->addComponent<Button>();
    // The method is bound by its name as a string, so the compiler will not notice if it is
    // renamed.
    b->bindCall(manager, "CloseStashMessage");
    return b;
}

void panels(StashManager& manager)
{
    GameObject* root = DrivingHud::createCanvas("Stashes", 20);
    Transform* ui = root->transform();

    // The title is empty because two headings, one for crates and one for lockboxes, share its
    // place at 114; the manager gets both to switch between.
    RectTransform* found = window("StashMessage", ui, {520, 300}, "");
    Transform* f = found->transform();
    manager.StashCrateLabel =
        label(f, "StashCrateTitle", "STASH CRATE!", 28, kAccent, {0, 114}, {480, 44})->gameObject();
    manager.LockboxLabel = label(f, "LockboxTitle", "LOCKBOX OPENED!", 28, kHazard, {0, 114}, {480, 44})->gameObject();
    // Groups the money and gold texts under one object, so they can be shown or hidden together;
    // the missing part's texts are grouped likewise in the same area.
    GameObject* money = GameObject::create("MoneyAndGold", f);
    money->addComponent<RectTransform>();
    manager.MoneyAmount = label(money->transform(), "Money", "$0", 34, Color(0.4f, 1.0f, 0.4f), {0, 40}, {460, 50});
    manager.GoldAmount = label(money->transform(), "Gold", "0", 30, kMoney, {0, -10}, {460, 44});
    label(money->transform(), "GoldCaption", "gold", 18, kMoney, {110, -10}, {120, 44});
    manager.FoundStashMoneyAndGold = money;
    GameObject* missing = GameObject::create("MissingPart", f);
    missing->addComponent<RectTransform>();
    label(missing->transform(), "Caption", "You found a missing part:", 20, Color(0.8f, 0.85f, 0.9f), {0, 56},
          {460, 34});
    manager.MissingPartFoundText = label(missing->transform(), "Part", "", 26, kPart, {0, 0}, {460, 90});
    manager.FoundStashMissingPart = missing;
    button("Close", f, {0, -106}, "OK", manager);
    manager.StashMessage = found->gameObject();

    RectTransform* announce = window("LockboxEnabledMessage", ui, {560, 260}, "LOCKBOX!");
    label(announce->transform(), "Text",
          "A lockbox has appeared! Follow the red arrow\nand open it before it explodes!", 20, Color(1, 1, 1), {0, 10},
          {520, 110});
    button("Ok", announce->transform(), {0, -86}, "GO!", manager);
    announce->gameObject()->setActive(false);
    manager.LockboxEnabledMessage = announce->gameObject();

    RectTransform* timer = node("LockboxTimer", ui, {0.5f, 1.0f}, {0, -96}, {260, 48});
    timer->gameObject()->addComponent<Image>()->color = Color(0.5f, 0.03f, 0.02f, 0.85f);
    manager.LockboxTimeLeft = label(timer->transform(), "TimeLeft", "", 26, Color(1, 1, 1));
    timer->gameObject()->setActive(false);
    manager.LockboxTimer = timer->gameObject();
    // Comes last, once the manager's pointers above are set.
    root->setActive(true);
}

const char* templateOf(CrateSize size)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new size here.
    switch (size) {
    case CrateSize::Small:
        return StashCrates::SmallTemplate;
    case CrateSize::Medium:
        return StashCrates::MediumTemplate;
    case CrateSize::Large:
        return StashCrates::LargeTemplate;
    case CrateSize::Vehicle:
        break;
    }
    return StashCrates::VehicleTemplate;
}

} // namespace

namespace StashCrates {

void add()
{
    Content::registerTemplate(SmallTemplate, [](GameObject& root) { crate(root, CrateSize::Small, 0.8f); });
    Content::registerTemplate(MediumTemplate, [](GameObject& root) { crate(root, CrateSize::Medium, 1.1f); });
    Content::registerTemplate(LargeTemplate, [](GameObject& root) { crate(root, CrateSize::Large, 1.4f); });
    Content::registerTemplate(VehicleTemplate, tarpedCar);
    // This name belongs to StashCrate, not to this namespace as the other four do.
    Content::registerTemplate(StashCrate::ExplosionTemplate, explosion);
}

void build(const TerrainData& terrain)
{
    auto* manager = GameObject::create("StashManager")->addComponent<StashManager>();
    panels(*manager);
    // The crates wait hidden, registered with the manager, until it picks the drive's.
    GameObject* container = GameObject::create("StashCrates");
    // Kept off while the copies are made and set up, so they do not become active halfway through.
    // It is switched on at the end, when each copy is hidden by its own flag and can be shown
    // singly.
    container->setActive(false);
    int n = 0;
    for (const Placed& p : plan()) {
        const GameObject* original = Content::load(templateOf(p.size));
        if (!original)
            continue;
        // The height lookup takes shares of the terrain's size, so on a terrain 1000 m square the
        // car at 260, 520 would be sampled at 0.26, 0.52. Using the same position for the copy
        // assumes the terrain's corner is at the world's origin.
        const float y = terrain.getInterpolatedHeight(p.at.x / terrain.size().x, p.at.y / terrain.size().z);
        // Steps of 37 degrees make neighbours face differently: 0, 37, 74, and the eleventh wraps
        // from 370 to 10.
        const Quaternion turn = Quaternion::euler(0, static_cast<float>((n++ * 37) % 360), 0);
        // Sunk 5 cm so that the base shows less of a gap on sloping ground.
        GameObject* copy =
            GameObject::instantiate(*original, {p.at.x, y - 0.05f, p.at.y}, turn, container->transform());
        if (auto* stash = copy->getComponent<StashCrate>()) {
            // Ordinary crates get 1 as well, the same as the first car, so this number identifies
            // a car only together with the Vehicle size.
            stash->FieldFindID = p.fieldFind > 0 ? p.fieldFind : 1;
            manager->RegisterStashCrate(*stash);
        }
        copy->setActive(false);
    }
    container->setActive(true);
}

// Has the look of an ordinary crate at a fixed 0.9 m, but carries a CustomMapCrate instead of a
// StashCrate and has no label sets to switch. add() does not register it.
void communityCrate(GameObject& root)
{
    Transform* t = root.transform();
    part(t, "Body", {0.9f, 0.9f, 0.9f}, {0, 0.45f, 0}, kWood);
    for (float y : {0.08f, 0.45f, 0.82f})
        part(t, "Plank", {0.94f, 0.09f, 0.94f}, {0, y, 0}, kPlank);
    part(t, "MoneyTop", {0.7f, 0.04f, 0.7f}, {0, 0.92f, 0}, kMoney);
    auto* box = root.addComponent<BoxCollider>();
    box->setSize({0.9f, 0.9f, 0.9f});
    box->setCenter({0, 0.45f, 0});
    root.addComponent<CustomMapCrate>();
}

} // namespace StashCrates
