#include "content/VehicleBodies.h"

#include "content/BodyPartShapes.h"
#include "content/ShapedMeshes.h"
#include "content/VehicleBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using namespace content::shapes;

namespace content {

namespace {

const Color kGlass{0.07f, 0.09f, 0.12f, 0.45f};
const Color kTrim{0.09f, 0.09f, 0.1f};
const Color kRubber{0.05f, 0.05f, 0.05f};
const Color kChrome{0.72f, 0.73f, 0.76f};
const Color kFrame{0.16f, 0.16f, 0.17f};
const Color kSeat{0.12f, 0.11f, 0.1f};

// The body collider's box in the vehicle's space, where the driver sits on it, and the wheel arches its wheels need.
struct Frame
{
    float front, rear, bottom, top, half, centreZ, driverZ;
    std::vector<Arch> arches;
};

// The wheels' resting centres: a wheel rests a little below its whole travel under its mount. An arch clears its
// tyre by a hand's width.
std::vector<Arch> archesOf(const VehicleSpec& spec)
{
    std::vector<Arch> arches;
    for (const Vector3& mount : spec.mounts) {
        const bool known =
            std::any_of(arches.begin(), arches.end(), [&](const Arch& a) { return std::fabs(a.z - mount.z) < 0.05f; });
        if (!known)
            arches.push_back({mount.z, mount.y - spec.travel - 0.07f, spec.wheelRadius + 0.12f});
    }
    return arches;
}

Frame frameOf(const VehicleSpec& spec)
{
    const Vector3 c = spec.bodyCenter, s = spec.bodySize;
    // The driver's hips sit a little behind the body's middle (the seat is placed the same way).
    return {c.z + s.z * 0.5f, c.z - s.z * 0.5f, c.y - s.y * 0.5f, c.y + s.y * 0.5f, s.x * 0.5f, c.z,
            c.z - 0.1f,       archesOf(spec)};
}

// The lowest the chain's top comes over z (a vertical step counts with its lower end).
float chainHeight(const std::vector<Vector2>& chain, float z)
{
    float lowest = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        const Vector2 a = chain[i], b = chain[i + 1];
        const float lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
        if (z < lo - 1e-4f || z > hi + 1e-4f)
            continue;
        const float y = hi - lo < 1e-4f ? std::min(a.y, b.y) : a.y + (b.y - a.y) * (z - a.x) / (b.x - a.x);
        lowest = std::min(lowest, y);
    }
    return lowest;
}

// Each arch shrunk so that it stays `margin` under the chain's top all across it.
std::vector<Arch> fitArches(std::vector<Arch> arches, const std::vector<Vector2>& chain, float margin)
{
    for (Arch& arch : arches)
        for (int i = 0; i <= 8; ++i) {
            const float dz = arch.radius * (static_cast<float>(i) / 4.0f - 1.0f);
            const float room = chainHeight(chain, arch.z + dz) - margin - arch.centreY;
            const float reach = std::sqrt(std::max(0.0f, arch.radius * arch.radius - dz * dz));
            if (reach > room)
                arch.radius = std::max(0.0f, std::sqrt(room * room + dz * dz));
        }
    return arches;
}

// Builds a body's drawn pieces in the vehicle's space, by material, and hands them to the body object at the end:
// the paint becomes the body collider's own mesh (the one the paint shop, wraps and mud work on), the rest are parts
// of their own under it.
class BodyShop
{
public:
    BodyShop(GameObject& root, const VehicleSpec& spec) : frame(frameOf(spec)), root_(root), spec_(spec) {}
    BodyShop(const BodyShop&) = delete;
    BodyShop& operator=(const BodyShop&) = delete;

    const Frame frame;
    MeshParts paint, glass, trim, rubber, chrome, steel, seats;

    // Hands the pieces to the body object; call once, when every piece is in.
    void finish()
    {
        Transform* body = root_.transform()->find("Body");
        if (!body)
            return;
        if (!paint.empty())
            body->gameObject()->getComponent<MeshFilter>()->mesh =
                MeshParts().add(paint.build("PaintedBody"), -spec_.bodyCenter).build(root_.name() + "Body");
        part(body, "Glass", glass, kGlass, ShaderKind::Transparent);
        part(body, "Trim", trim, kTrim);
        part(body, "Rubber", rubber, kRubber);
        part(body, "Chrome", chrome, kChrome);
        part(body, "Frame", steel, kFrame);
        part(body, "Seats", seats, kSeat);
    }

