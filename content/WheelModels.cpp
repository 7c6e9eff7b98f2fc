/*
 * Turns small tables of proportions and colours into wheel templates made from primitive meshes.
 * WheelModels::add goes through the car, quad and bike tables, and each row becomes a builder
 * registered under its kind and row number, so a row's place in its table is part of its name.
 * Rims and tyres are built separately around the same centre with x as the axle, and their
 * proportions have to agree for a rim to show on each tyre of its kind. The tank tracks are one
 * further template, built around a controller that receives references to its parts.
 */
#include "content/WheelModels.h"

#include "platform/core/Color.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "vehicle/suspension/TankTracksController.h"

#include <memory>
#include <string>

using namespace engine;

namespace {

// A factor below 1 darkens and one above 1 lightens; nothing is clamped here. The alpha of the
// given colour is not carried over.
Color shade(const Color& c, float factor)
{
    return {c.r * factor, c.g * factor, c.b * factor};
}

std::shared_ptr<Material> paint(const std::string& name, const Color& color)
{
    auto material = std::make_shared<Material>(name);
    material->setColor(color);
    return material;
}

// Position and turn are local to the parent. The new object is returned for callers that need its
// transform, as the road wheels of the tracks do.
GameObject* part(GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                 std::shared_ptr<Material> material, const Vector3& at = {}, const Quaternion& turn = {})
{
    GameObject* o = GameObject::create(name, parent.transform());
    o->transform()->setLocalPosition(at);
    o->transform()->setLocalRotation(turn);
    o->addComponent<MeshFilter>()->mesh = std::move(mesh);
    o->addComponent<MeshRenderer>(std::move(material));
    return o;
}

// Copies of one piece around the wheel's axle, each at the offset from the centre, merged into one mesh so a wheel
// stays a few draws however many spokes or lugs it has.
std::shared_ptr<Mesh> ring(const std::shared_ptr<Mesh>& piece, int count, const Vector3& offset)
{
    std::vector<CombineInstance> parts;
    for (int i = 0; i < count; ++i) {
        const float angle = 360.0f * static_cast<float>(i) / static_cast<float>(count);
        // The offset and the piece turn by the same angle, so each copy keeps the same side facing
        // outwards. With 16 pieces the step is 22.5 degrees. The entries hold plain pointers, so
        // the piece has to live until combine has run.
        parts.push_back({piece.get(), Matrix4x4::trs(Quaternion::euler(angle, 0.0f, 0.0f) * offset,
                                                     Quaternion::euler(angle, 0.0f, 0.0f), Vector3::one())});
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->combine(parts);
    mesh->recalculateBounds();
    return mesh;
}

// The cylinder stands on y; wheels turn about x.
const Quaternion& onAxle()
{
    // A quarter turn about z lays the cylinder's y axis along x.
    static const Quaternion turn = Quaternion::euler(0.0f, 0.0f, 90.0f);
    return turn;
}

// What tells one rim from another: its colour, how many spokes it has and how far the barrel reaches out.
struct RimLook
{
    Color color;
    int spokes;
    // A fraction of WheelModels::Radius, not a length.
    float barrel;
};

// The factor 1.3 has to stay above the widest tyre with its sidewall. For cars that is 1.25 *
// 1.01, about 1.26 of the standard width. Quad rims come to 0.9 * 1.3 = 1.17 against about 1.16,
// and bike rims to 0.4 * 1.3 = 0.52 against about 0.5, so a wider tyre in a table needs a check
// here.
void buildRim(GameObject& root, const RimLook& look, float tyreWidth)
{
    // The rim's face stands just proud of the widest tyre of its kind, so it shows on every tyre.
    const float width = tyreWidth * 1.3f;
    const float r = WheelModels::Radius * look.barrel;
    auto metal = paint("Rim", look.color);
    part(root, "Barrel", PrimitiveMeshes::cylinder(r, width, 20), metal, {}, onAxle());
    auto dark = paint("RimFace", shade(look.color, 0.55f));
    // The centre is 4% wider than the barrel and the spokes 2%, so the three end faces lie at
    // different depths instead of in one plane.
    part(root, "Centre", PrimitiveMeshes::cylinder(r * 0.3f, width * 1.04f, 12), dark, {}, onAxle());
    // Spokes stand out of both faces so the wheel's turning shows.
    for (int i = 0; i < look.spokes; ++i) {
        const float angle = 360.0f * static_cast<float>(i) / static_cast<float>(look.spokes);
        GameObject* spoke = GameObject::create("Spoke", root.transform());
        // The empty parent turns about the hub and carries the bar with it, so the bar needs just
        // an outward offset. It runs from 0.075 to 0.925 of the barrel's radius and stays inside
        // the rim.
        spoke->transform()->setLocalRotation(Quaternion::euler(angle, 0.0f, 0.0f));
        part(*spoke, "Bar", PrimitiveMeshes::cube({width * 1.02f, r * 0.85f, r * 0.14f}), dark, {0.0f, r * 0.5f, 0.0f});
    }
}

// What tells one tyre from another: its size against the stock one, its rubber and its tread lugs.
struct TireLook
{
    // Radius and width are factors on the standard wheel, not lengths. By the time buildTire sees
    // the width, registerTires has multiplied it by the factor of the kind.
    float radius;
    float width;
    Color rubber;
    int lugs;
    bool whiteLetters;
};

void buildTire(GameObject& root, const TireLook& look)
{
    const float r = WheelModels::Radius * look.radius;
    const float w = WheelModels::Width * look.width;
    auto rubber = paint("Tire", look.rubber);
    part(root, "Tread", PrimitiveMeshes::cylinder(r * 0.97f, w, 28), rubber, {}, onAxle());
    auto lug = paint("TireLug", shade(look.rubber, 0.7f));
    // A lug is 0.06 of the radius high and centred at 0.97, so it spans 0.94 to 1.0: its foot is
    // sunk in the tread and its top is at the tyre's full radius. Tyres with no lugs skip the
    // piece, so no empty mesh is made.
    if (look.lugs > 0)
        part(root, "Lugs",
             ring(PrimitiveMeshes::cube({w * 0.9f, r * 0.06f, r * 0.14f}), look.lugs, {0.0f, r * 0.97f, 0.0f}), lug);
    // The sidewall's inner edge follows the rim size through this bone.
    GameObject* size = GameObject::create("[BONE]Size", root.transform());
    // The flag makes the whole sidewall pale; otherwise it is the rubber's colour, a little
    // lighter.
    const Color wall = look.whiteLetters ? Color(0.85f, 0.85f, 0.8f) : shade(look.rubber, 1.3f);
    // The radius comes from the standard wheel and leaves out the tyre's own factor, so all
    // sidewalls start at one size under the bone. Being 1% wider than the tread, it shows on both
    // sides.
    part(*size, "Sidewall", PrimitiveMeshes::cylinder(WheelModels::Radius * 0.68f, w * 1.01f, 24),
         paint("Sidewall", wall), {}, onAxle());
}

// The table must hold at least count rows. Each builder captures its own copy of the row, so it
// does not depend on the table later. Width is a length here, unlike in registerTires.
void registerRims(const std::string& kind, int count, float width, const RimLook* looks)
{
    for (int i = 0; i < count; ++i) {
        const RimLook look = looks[i];
        Content::registerTemplate("Rims/" + kind + std::to_string(i),
                                  [look, width](GameObject& root) { buildRim(root, look, width); });
    }
}

void registerTires(const std::string& kind, int count, float width, const TireLook* looks)
{
    for (int i = 0; i < count; ++i) {
        TireLook look = looks[i];
        // Folds the kind's factor into the copied row, leaving the table as it was. The widest
        // bike tyre becomes 1.1 * 0.45 = 0.495 of the standard width.
        look.width *= width;
        Content::registerTemplate("Tires/" + kind + std::to_string(i),
                                  [look](GameObject& root) { buildTire(root, look); });
    }
}

// The controller's references are filled while the parts are made, so a part that is renamed keeps
// working but one that is removed must also leave the controller's fields or list.
void addTankTracks()
{
    Content::registerTemplate("TankTracks/TankTracks", [](GameObject& root) {
        auto* tracks = root.addComponent<TankTracksController>();
        tracks->TracksMaterial = paint("Tracks", Color(0.12f, 0.12f, 0.12f));
        tracks->MasterWheel = GameObject::create("MasterWheel", root.transform())->transform();
        tracks->SteeringHelper = GameObject::create("SteeringHelper", root.transform())->transform();
        GameObject* body = GameObject::create("Body", root.transform());
        tracks->Body = body->transform();
        // A tread loop around four road wheels, a little longer than it is high.
        auto tread = std::make_shared<Material>(*tracks->TracksMaterial);
        // The treads share one copy of the controller's material, so a change made to the copy
        // leaves TracksMaterial itself as it is.
        part(*body, "TreadTop", PrimitiveMeshes::cube({0.36f, 0.08f, 1.5f}), tread, {0.0f, 0.58f, 0.0f});
        part(*body, "TreadBottom", PrimitiveMeshes::cube({0.36f, 0.08f, 1.7f}), tread, {0.0f, -0.6f, 0.0f});
        // The lean of 12 degrees moves the slab's top edge about 0.11 inwards and its bottom edge
        // as far outwards, which joins the top run of 1.5 to the longer bottom run of 1.7. The
        // rear slab mirrors it.
        part(*body, "TreadFront", PrimitiveMeshes::cube({0.36f, 1.1f, 0.08f}), tread, {0.0f, 0.0f, 0.85f},
             Quaternion::euler(-12.0f, 0.0f, 0.0f));
        part(*body, "TreadRear", PrimitiveMeshes::cube({0.36f, 1.1f, 0.08f}), tread, {0.0f, 0.0f, -0.85f},
             Quaternion::euler(12.0f, 0.0f, 0.0f));
        auto frame = paint("TrackFrame", Color(0.35f, 0.33f, 0.3f));
        part(*body, "Frame", PrimitiveMeshes::cube({0.2f, 0.5f, 1.4f}), frame);
        auto wheel = paint("RoadWheel", Color(0.55f, 0.52f, 0.45f));
        for (int i = 0; i < 4; ++i) {
            // The wheels stand at z -0.6, -0.2, 0.2 and 0.6. Their lowest point is at -0.54, just
            // above the inner side of the bottom tread at -0.56.
            GameObject* little = part(*body, "RoadWheel", PrimitiveMeshes::cylinder(0.22f, 0.34f, 16), wheel,
                                      {0.0f, -0.32f, -0.6f + 0.4f * static_cast<float>(i)}, onAxle());
            tracks->littleWheels.emplace_back(little->transform());
        }
    });
}

} // namespace

void WheelModels::add()
{
    // Rows are found by number, so reordering them changes which look a number stands for. A count
    // larger than the rows given would leave the rest zeroed, with no colour, spokes or size.
    static const RimLook rims[RimCount] = {
        {{0.75f, 0.75f, 0.78f}, 5, 0.62f}, {{0.15f, 0.15f, 0.16f}, 6, 0.6f}, {{0.85f, 0.7f, 0.2f}, 8, 0.64f},
        {{0.8f, 0.15f, 0.1f}, 5, 0.58f},   {{0.9f, 0.9f, 0.9f}, 10, 0.66f},  {{0.2f, 0.35f, 0.75f}, 4, 0.6f},
        {{0.55f, 0.6f, 0.35f}, 6, 0.62f},  {{0.95f, 0.5f, 0.1f}, 12, 0.64f}, {{0.4f, 0.4f, 0.42f}, 3, 0.56f},
    };
    static const TireLook tires[TireCount] = {
        {1.0f, 1.0f, {0.1f, 0.1f, 0.1f}, 0, false},      {1.02f, 1.1f, {0.12f, 0.11f, 0.1f}, 16, false},
        {1.04f, 1.2f, {0.08f, 0.08f, 0.08f}, 20, true},  {0.98f, 0.95f, {0.14f, 0.14f, 0.15f}, 0, true},
        {1.03f, 1.15f, {0.1f, 0.09f, 0.08f}, 24, false}, {1.0f, 1.05f, {0.16f, 0.13f, 0.1f}, 12, false},
        {1.05f, 1.25f, {0.07f, 0.07f, 0.07f}, 28, true}, {0.97f, 0.9f, {0.12f, 0.12f, 0.12f}, 8, false},
    };
    // Rims take their width as a length and tyres as a factor, because buildTire multiplies by the
    // standard width itself; passing Width to both would apply it twice to the tyres.
    registerRims("Rim", RimCount, Width, rims);
    registerTires("Tire", TireCount, 1.0f, tires);

    static const RimLook atvRims[ATVCount] = {{{0.2f, 0.2f, 0.22f}, 4, 0.6f},
                                              {{0.85f, 0.8f, 0.2f}, 5, 0.62f},
                                              {{0.75f, 0.75f, 0.78f}, 6, 0.58f},
                                              {{0.2f, 0.4f, 0.8f}, 4, 0.6f}};
    static const TireLook atvTires[ATVCount] = {{1.0f, 1.0f, {0.1f, 0.1f, 0.1f}, 14, false},
                                                {1.03f, 1.1f, {0.12f, 0.11f, 0.1f}, 18, false},
                                                {0.98f, 0.95f, {0.09f, 0.09f, 0.09f}, 10, false},
                                                {1.05f, 1.15f, {0.13f, 0.12f, 0.11f}, 22, false}};
    registerRims("ATVRim", ATVCount, Width * 0.9f, atvRims);
    registerTires("ATVTire", ATVCount, 1.0f, atvTires);

    static const RimLook bikeRims[BikeCount] = {
        {{0.8f, 0.8f, 0.82f}, 16, 0.74f}, {{0.15f, 0.15f, 0.15f}, 12, 0.72f}, {{0.9f, 0.6f, 0.1f}, 18, 0.75f}};
    static const TireLook bikeTires[BikeCount] = {{1.0f, 1.0f, {0.1f, 0.1f, 0.1f}, 20, false},
                                                  {1.02f, 1.1f, {0.12f, 0.12f, 0.12f}, 26, false},
                                                  {0.98f, 0.9f, {0.09f, 0.09f, 0.09f}, 14, false}};
    // The rim's 0.4 and the tyre's 0.45 belong together: raising the tyre's factor alone could
    // bury the rim's faces inside the tyre.
    registerRims("BikeRim", BikeCount, Width * 0.4f, bikeRims);
    registerTires("BikeTire", BikeCount, 0.45f, bikeTires);

    addTankTracks();
}