    // Lips along the arches' edges on both sides, standing `out` proud of the side.
    void archLips(const std::vector<Arch>& arches, float out, MeshParts& into, float thickness = 0.06f)
    {
        for (const Arch& arch : arches) {
            if (arch.radius <= 0.05f)
                continue;
            const float below = std::clamp((frame.bottom - arch.centreY) / (arch.radius + thickness), -1.0f, 1.0f);
            const float from = std::asin(below) * 57.29578f;
            if (from > 80.0f)
                continue;
            const float width = 0.12f + out;
            for (const float side : {-1.0f, 1.0f})
                into.add(archBand(arch.radius, thickness, width, from, 180.0f - from),
                         Vector3(side * (frame.half - 0.12f * 0.5f + out * 0.5f), arch.centreY, arch.z));
        }
    }

private:
    void part(Transform* body, const char* name, const MeshParts& parts, const Color& color,
              ShaderKind shader = ShaderKind::Lit)
    {
        if (parts.empty())
            return;
        GameObject* object = GameObject::create(name, body);
        object->transform()->setLocalPosition(-spec_.bodyCenter);
        object->addComponent<MeshFilter>()->mesh = parts.build(std::string(name) + "Mesh");
        auto material = std::make_shared<Material>(name, shader);
        material->setColor(color);
        object->addComponent<MeshRenderer>(material);
    }

    GameObject& root_;
    const VehicleSpec& spec_;
};

// A flat box through two corners' middle, for trim plates, grilles and bumpers.
void block(MeshParts& into, const Vector3& centre, const Vector3& size, float bevel = 0.02f)
{
    into.add(bevelledBox(size, bevel), centre);
}

// A straight-sided panel of the outline (z, y) across x at `x`, `thickness` thick.
void panel(MeshParts& into, const Outline& outline, float x, float thickness, float bevel = 0.012f)
{
    into.add(extrude(outline, thickness * 0.5f, bevel), Vector3(x, 0.0f, 0.0f));
}

// The front's grille between the headlights and the bumpers at both ends, under the lights' own lamps.
void faceAndBumpers(BodyShop& shop, const VehicleSpec& spec, float grilleTop, bool chromeBumpers)
{
    const Frame& f = shop.frame;
    const float lampY = spec.bodyCenter.y + spec.bodySize.y * 0.2f;
    const float grilleWidth = std::max(0.3f, 1.4f * f.half - 0.36f);
    const float grilleHigh = std::min(grilleTop - 0.04f, lampY + 0.12f) - (lampY - 0.16f);
    if (grilleHigh > 0.08f)
        block(shop.trim, {0.0f, lampY - 0.16f + grilleHigh * 0.5f, f.front + 0.005f}, {grilleWidth, grilleHigh, 0.04f},
              0.015f);
    MeshParts& bumpers = chromeBumpers ? shop.chrome : shop.trim;
    const float bumperY = f.bottom + 0.14f;
    block(bumpers, {0.0f, bumperY, f.front + 0.03f}, {2.0f * f.half + 0.04f, 0.16f, 0.14f}, 0.04f);
    block(bumpers, {0.0f, bumperY, f.rear - 0.03f}, {2.0f * f.half + 0.04f, 0.16f, 0.14f}, 0.04f);
}

// The glass of a cab over the beltline (windscreen, sides and back) with its roof and pillars in paint.
void glasshouse(BodyShop& shop, float side, float belt, float roof, float windscreenFoot, float roofFront,
                float roofRear, float rearFoot, float tumblehome)
{
    const Outline glass = {{windscreenFoot, belt}, {roofFront, roof}, {roofRear, roof}, {rearFoot, belt}};
    shop.glass.add(extrudeTapered(glass, side, side - tumblehome));
    const float roofHalf = side - tumblehome + 0.02f;
    const Outline roofPanel = {{roofFront + 0.04f, roof - 0.01f},
                               {roofFront - 0.02f, roof + 0.06f},
                               {roofRear + 0.03f, roof + 0.06f},
                               {roofRear - 0.03f, roof - 0.01f}};
    shop.paint.add(extrude(roofPanel, roofHalf, 0.02f));
    for (const float s : {-1.0f, 1.0f}) {
        shop.paint.add(tube({s * side, belt, windscreenFoot}, {s * (side - tumblehome), roof, roofFront}, 0.04f, 6));
        shop.paint.add(tube({s * side, belt, rearFoot}, {s * (side - tumblehome), roof, roofRear}, 0.05f, 6));
    }
    // The windscreen's frame along its foot, and the wipers on it.
    shop.trim.add(tube({-side, belt + 0.01f, windscreenFoot}, {side, belt + 0.01f, windscreenFoot}, 0.02f, 6));
    const float rise = (roof - belt) * 0.25f, back = (windscreenFoot - roofFront) * 0.25f;
    for (const float x : {-0.35f, 0.15f})
        shop.trim.add(tube({x * side, belt + 0.02f, windscreenFoot - 0.02f},
                           {x * side + 0.35f * side, belt + 0.02f + rise, windscreenFoot - 0.02f - back}, 0.012f, 4));
}

// The part slots' places on a body with a roof at `roof` from `roofFront` back to `roofBack`.
PartFit fitOf(const Frame& f, const std::vector<Arch>& arches, float noseTop, float roof, float roofFront,
              float roofBack)
{
    PartFit fit;
    fit.front = f.front;
    fit.rear = f.rear;
    fit.half = f.half;
    fit.bumperY = f.bottom + 0.14f;
    fit.noseTop = noseTop;
    fit.belt = f.top;
    fit.sill = f.bottom;
    fit.roofed = true;
    fit.roof = roof;
    fit.roofFront = roofFront;
    fit.roofBack = roofBack;
    fit.arches = arches;
    return fit;
}

} // namespace

void shapeCabBody(GameObject& root, const VehicleSpec& spec, const CabLook& look)
{
    BodyShop shop(root, spec);
    const Frame& f = shop.frame;
    const float belt = f.top, nose = belt - look.noseDrop, roof = belt + look.glassHeight;
    const float windscreenFoot = f.driverZ + look.windscreenFoot, roofFront = f.driverZ + look.roofFront;
    const float cabBack = f.driverZ + look.cabBack;
    const float tailFoot = f.bottom + std::min(0.12f, (belt - f.bottom) * 0.3f);

    // The side outline: bumper face, the nose and hood up to the windscreen, the cab's waist, then the tail.
    std::vector<Vector2> chain = {{f.front, f.bottom + std::min(0.1f, (belt - f.bottom) * 0.25f)},
                                  {f.front, nose - 0.08f},
                                  {f.front - 0.1f, nose},
                                  {windscreenFoot, belt}};
    float rearFoot = cabBack;
    const float floor = belt - look.bedDepth;
    switch (look.tail) {
    case CabLook::Tail::Bed:
        chain.insert(chain.end(), {{cabBack, belt}, {cabBack, floor}, {f.rear, floor}, {f.rear, tailFoot}});
        break;
    case CabLook::Tail::Trunk:
        rearFoot = cabBack - 0.35f;
        chain.insert(chain.end(), {{rearFoot, belt},
                                   {f.rear + 0.12f, belt - look.deckDrop},
                                   {f.rear, belt - look.deckDrop - 0.1f},
                                   {f.rear, tailFoot}});
        break;
    case CabLook::Tail::Fastback:
        rearFoot = f.rear + std::min(0.6f, (cabBack - f.rear) * 0.45f);
        chain.insert(chain.end(), {{rearFoot, belt},
                                   {f.rear + 0.08f, belt - look.deckDrop},
                                   {f.rear, belt - look.deckDrop - 0.1f},
                                   {f.rear, tailFoot}});
        break;
    }
    const std::vector<Arch> arches = fitArches(f.arches, chain, 0.06f);
    shop.paint.add(extrude(sideOutline(chain, f.bottom, arches), f.half, 0.05f));
    shop.archLips(arches, look.flareOut, shop.paint);

    if (look.tail == CabLook::Tail::Bed) {
        // The bed's sides and tailgate stand on its floor, open above; its sides come up to the beltline.
        const float wall = 0.07f;
        const Outline side = {{cabBack, floor}, {cabBack, belt}, {f.rear, belt}, {f.rear, floor}};
        for (const float s : {-1.0f, 1.0f})
            panel(shop.paint, side, s * (f.half - wall * 0.5f), wall);
        const Outline gate = {{f.rear + wall, floor}, {f.rear + wall, belt}, {f.rear, belt}, {f.rear, floor}};
        shop.paint.add(extrude(gate, f.half - wall, 0.012f));
        // The rails' caps in black, and the tailgate's handle.
        for (const float s : {-1.0f, 1.0f})
            block(shop.trim, {s * (f.half - wall * 0.5f), belt + 0.012f, (cabBack + f.rear) * 0.5f},
                  {wall + 0.01f, 0.025f, cabBack - f.rear}, 0.008f);
        block(shop.trim, {0.0f, belt - 0.1f, f.rear - 0.005f}, {0.3f, 0.05f, 0.02f}, 0.008f);
        if (look.bedCage) {
            const float x = f.half - 0.12f, top = roof + 0.05f;
            for (const float s : {-1.0f, 1.0f})
                shop.steel.add(tubes({{s * x, floor, cabBack - 0.1f},
                                      {s * x, top, cabBack - 0.15f},
                                      {s * x, belt + 0.1f, f.rear + 0.4f}},
                                     0.04f, 6));
            shop.steel.add(tube({-x, top, cabBack - 0.15f}, {x, top, cabBack - 0.15f}, 0.04f, 6));
        }
    }
    glasshouse(shop, f.half - 0.04f, belt, roof, windscreenFoot, roofFront, cabBack, rearFoot, look.tumblehome);
    faceAndBumpers(shop, spec, nose, look.tail != CabLook::Tail::Bed);
    // Mirrors on the doors ahead of the driver.
    for (const float s : {-1.0f, 1.0f})
        block(shop.trim, {s * (f.half + 0.09f), belt + 0.14f, windscreenFoot - 0.1f}, {0.08f, 0.14f, 0.1f}, 0.02f);
    shop.finish();
    fitBodyParts(root, fitOf(f, arches, nose, roof + 0.06f, roofFront, cabBack));
}

void shapeCrawlerBody(GameObject& root, const VehicleSpec& spec)
{
    BodyShop shop(root, spec);
    const Frame& f = shop.frame;
    const float belt = f.top, seatLine = belt - 0.12f;
    // A stubby raised nose over the engine, the tub's low sides and a flat tail over the rear axle.
    const float hoodBack = f.driverZ + 0.75f;
    const std::vector<Vector2> chain = {
        {f.front, f.bottom + 0.15f}, {f.front, belt - 0.05f},      {f.front - 0.12f, belt + 0.06f},
        {hoodBack, belt + 0.1f},     {hoodBack - 0.05f, seatLine}, {f.rear + 0.25f, seatLine},
        {f.rear + 0.1f, belt},       {f.rear, belt - 0.05f},       {f.rear, f.bottom + 0.15f}};
    const std::vector<Arch> arches = fitArches(f.arches, chain, 0.04f);
    shop.paint.add(extrude(sideOutline(chain, f.bottom, arches), f.half, 0.04f));
    // The cage: a hoop behind the seats and one at the windscreen, joined over the top and down to the tail.
    const float x = f.half - 0.08f, hoopTop = belt + 0.95f, frontZ = hoodBack - 0.05f, backZ = f.driverZ - 0.45f;
    for (const float z : {frontZ, backZ})
        shop.steel.add(tubes(
            {{-x, seatLine, z}, {-x + 0.08f, hoopTop, z - 0.15f}, {x - 0.08f, hoopTop, z - 0.15f}, {x, seatLine, z}},
            0.035f, 6));
    for (const float s : {-1.0f, 1.0f}) {
        shop.steel.add(
            tube({s * (x - 0.08f), hoopTop, frontZ - 0.15f}, {s * (x - 0.08f), hoopTop, backZ - 0.15f}, 0.035f, 6));
        shop.steel.add(tube({s * (x - 0.08f), hoopTop, backZ - 0.15f}, {s * x, belt, f.rear + 0.15f}, 0.035f, 6));
        // A bash bar along each side under the doors.
        shop.steel.add(tube({s * (f.half + 0.03f), f.bottom + 0.1f, frontZ},
                            {s * (f.half + 0.03f), f.bottom + 0.1f, backZ}, 0.04f, 6));
    }
    shop.archLips(arches, 0.06f, shop.rubber, 0.05f);
    const float lampY = spec.bodyCenter.y + spec.bodySize.y * 0.2f;
    block(shop.trim, {0.0f, lampY, f.front + 0.005f}, {std::max(0.25f, 1.4f * f.half - 0.4f), 0.16f, 0.03f}, 0.01f);
    block(shop.steel, {0.0f, f.bottom + 0.12f, f.front + 0.05f}, {2.0f * f.half * 0.9f, 0.12f, 0.12f}, 0.03f);
    block(shop.seats, {-0.3f * f.half, seatLine + 0.15f, f.driverZ - 0.25f}, {0.45f, 0.5f, 0.12f}, 0.04f);
    block(shop.seats, {0.3f * f.half, seatLine + 0.15f, f.driverZ - 0.25f}, {0.45f, 0.5f, 0.12f}, 0.04f);
    shop.finish();
    fitBodyParts(root, fitOf(f, arches, belt + 0.1f, hoopTop + 0.04f, frontZ - 0.15f, backZ - 0.15f));
}

void shapeHotRodBody(GameObject& root, const VehicleSpec& spec)
{
    BodyShop shop(root, spec);
    const Frame& f = shop.frame;
    const float belt = f.top + 0.25f, roof = belt + 0.5f;
    const float cabFront = f.driverZ + 0.55f, cabBack = f.driverZ - 0.55f;
    // The cab tub with a short turtle deck behind it; the front wheels stand free ahead of the cowl.
    const std::vector<Vector2> cab = {
        {cabFront + 0.1f, f.bottom + 0.05f}, {cabFront + 0.1f, belt - 0.05f}, {cabFront, belt},         {cabBack, belt},
        {f.rear + 0.25f, belt - 0.15f},      {f.rear, f.top - 0.05f},         {f.rear, f.bottom + 0.1f}};
    const std::vector<Arch> rear = fitArches(
        std::vector<Arch>(f.arches.begin() + std::min<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(f.arches.size())),
                          f.arches.end()),
        cab, 0.05f);
    shop.paint.add(extrude(sideOutline(cab, f.bottom, rear), f.half, 0.05f));
    shop.archLips(rear, 0.1f, shop.paint, 0.07f);
    // The narrow bonnet from the cowl to the grille shell, louvred sides in black.
    const float bonnetHalf = std::min(0.38f, f.half * 0.5f), grilleZ = f.front - 0.05f;
    const Outline bonnet = {{grilleZ, f.bottom + 0.1f},
                            {grilleZ, f.top + 0.12f},
                            {cabFront + 0.1f, belt - 0.02f},
                            {cabFront + 0.1f, f.bottom + 0.1f}};
    shop.paint.add(extrudeTapered(bonnet, bonnetHalf, bonnetHalf - 0.05f, 0.04f));
    block(shop.chrome, {0.0f, (f.bottom + f.top + 0.12f) * 0.5f + 0.02f, grilleZ + 0.03f},
          {bonnetHalf * 2.0f + 0.06f, f.top + 0.12f - f.bottom - 0.04f, 0.06f}, 0.03f);
    block(shop.trim, {0.0f, (f.bottom + f.top + 0.12f) * 0.5f + 0.02f, grilleZ + 0.05f},
          {bonnetHalf * 2.0f - 0.06f, f.top + 0.12f - f.bottom - 0.14f, 0.03f}, 0.01f);
    for (const float s : {-1.0f, 1.0f}) {
        for (int i = 0; i < 4; ++i)
            block(shop.trim, {s * (bonnetHalf - 0.02f), f.top - 0.05f, grilleZ - 0.35f - 0.15f * static_cast<float>(i)},
                  {0.02f, 0.08f, 0.1f}, 0.005f);
        // Exhaust headers out of the bonnet's side.
        shop.chrome.add(tubes({{s * bonnetHalf, f.top - 0.1f, cabFront + 0.6f},
                               {s * (bonnetHalf + 0.12f), f.bottom + 0.2f, cabFront + 0.4f},
                               {s * (bonnetHalf + 0.14f), f.bottom + 0.12f, f.rear + 0.3f}},
                              0.035f, 6));
    }
    // A chopped roof over short glass, the windscreen upright.
    glasshouse(shop, f.half - 0.04f, belt, roof, cabFront - 0.02f, cabFront - 0.1f, cabBack + 0.05f, cabBack + 0.05f,
               0.05f);
    fitBodyParts(root, fitOf(f, rear, f.top + 0.12f, roof + 0.06f, cabFront - 0.1f, cabBack + 0.05f));
    block(shop.chrome, {0.0f, f.bottom + 0.14f, f.rear - 0.03f}, {2.0f * f.half, 0.1f, 0.1f}, 0.03f);
    shop.finish();
}

void shapeSideBySideBody(GameObject& root, const VehicleSpec& spec)
{
    BodyShop shop(root, spec);
    const Frame& f = shop.frame;
    const float belt = f.top, seatLine = belt - 0.05f;
    const float hoodBack = f.driverZ + 0.75f, boxFront = f.driverZ - 0.45f;
    // The hood slopes up to the dash, the sides dip low at the seats, the cargo box sits behind them.
    const std::vector<Vector2> chain = {{f.front, f.bottom + 0.1f},
                                        {f.front, belt - 0.12f},
                                        {f.front - 0.15f, belt - 0.02f},
                                        {hoodBack, belt + 0.12f},
                                        {hoodBack - 0.05f, seatLine - 0.15f},
                                        {boxFront, seatLine - 0.15f},
                                        {boxFront, belt + 0.05f},
                                        {f.rear, belt + 0.05f},
                                        {f.rear, f.bottom + 0.1f}};
    const std::vector<Arch> arches = fitArches(f.arches, chain, 0.04f);
    shop.paint.add(extrude(sideOutline(chain, f.bottom, arches), f.half, 0.04f));
    shop.archLips(arches, 0.05f, shop.trim, 0.05f);
    // The cage: front posts from the hood's back, rear posts behind the seats, the roof bars between them.
    const float x = f.half - 0.1f, top = belt + 1.0f;
    const float frontPost = hoodBack - 0.05f, rearPost = boxFront + 0.05f;
    for (const float s : {-1.0f, 1.0f}) {
        shop.steel.add(tubes({{s * x, belt + 0.1f, frontPost},
                              {s * (x - 0.05f), top, frontPost - 0.45f},
                              {s * (x - 0.05f), top, rearPost},
                              {s * x, belt + 0.05f, rearPost}},
                             0.035f, 6));
        // Nets and door bars at the seats.
        shop.steel.add(tube({s * (f.half + 0.02f), seatLine + 0.15f, frontPost},
                            {s * (f.half + 0.02f), seatLine + 0.15f, rearPost}, 0.03f, 6));
    }
    for (const float z : {frontPost - 0.45f, rearPost})
        shop.steel.add(tube({-(x - 0.05f), top, z}, {x - 0.05f, top, z}, 0.035f, 6));
    block(shop.trim, {0.0f, top + 0.03f, (frontPost - 0.45f + rearPost) * 0.5f},
          {2.0f * (x - 0.05f), 0.03f, frontPost - 0.45f - rearPost}, 0.01f);
    for (const float s : {-0.5f, 0.5f}) {
        block(shop.seats, {s * f.half, seatLine - 0.02f, f.driverZ + 0.05f}, {0.5f, 0.12f, 0.5f}, 0.04f);
        block(shop.seats, {s * f.half, seatLine + 0.3f, f.driverZ - 0.25f}, {0.5f, 0.55f, 0.12f}, 0.04f);
    }
    block(shop.trim, {0.0f, f.bottom + 0.14f, f.front + 0.03f}, {2.0f * f.half * 0.8f, 0.12f, 0.1f}, 0.03f);
    const float lampY = spec.bodyCenter.y + spec.bodySize.y * 0.2f;
    block(shop.trim, {0.0f, lampY - 0.08f, f.front + 0.005f}, {0.5f, 0.14f, 0.03f}, 0.01f);
    shop.finish();
    fitBodyParts(root, fitOf(f, arches, belt + 0.12f, top + 0.05f, frontPost - 0.45f, rearPost));
}

void shapeQuadBody(GameObject& root, const VehicleSpec& spec)
{
    BodyShop shop(root, spec);
    const Frame& f = shop.frame;
    // The frame under everything in black; the plastics over the wheels, then the tank and seat between them.
    block(shop.steel, {0.0f, f.bottom + 0.08f, f.centreZ}, {f.half * 1.2f, 0.14f, (f.front - f.rear) * 0.9f}, 0.04f);
    block(shop.steel, {0.0f, (f.bottom + f.top) * 0.5f, f.centreZ}, {f.half, (f.top - f.bottom) * 0.6f, 0.5f}, 0.06f);
    for (const Arch& arch : f.arches) {
        const bool ahead = arch.z > f.centreZ;
        const float radius = spec.wheelRadius + 0.08f;
        // One wide plastic across each wheel pair, curled down over the tyres' outer halves.
        const float reachOut = std::fabs(spec.mounts.front().x) + spec.wheelWidth * 0.6f;
        // The front one leaves the nose free for the headlight pod.
        shop.paint.add(archBand(radius, 0.05f, 2.0f * reachOut, ahead ? 75.0f : 20.0f, ahead ? 170.0f : 150.0f, 6),
                       Vector3(0.0f, arch.centreY, arch.z));
        // The rack on top of it.
        block(shop.steel, {0.0f, arch.centreY + radius + 0.1f, arch.z + (ahead ? 0.05f : -0.05f)},
              {reachOut * 1.2f, 0.03f, 0.35f}, 0.01f);
    }
    const float tankFront = f.centreZ + 0.35f, seatBack = f.rear + 0.3f;
    const Outline tank = {{tankFront + 0.1f, f.top - 0.05f},
                          {tankFront, f.top + 0.12f},
                          {f.centreZ - 0.05f, f.top + 0.16f},
                          {f.centreZ - 0.1f, f.top - 0.05f}};
    shop.paint.add(extrudeTapered(tank, 0.2f, 0.16f, 0.04f));
    const Outline seat = {{f.centreZ - 0.05f, f.top + 0.05f},
                          {f.centreZ - 0.1f, f.top + 0.16f},
                          {seatBack, f.top + 0.14f},
                          {seatBack - 0.05f, f.top + 0.04f}};
    shop.seats.add(extrudeTapered(seat, 0.17f, 0.15f, 0.04f));
    // A headlight pod at the front of the front plastic, and footrests.
    const float lampY = spec.bodyCenter.y + spec.bodySize.y * 0.2f;
    block(shop.trim, {0.0f, lampY, f.front - 0.02f}, {f.half * 1.2f, 0.12f, 0.08f}, 0.03f);
    for (const float s : {-1.0f, 1.0f})
        block(shop.steel, {s * (f.half * 0.75f), f.bottom + 0.12f, f.centreZ - 0.1f}, {0.18f, 0.03f, 0.4f}, 0.01f);
    shop.finish();
}

void shapeBikeBody(GameObject& root, const VehicleSpec& spec, Transform& lean, bool snow)
{
    const Frame f = frameOf(spec);
    {
        BodyShop frame(root, spec);
        // The frame: the spine from the steering head down under the tank to the swingarm pivot, and the engine
        // cradle.
        const float head = f.top + 0.35f;
        frame.paint.add(tubes(
            {{0.0f, head, f.front - 0.05f}, {0.0f, f.top + 0.15f, f.centreZ}, {0.0f, f.top, f.rear + 0.3f}}, 0.04f, 6));
        frame.paint.add(tubes({{0.0f, head - 0.05f, f.front - 0.1f},
                               {0.0f, f.bottom + 0.05f, f.front - 0.25f},
                               {0.0f, f.bottom + 0.02f, f.rear + 0.3f},
                               {0.0f, f.top, f.rear + 0.3f}},
                              0.035f, 6));
        frame.steel.add(bevelledBox({0.24f, 0.3f, 0.36f}, 0.06f), Vector3(0.0f, f.bottom + 0.2f, f.centreZ + 0.05f));
        frame.chrome.add(tubes({{0.08f, f.bottom + 0.22f, f.centreZ + 0.2f},
                                {0.14f, f.bottom + 0.05f, f.centreZ},
                                {0.14f, f.top + 0.1f, f.rear - 0.2f}},
                               0.03f, 6));
        frame.finish();
    }
    // The leaning plastics: tank over the spine, the seat running back, side plates and the fenders.
    const Color plastic = snow ? Color(0.05f, 0.55f, 0.6f) : Color(0.9f, 0.55f, 0.05f);
    MeshParts plastics, seat, dark;
    const float tankTop = f.top + 0.42f;
    const Outline tank = {{f.front - 0.05f, f.top + 0.22f},
                          {f.front - 0.15f, tankTop},
                          {f.centreZ - 0.05f, tankTop - 0.02f},
                          {f.centreZ - 0.15f, f.top + 0.2f}};
    plastics.add(extrudeTapered(tank, 0.15f, 0.11f, 0.04f));
    const Outline saddle = {{f.centreZ - 0.05f, tankTop - 0.05f},
                            {f.centreZ - 0.1f, tankTop + 0.02f},
                            {f.rear + 0.05f, tankTop + 0.02f},
                            {f.rear + 0.1f, tankTop - 0.05f}};
    seat.add(extrudeTapered(saddle, 0.13f, 0.11f, 0.03f));
    const Outline sidePlate = {{f.centreZ - 0.2f, f.top + 0.15f},
                               {f.centreZ - 0.2f, tankTop - 0.04f},
                               {f.rear - 0.15f, tankTop + 0.02f},
                               {f.rear + 0.1f, f.top + 0.1f}};
    for (const float s : {-1.0f, 1.0f})
        plastics.add(extrude(sidePlate, 0.015f, 0.01f), Vector3(s * 0.13f, 0.0f, 0.0f));
    if (snow) {
        // A snow bike's hood wraps the front, the tunnel covers the track behind.
        const Outline hood = {{f.front + 0.15f, f.top + 0.05f},
                              {f.front + 0.05f, f.top + 0.3f},
                              {f.centreZ + 0.15f, tankTop},
                              {f.centreZ + 0.1f, f.top + 0.05f}};
        plastics.add(extrudeTapered(hood, 0.2f, 0.14f, 0.05f));
        const Outline tunnel = {{f.centreZ - 0.1f, f.bottom + 0.1f},
                                {f.centreZ - 0.1f, f.top + 0.12f},
                                {f.rear - 0.3f, f.top + 0.1f},
                                {f.rear - 0.35f, f.bottom + 0.15f}};
        plastics.add(extrude(tunnel, 0.2f, 0.03f));
    } else if (f.arches.size() >= 2) {
        const Arch& front = f.arches.front().z > f.arches.back().z ? f.arches.front() : f.arches.back();
        const Arch& rear = &front == &f.arches.front() ? f.arches.back() : f.arches.front();
        plastics.add(archBand(spec.wheelRadius + 0.05f, 0.03f, 0.16f, 40.0f, 150.0f, 6),
                     Vector3(0.0f, front.centreY + spec.travel * 0.6f, front.z));
        const Outline rearFender = {{f.rear + 0.1f, tankTop - 0.08f},
                                    {f.rear - 0.15f, tankTop - 0.02f},
                                    {rear.z - 0.35f, tankTop - 0.12f},
                                    {rear.z - 0.3f, tankTop - 0.17f},
                                    {f.rear + 0.1f, tankTop - 0.14f}};
        plastics.add(extrude(rearFender, 0.09f, 0.02f));
        // The number plate on the bars.
        const Outline plate = {{f.front + 0.02f, f.top + 0.25f},
                               {f.front + 0.07f, f.top + 0.55f},
                               {f.front + 0.03f, f.top + 0.56f},
                               {f.front - 0.02f, f.top + 0.26f}};
        dark.add(extrude(plate, 0.13f, 0.01f));
    }
    // The plastics keep the bike's own colours; the paint shop dresses the frame.
    const auto addTo = [&](const MeshParts& parts, const char* name, const Color& color) {
        GameObject* object = GameObject::create(name, &lean);
        object->addComponent<MeshFilter>()->mesh = parts.build(std::string(name) + "Mesh");
        auto material = std::make_shared<Material>(name);
        material->setColor(color);
        object->addComponent<MeshRenderer>(material);
    };
    addTo(plastics, "Plastics", plastic);
    addTo(seat, "Seat", kSeat);
    if (!dark.empty())
        addTo(dark, "NumberPlate", Color(0.95f, 0.95f, 0.9f));
}

void shapeTrackedBody(GameObject& root, const VehicleSpec& spec)
{
    BodyShop shop(root, spec);
    const Frame& f = shop.frame;
    // The hull's sloped glacis and tail, the deck flat between them.
    const std::vector<Vector2> hull = {{f.front - 0.15f, f.bottom + 0.05f},
                                       {f.front, f.top - 0.15f},
                                       {f.front - 0.4f, f.top},
                                       {f.rear + 0.3f, f.top},
                                       {f.rear, f.top - 0.25f},
                                       {f.rear + 0.1f, f.bottom + 0.05f}};
    shop.paint.add(extrude(hull, f.half, 0.05f));
    // Fenders over the tracks on both sides, the tracks' full width out.
    const float outer = std::fabs(spec.mounts.front().x) + 0.25f;
    const float fenderY = f.top - 0.22f;
    const Outline fender = {{f.front + 0.05f, fenderY - 0.12f},
                            {f.front - 0.05f, fenderY + 0.03f},
                            {f.rear + 0.05f, fenderY + 0.03f},
                            {f.rear - 0.05f, fenderY - 0.12f}};
    for (const float s : {-1.0f, 1.0f}) {
        shop.paint.add(extrude(fender, (outer - f.half) * 0.5f, 0.02f),
                       Vector3(s * (f.half + outer) * 0.5f, 0.0f, 0.0f));
        // Skirts hanging over the tracks' upper run.
        block(shop.trim, {s * (outer - 0.02f), fenderY - 0.12f, f.centreZ}, {0.03f, 0.22f, f.front - f.rear - 0.5f},
              0.01f);
        // Stowage boxes on the fenders.
        block(shop.paint, {s * (f.half + 0.22f), fenderY + 0.15f, f.rear + 0.7f}, {0.35f, 0.25f, 0.7f}, 0.04f);
    }
    // The cabin on the deck, around the driver, with its glass all round.
    const float belt = f.top + 0.2f, roof = belt + 0.55f;
    const float cabFront = f.driverZ + 0.75f, cabBack = f.driverZ - 0.5f;
    const Outline cabin = {
        {cabFront + 0.1f, f.top - 0.02f}, {cabFront, belt}, {cabBack, belt}, {cabBack, f.top - 0.02f}};
    shop.paint.add(extrude(cabin, f.half - 0.1f, 0.03f));
    const float lampY = spec.bodyCenter.y + spec.bodySize.y * 0.2f;
    block(shop.trim, {0.0f, lampY - 0.05f, f.front + 0.02f}, {0.6f, 0.18f, 0.04f}, 0.01f);
    // The exhaust stack behind the cabin.
    shop.steel.add(
        tube({f.half - 0.25f, f.top, cabBack - 0.15f}, {f.half - 0.25f, roof + 0.2f, cabBack - 0.15f}, 0.06f, 8));
    glasshouse(shop, f.half - 0.1f, belt, roof, cabFront, cabFront - 0.25f, cabBack + 0.05f, cabBack, 0.08f);
    shop.finish();
    fitBodyParts(root, fitOf(f, f.arches, f.top, roof + 0.06f, cabFront - 0.25f, cabBack + 0.05f));
}

} // namespace content
