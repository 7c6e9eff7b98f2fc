/*
 * Builds in code the objects and textures a map maker works with, and the asset table that lists
 * them. add() registers a builder function per template path and build() for the table; build()
 * later loads the templates by those same paths, so a name changed in one has to change in the
 * other. Except for the spawn point, prop builders start with propRoot(), which sets up tapping,
 * highlighting and supports, then usually hang pieces on the root with part() and box(). Materials
 * mostly come from paint(), a cache keyed by name. Masks are computed pixel by pixel.
 */
#include "content/LevelEditorResources.h"

#include "content/StashCrates.h"
#include "content/TerrainTextures.h"
#include "maps/LevelEditorResources.h"
#include "maps/PlacementSettings.h"
#include "maps/PlayerRoute.h"
#include "maps/Prop.h"
#include "platform/core/Content.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

using namespace engine;

namespace {

const char* const propsFolder = "LevelEditor/Props/";

// The name alone is the key: colour and shader count only on the first call for a name, and later
// calls get that first material back. A different look therefore needs a different name, and
// changing a returned material changes it for everything that wears it.
std::shared_ptr<Material> paint(const std::string& name, const Color& c, ShaderKind shader = ShaderKind::Lit)
{
    // One material per look, shared by every template that wears it, so a built map batches into few draws.
    static std::map<std::string, std::shared_ptr<Material>> made;
    // Indexing the map adds an empty pointer for a new name, so the null test below means "first
    // use". Being a reference, m also stores the new material in the cache.
    std::shared_ptr<Material>& m = made[name];
    if (!m) {
        m = std::make_shared<Material>(name, shader);
        m->setColor(c);
    }
    return m;
}

// A drawn part under the root: a mesh at a local pose, with a collider of the same shape when asked.
GameObject* part(GameObject& root, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                 const Vector3& at, const Vector3& euler = Vector3::zero(), bool meshCollider = false)
{
    GameObject* o = GameObject::create(name, root.transform());
    o->transform()->setLocalPosition(at);
    o->transform()->setLocalEulerAngles(euler);
    // The mesh is copied, not moved like the material, because the collider below still reads its
    // vertices and triangles.
    o->addComponent<MeshFilter>()->mesh = mesh;
    o->addComponent<MeshRenderer>(std::move(material));
    if (meshCollider)
        o->addComponent<MeshCollider>()->setMesh(mesh->vertices, mesh->triangles);
    return o;
}

GameObject* box(GameObject& root, const char* name, const Vector3& size, const std::shared_ptr<Material>& material,
                const Vector3& at, const Vector3& euler = Vector3::zero())
{
    GameObject* o = part(root, name, PrimitiveMeshes::cube(size), material, at, euler);
    // The collider sits on the drawn part itself, so it follows the same position and turn, and
    // one size serves both.
    o->addComponent<BoxCollider>()->setSize(size);
    return o;
}

// A wedge rising along +z: flat faces, so normals stay sharp.
std::shared_ptr<Mesh> wedge(float width, float length, float height)
{
    auto mesh = std::make_shared<Mesh>();
    // The origin is the middle of the base: the low edge lies at -z and the full height at +z.
    // wedge(4, 6, 1.5) spans x -2..2, z -3..3 and y 0..1.5.
    const float x = width / 2, z = length / 2;
    const Vector3 a(-x, 0, -z), b(x, 0, -z), c(x, 0, z), d(-x, 0, z), e(-x, height, z), f(x, height, z);
    // Each face appends its own corners instead of sharing them, since shared ones would get
    // averaged normals and round off the edges. The four corners split into triangles p q r and p
    // r s. Their order matters: the cross product of q - p and r - p points out of the wedge, and
    // swapping two corners would turn the face inside out.
    auto quad = [&](Vector3 p, Vector3 q, Vector3 r, Vector3 s) {
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        mesh->vertices.insert(mesh->vertices.end(), {p, q, r, s});
        mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    auto tri = [&](Vector3 p, Vector3 q, Vector3 r) {
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        mesh->vertices.insert(mesh->vertices.end(), {p, q, r});
        mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2});
    };
    quad(a, e, f, b); // the slope
    quad(d, c, f, e); // the back
    quad(a, b, c, d); // the bottom
    tri(a, d, e);
    tri(b, f, c);
    // One zero coordinate per vertex keeps the uv list as long as the vertex list; the wedges are
    // plain coloured, so the value is of no account.
    mesh->uv.assign(mesh->vertices.size(), Vector2(0, 0));
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

// The editor's tap target: a trigger box over the whole prop.
void placementBox(Prop& prop, const Vector3& size, const Vector3& centre)
{
    GameObject* o = GameObject::create("PlacementCollider", prop.transform());
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    // The offset goes on the collider and not on the object, which stays at the prop's origin.
    c->setCenter(centre);
    c->setTrigger(true);
    prop.placementCollider = c;
}

// A translucent shell that starts switched off; the prop keeps the pointer so it can be shown
// later. It gets no collider, so it cannot take the tap meant for the placement box.
void highlight(Prop& prop, const Vector3& size, const Vector3& centre)
{
    GameObject* o = part(*prop.gameObject(), "Highlight", PrimitiveMeshes::cube(size),
                         paint("Highlight", Color(1.0f, 0.85f, 0.2f, 0.35f), ShaderKind::Transparent), centre);
    o->setActive(false);
    prop.highlightedObject = o;
}

// Takes the full size of the prop and the height of its middle above the root. The ramp's height
// 1.6 with centre 0.8 gives a box from 0 to 1.6, standing on the ground. The Prop is returned so
// that a builder can add its own settings, such as snap points.
Prop* propRoot(GameObject& root, PropType type, const char* name, const Vector3& size, float centreY)
{
    auto* prop = root.addComponent<Prop>();
    prop->propType = type;
    prop->propName = name;
    placementBox(*prop, size, {0.0f, centreY, 0.0f});
    // Five percent larger, so the shell's faces lie outside the prop's box instead of in the same
    // planes: 4 x 1.6 x 6 becomes 4.2 x 1.68 x 6.3.
    highlight(*prop, size * 1.05f, {0.0f, centreY, 0.0f});
    prop->frontSupport = GameObject::create("FrontSupport", root.transform())->transform();
    // The supports sit at the two ends along z, at the root's own height; for the ramp that is z 3
    // and -3.
    prop->frontSupport->setLocalPosition({0, 0, size.z / 2});
    prop->rearSupport = GameObject::create("RearSupport", root.transform())->transform();
    prop->rearSupport->setLocalPosition({0, 0, -size.z / 2});
    return prop;
}

// An empty child used only for its pose. It moves, turns and scales with the root, so handles and
// corners made this way stay right on a placed prop.
Transform* marker(GameObject& root, const char* name, const Vector3& at, const Vector3& euler = Vector3::zero())
{
    GameObject* o = GameObject::create(name, root.transform());
    o->transform()->setLocalPosition(at);
    o->transform()->setLocalEulerAngles(euler);
    return o->transform();
}

// A lumpy rock: a sphere whose vertices are pushed in and out by noise, the same for a seed.
std::shared_ptr<Mesh> rockMesh(float radius, int seed)
{
    std::shared_ptr<Mesh> mesh = PrimitiveMeshes::sphere(radius, 12);
    for (Vector3& v : mesh->vertices) {
        // Noise is read from the vertex before it moves and depends on position and seed alone, so
        // vertices that share a place move together and the surface does not split. The seed
        // shifts the sampled area, which gives each seed other lumps.
        const float n = math::perlinNoise(v.x * 1.7f + seed, v.z * 1.7f + v.y * 0.9f + seed * 0.37f);
        // Height is flattened to 0.7, then the whole vertex is scaled from the centre: noise 0
        // gives 0.75, 0.5 leaves the size as it is and 1 gives 1.25.
        v = Vector3(v.x, v.y * 0.7f, v.z) * (0.75f + 0.5f * n);
    }
    mesh->recalculateNormals();
    mesh->recalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> logMesh(float radius, float length)
{
    return PrimitiveMeshes::cylinder(radius, length, 12);
}

// ---- props

void ramp(GameObject& root)
{
    Prop* prop = propRoot(root, PropType::Stunt, "Ramp", {4, 1.6f, 6}, 0.8f);
    prop->maxScale = 3;
    // The collider has to be the wedge's own mesh: a box around it would put a wall 1.5 high where
    // the slope begins. Rising 1.5 over 6 makes about 14 degrees.
    part(root, "Ramp", wedge(4, 6, 1.5f), paint("Ramp wood", Color(0.62f, 0.45f, 0.28f)), {0, 0, 0}, {}, true);
}

void logProp(GameObject& root)
{
    propRoot(root, PropType::Crawl, "Log", {0.9f, 0.9f, 6}, 0.45f);
    GameObject* log =
        part(root, "Log", logMesh(0.4f, 6), paint("Bark", Color(0.4f, 0.27f, 0.16f)), {0, 0.4f, 0}, {90, 0, 0});
    // The size is in the log's own frame, before its quarter turn about x: the 6 along y ends up
    // along the prop's z, as the drawn cylinder does.
    log->addComponent<BoxCollider>()->setSize({0.8f, 6, 0.8f});
    auto* settings = root.addComponent<PlacementSettings>();
    settings->randomY = true;
    settings->verticalOffset = -0.1f;
}

void rockProp(GameObject& root, const char* name, float radius, int seed)
{
    // Centred half a radius up, so the box reaches below the root: for radius 0.9 it is a 1.8 cube
    // from -0.45 to 1.35. The mesh itself is centred on the root, with its lower half beneath it.
    propRoot(root, PropType::Crawl, name, Vector3::one() * radius * 2, radius * 0.5f);
    part(root, name, rockMesh(radius, seed), paint("Rock", Color(0.5f, 0.49f, 0.46f)), {0, 0, 0}, {}, true);
    auto* settings = root.addComponent<PlacementSettings>();
    settings->randomY = true;
    settings->HideLowerPartUnderTerrain = true;
    // Scales with the rock, a tenth of the radius below the root: -0.09 for radius 0.9 and -0.18
    // for 1.8.
    settings->cullingPlaneHeight = -radius * 0.1f;
}

void container(GameObject& root)
{
    propRoot(root, PropType::Building, "Container", {2.4f, 2.6f, 6}, 1.3f);
    box(root, "Box", {2.4f, 2.6f, 6}, paint("Container", Color(0.75f, 0.22f, 0.15f)), {0, 1.3f, 0});
    // Five ribs at z -2.4 to 2.4. At 2.5 wide they stand 0.05 out of each side of the 2.4 body,
    // while at 2.5 high they stay hidden under its roof. They have no collider; the box alone is
    // solid.
    for (int i = -2; i <= 2; ++i)
        part(root, "Rib", PrimitiveMeshes::cube({2.5f, 2.5f, 0.08f}), paint("Container rib", Color(0.6f, 0.18f, 0.12f)),
             {0, 1.3f, i * 1.2f});
}

void bridge(GameObject& root)
{
    Prop* prop = propRoot(root, PropType::Bridge, "Bridge", {5, 3, 12}, 1.5f);
    const auto planks = paint("Planks", Color(0.55f, 0.4f, 0.25f));
    box(root, "Deck", {4.5f, 0.3f, 12}, planks, {0, 2.5f, 0});
    for (float x : {-2.1f, 2.1f}) {
        box(root, "Rail", {0.15f, 0.15f, 12}, planks, {x, 3.3f, 0});
        // Posts 3.3 high centred at 1.65 run from the ground to the middle of the rail. Deck,
        // rails and posts are boxes with colliders of their own, which leaves the space under the
        // deck open to drive through.
        for (float z : {-5.5f, 0.0f, 5.5f})
            box(root, "Post", {0.3f, 3.3f, 0.3f}, paint("Posts", Color(0.35f, 0.25f, 0.16f)), {x, 1.65f, z});
    }
    // One joint at each end of the deck, facing away from the bridge: yaw 0 at z 6, yaw 180 at z
    // -6.
    for (float z : {6.0f, -6.0f}) {
        SnapPoint s;
        s.transform = marker(root, "SnapPoint", {0, 2.5f, z}, {0, z > 0 ? 0.0f : 180.0f, 0});
        prop->snapPoints.push_back(s);
    }
    prop->snapRadius = 1.5f;
    prop->snapAngle = prop->snapPosition = true;
}

void barrel(GameObject& root)
{
    propRoot(root, PropType::General, "Barrel", {0.7f, 1, 0.7f}, 0.5f);
    GameObject* b = part(root, "Barrel", PrimitiveMeshes::cylinder(0.3f, 0.95f, 16),
                         paint("Barrel", Color(0.15f, 0.35f, 0.7f)), {0, 0.475f, 0});
    // A square box stands in for the round barrel. Its sides are twice the radius, so it touches
    // the cylinder at the sides and sticks out a little at the corners.
    b->addComponent<BoxCollider>()->setSize({0.6f, 0.95f, 0.6f});
}

void fence(GameObject& root)
{
    propRoot(root, PropType::General, "Fence", {0.3f, 1.3f, 8}, 0.65f);
    const auto wood = paint("Fence wood", Color(0.58f, 0.48f, 0.36f));
    // Five posts two apart, with the 8 long rails ending at the middle of the outer ones.
    for (float z : {-4.0f, -2.0f, 0.0f, 2.0f, 4.0f})
        box(root, "Post", {0.15f, 1.3f, 0.15f}, wood, {0, 0.65f, z});
    for (float y : {0.5f, 1.1f})
        box(root, "Rail", {0.08f, 0.15f, 8}, wood, {0, y, 0});
}

void tyreWall(GameObject& root)
{
    propRoot(root, PropType::Crawl, "Tyre wall", {1, 1.6f, 5}, 0.8f);
    const auto rubber = paint("Tyre", Color(0.08f, 0.08f, 0.09f));
    // Six stacks of three. The step 0.84 is twice the radius, so neighbouring stacks just touch,
    // and the 0.5 step in height equals a tyre's thickness, so the levels rest on each other up to
    // 1.5.
    for (int i = 0; i < 6; ++i)
        for (int level = 0; level < 3; ++level)
            part(root, "Tyre", PrimitiveMeshes::cylinder(0.42f, 0.5f, 14), rubber,
                 {0, 0.25f + level * 0.5f, -2.1f + i * 0.84f});
    // One box for the whole wall instead of eighteen tyre colliders. Its height 1.5 and centre
    // 0.75 match the stacks, so a change to the tyres' size or number has to be carried over here.
    GameObject* solid = GameObject::create("Solid", root.transform());
    solid->transform()->setLocalPosition({0, 0.75f, 0});
    solid->addComponent<BoxCollider>()->setSize({0.84f, 1.5f, 5});
}

// A road piece that bends where it joins the next: four handles at its corners move the deck's ends.
void road(GameObject& root)
{
    Prop* prop = propRoot(root, PropType::Road, "Road", {6, 0.6f, 10}, 0.1f);
    prop->snapRadius = 2.0f;
    prop->snapAngle = true;
    prop->maxHeightIncrement = 0.5f;
    prop->maxSideIncrement = 1.0f;
    prop->maxCorrectingSizeIncrement = 0.3f;
    GameObject* deck = part(root, "Deck", PrimitiveMeshes::plane(6, 10, 10),
                            paint("Gravel road", Color(0.5f, 0.46f, 0.4f)), {0, 0.05f, 0});
    auto* bend = deck->addComponent<BendableMesh>();
    // The rest shape is the mesh the filter holds now, with the deck still flat.
    bend->restMesh = deck->getComponent<MeshFilter>()->mesh;
    for (float z : {5.0f, -5.0f}) {
        SnapPoint s;
        const bool front = z > 0;
        s.transform = marker(root, "SnapPoint", {0, 0.05f, z}, {0, front ? 0.0f : 180.0f, 0});
        // Left and right as the joint faces outward.
        s.leftAffector = marker(root, "LeftAffector", {front ? -3.0f : 3.0f, 0.05f, z});
        // The sides swap at the rear joint because it faces the other way. When the front of one
        // road meets the rear of the next, the first one's left handle, x -3, lies on the other's
        // right handle, also x -3; code that pairs handles across a joint has to cross left with
        // right.
        s.rightAffector = marker(root, "RightAffector", {front ? 3.0f : -3.0f, 0.05f, z});
        bend->affectors.push_back(s.leftAffector);
        bend->affectors.push_back(s.rightAffector);
        prop->snapPoints.push_back(s);
    }
    // Called after the rest mesh and the four handles are set, since it is passed only two
    // distances and takes the rest from the component.
    bend->bindByDistance(1.0f, 5.0f);
    // Gravel scattered on the deck.
    DebrisRect rect;
    // The corners lie 0.5 inside the 6 x 10 deck and 0.25 above its surface.
    rect.FL = marker(root, "DebrisFL", {-2.5f, 0.3f, 4.5f});
    rect.FR = marker(root, "DebrisFR", {2.5f, 0.3f, 4.5f});
    rect.RL = marker(root, "DebrisRL", {-2.5f, 0.3f, -4.5f});
    rect.RR = marker(root, "DebrisRR", {2.5f, 0.3f, -4.5f});
    prop->debrisRects.push_back(rect);
    prop->debrisParent = marker(root, "Debris", {0, 0, 0});
    prop->maxDebrisCount = 6;
    prop->minDebrisScale = 0.3f;
    prop->maxDebrisScale = 0.8f;
    // The load runs while the road is being built, so the gravel template has to be registered by
    // then.
    prop->debrisTemplates = {Ref<GameObject>(Content::load("LevelEditor/Debris/Gravel"))};
}

// The builder and the editor know spawn points by their object's name.
void spawnPoint(GameObject& root)
{
    root.setName("SpawnPoint");
    // Set up by hand and not through propRoot(), so it has no highlight and no supports. Its pad
    // and arrow have no collider, which leaves the trigger box as its only one.
    auto* prop = root.addComponent<SystemProp>();
    prop->propType = PropType::General;
    prop->propName = "Spawn point";
    placementBox(*prop, {3, 2, 5}, {0, 1, 0});
    // Pad and arrow share one parent, so both can be shown or hidden together. The label marker
    // stays outside it, under the root.
    GameObject* visuals = GameObject::create("Visuals", root.transform());
    part(*visuals, "Pad", PrimitiveMeshes::cube({3, 0.1f, 5}),
         paint("Spawn pad", Color(0.2f, 0.8f, 0.3f, 0.6f), ShaderKind::Transparent), {0, 0.05f, 0});
    part(*visuals, "Arrow", wedge(1, 2, 0.5f), paint("Spawn arrow", Color(1, 1, 1)), {0, 0.1f, 1.2f});
    prop->visualElementsParent = visuals;
    prop->text = marker(root, "Label", {0, 2.5f, 0});
}

// ---- trees, cliffs, markers

void pine(GameObject& root)
{
    part(root, "Trunk", PrimitiveMeshes::cylinder(0.25f, 3, 8), paint("Trunk", Color(0.35f, 0.24f, 0.15f)),
         {0, 1.5f, 0});
    const auto needles = paint("Needles", Color(0.13f, 0.33f, 0.16f));
    // Radii 1.9, 1.35 and 0.8, going up. Each tier is 1.8 high but only 1.5 above the last, so
    // they overlap by 0.3 and leave no gap.
    for (int i = 0; i < 3; ++i)
        part(root, "Crown", PrimitiveMeshes::cylinder(1.9f - i * 0.55f, 1.8f, 10), needles, {0, 3.2f + i * 1.5f, 0});
}

void leafy(GameObject& root)
{
    part(root, "Trunk", PrimitiveMeshes::cylinder(0.3f, 3.5f, 8), paint("Trunk", Color(0.35f, 0.24f, 0.15f)),
         {0, 1.75f, 0});
    // The crown reaches down to 2.2, which hides the top of the 3.5 high trunk.
    part(root, "Crown", PrimitiveMeshes::sphere(2.4f, 12), paint("Leaves", Color(0.25f, 0.45f, 0.16f)), {0, 4.6f, 0});
}

void cliff(GameObject& root, int seed)
{
    Random rng(seed);
    const auto stone = paint("Cliff", Color(0.47f, 0.44f, 0.4f));
    // Each boulder takes its own noise seed. A cliff uses four in a row, so the seeds of two
    // cliffs should lie at least four apart, or they share rock noise: 21 uses 21 to 24, 34 uses
    // 34 to 37.
    for (int i = 0; i < 4; ++i) {
        const float r = rng.range(3.0f, 6.0f);
        part(root, "Boulder", rockMesh(r, seed + i), stone,
             {rng.range(-5.0f, 5.0f), rng.range(0.0f, 3.0f), rng.range(-3.0f, 3.0f)}, {0, rng.range(0.0f, 360.0f), 0},
             true);
    }
    auto* settings = root.addComponent<PlacementSettings>();
    settings->alignByNormal = true;
    settings->verticalOffset = -1.0f;
}

void routeMarker(GameObject& root, const Color& colour, bool arch)
{
    root.addComponent<PlayerRouteCheckpoint>();
    // The name must tell the looks apart, because paint() goes by name. Start and checkpoint both
    // have red 0.2 and differ only by "arch" and "post"; start and finish are both arches and
    // differ by red, 0.2 against 0.9. Two arches with equal red would share one colour.
    const auto look = paint(std::string("Route ") + (arch ? "arch " : "post ") + std::to_string(colour.r), colour);
    for (float x : {-4.0f, 4.0f})
        part(root, "Post", PrimitiveMeshes::cylinder(0.2f, 3.5f, 8), look, {x, 1.75f, 0});
    if (arch)
        part(root, "Banner", PrimitiveMeshes::cube({8.4f, 0.8f, 0.2f}), look, {0, 3.6f, 0});
    // The posts and banner have no colliders, so a vehicle can drive through. The tap target is a
    // trigger that fills the gap between the posts from the ground to height 3.
    GameObject* tap = GameObject::create("TapTarget", root.transform());
    tap->transform()->setLocalPosition({0, 1.5f, 0});
    auto* c = tap->addComponent<BoxCollider>();
    c->setSize({8, 3, 1});
    c->setTrigger(true);
    root.getComponent<PlayerRouteCheckpoint>()->checkpointTapTarget = tap;
}

void routeIndicator(GameObject& root)
{
    // The quarter turn about x stands the 2.5 long wedge upright, from 2.75 to 5.25 above the
    // root.
    part(root, "Arrow", wedge(1.5f, 2.5f, 0.8f), paint("Route indicator", Color(1.0f, 0.85f, 0.1f)), {0, 4, 0},
         {90, 0, 0});
}

void mudIndicator(GameObject& root)
{
    // Made directly and not through paint(), so it stays out of the shared cache and can be
    // recoloured without touching another object.
    auto look = std::make_shared<Material>("MudIndicator", ShaderKind::Transparent);
    look->setColor(Color(0.45f, 0.3f, 0.15f, 0.5f));
    part(root, "MudIndicator", PrimitiveMeshes::plane(10, 10), look, {0, 0.2f, 0});
}

// ---- masks

std::shared_ptr<Texture2D> mask(const char* name, int size, const std::function<float(float, float)>& value)
{
    auto t = std::make_shared<Texture2D>(size, size, Color::clear());
    t->name = name;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Centre-relative -1..1; the border itself is 0 so a stamp never leaves a step at its edge.
            const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
            // Shape functions may go outside 0..1; the excess is cut here. The fade towards the
            // edge comes from the function, not from this loop. At size 64 the outermost pixel
            // centres lie at -0.984 and 0.984.
            const float m = std::clamp(value(u, v), 0.0f, 1.0f);
            // The same strength goes into all four channels, so a reader may use whichever it
            // likes, alpha included.
            t->setPixel(x, y, Color(m, m, m, m));
        }
    t->apply();
    return t;
}

// An S-curve, flat at both ends so that shapes begin and end without a crease: 0.25 gives about
// 0.16, 0.5 gives 0.5. Clamping first lets callers pass a steep ramp such as c * 3.
float smooth(float e)
{
    e = std::clamp(e, 0.0f, 1.0f);
    return e * e * (3 - 2 * e);
}

// A dome: 1 in the centre, 0.5 halfway out and 0 from distance 1 on, so the square's corners are
// empty. Within this namespace the name hides the library's one-argument round.
float round(float u, float v)
{
    return smooth(1.0f - std::sqrt(u * u + v * v));
}

std::shared_ptr<Texture2D> pathPattern(const char* name, const std::function<float(float)>& profile)
{
    // One column, bottom half from the band's edge (row 0, always 0) to its centre line, mirrored above.
    constexpr int rows = 32;
    auto t = std::make_shared<Texture2D>(1, rows, Color::clear());
    t->name = name;
    for (int y = 0; y < rows; ++y) {
        // With 32 rows, row 8 gives 0.5, row 16 gives 1, row 24 is 0.5 again and row 31 is 1/16.
        // Unlike in mask(), only alpha carries the shape; the colour stays white.
        const float toCentre = y <= rows / 2 ? y / (rows / 2.0f) : (rows - y) / (rows / 2.0f);
        const float a = y == 0 ? 0.0f : std::clamp(profile(toCentre), 0.0f, 1.0f);
        t->setPixel(0, y, Color(1, 1, 1, a));
    }
    t->apply();
    return t;
}

std::shared_ptr<LevelEditorResources> build()
{
    auto r = std::make_shared<LevelEditorResources>();
    auto load = [](const std::string& path) { return Ref<GameObject>(Content::load(path)); };
    r->routeStartTemplate = load("LevelEditor/Routes/Start");
    r->routeCheckpointTemplate = load("LevelEditor/Routes/Checkpoint");
    r->routeFinishTemplate = load("LevelEditor/Routes/Finish");
    r->routeIndicatorTemplate = load("LevelEditor/Routes/Indicator");
    r->maxTreesCount = 1500;
    r->routeMaterial = paint("Route line", Color(1.0f, 0.8f, 0.1f), ShaderKind::Unlit);
    r->waterMaterial = std::make_shared<Material>("Water", ShaderKind::Water);
    r->waterMaterial->setColor(Color(0.16f, 0.36f, 0.45f, 0.8f));
    r->frozenWaterMaterial = paint("Ice", Color(0.82f, 0.9f, 0.96f));
    // Display names double as the last part of the template path, so each has to be registered
    // under exactly this spelling in add(). The dictionary keeps the order given here.
    for (const char* name : {"Ramp", "Log", "Rock", "Big rock", "Container", "Bridge", "Barrel", "Fence", "Tyre wall",
                             "Road", "Spawn point", "Crate"})
        r->propsDictionary.push_back(load(std::string(propsFolder) + name));
    auto prop = [&](const char* name) { return load(std::string(propsFolder) + name); };
    r->extraObjectsDictionary = {
        {"Rocks", {prop("Rock"), prop("Big rock")}, 6.0f, 40},
        {"Logs", {prop("Log")}, 8.0f, 25},
        {"Junk", {prop("Barrel"), prop("Tyre wall")}, 10.0f, 12},
    };
    r->mudIndicatorTemplate = load("LevelEditor/MudIndicator");
    r->baseCliffsCount = 12;
    r->minHillAngle = 28.0f;
    r->cliffTemplates = {load("LevelEditor/Cliffs/Cliff0"), load("LevelEditor/Cliffs/Cliff1")};
    r->terrainLayers = TerrainTextures::allGrounds();
    r->underwaterTextureID = 3; // sand
    r->rockTextureID = 5;
    r->mudTextureID = 2;
    r->minRockAngle = 32.0f;
    r->maxRockAngle = 48.0f;
    // The square is full out to 0.725 from the centre and gone at 0.975. The ring peaks at
    // distance 0.6 and ends at 0.35 and 0.85. The hill is the dome with up to 0.3 taken off by
    // noise.
    r->stampTextures = {
        mask("Stamp round", 64, round),
        mask("Stamp square", 64,
             [](float u, float v) { return smooth((1.0f - std::max(std::fabs(u), std::fabs(v))) * 4 - 0.1f); }),
        mask("Stamp ring", 64,
             [](float u, float v) { return smooth(1.0f - std::fabs(std::sqrt(u * u + v * v) - 0.6f) * 4); }),
        mask("Stamp hill", 64,
             [](float u, float v) { return round(u, v) * (0.7f + 0.3f * math::perlinNoise(u * 3 + 5, v * 3 + 5)); }),
    };
    // The argument runs from 0 at the edge to 1 on the centre line. "Path flat" is full from a
    // third of the way in, "Path round" follows the S-curve and "Path ridge" rises straight to its
    // crest.
    r->pathPatterns = {
        pathPattern("Path flat", [](float c) { return smooth(c * 3); }),
        pathPattern("Path round", [](float c) { return smooth(c); }),
        pathPattern("Path ridge", [](float c) { return c; }),
    };
    r->terrainGenerationStamps = {
        mask("Generation hills", 128,
             [](float u, float v) { return round(u, v) * (0.5f + 0.5f * math::perlinNoise(u * 4 + 1, v * 4 + 1)); }),
        mask("Generation ridge", 128,
             [](float u, float v) { return smooth(1.0f - std::fabs(u) * 2.5f) * round(u * 0.4f, v); }),
        mask("Generation mountain", 128,
             [](float u, float v) {
                 // The power pulls the middle heights down, 0.5 to about 0.35, for a sharper peak.
                 // round() cannot go below 0, so the power is always defined.
                 return std::pow(round(u, v), 1.5f) * (0.6f + 0.4f * math::perlinNoise(u * 6 + 9, v * 6 + 9));
             }),
    };
    r->mudStampTextures = {
        mask("Mud blot", 64,
             [](float u, float v) {
                 // Noise moves the threshold and so makes the outline ragged: with noise 0 the
                 // blot is solid where round() exceeds about 0.63, with noise 1 already from about
                 // 0.28.
                 return smooth((round(u, v) + 0.35f * math::perlinNoise(u * 5, v * 5) - 0.3f) * 3);
             }),
        mask("Mud round", 64, round),
    };
    for (const char* tree : {"LevelEditor/Trees/Pine", "LevelEditor/Trees/Leafy"}) {
        TreePrototype p;
        p.prefab = load(tree);
        r->treePrototypes.push_back(p);
    }
    return r;
}

} // namespace

namespace LevelEditorContent {

void add()
{
    auto prop = [](const char* name, Content::TemplateBuilder builder) {
        Content::registerTemplate(std::string(propsFolder) + name, std::move(builder));
    };
    prop("Ramp", ramp);
    prop("Log", logProp);
    prop("Rock", [](GameObject& root) { rockProp(root, "Rock", 0.9f, 3); });
    prop("Big rock", [](GameObject& root) { rockProp(root, "Big rock", 1.8f, 7); });
    prop("Container", container);
    prop("Bridge", bridge);
    prop("Barrel", barrel);
    prop("Fence", fence);
    prop("Tyre wall", tyreWall);
    prop("Road", road);
    // Bare scenery: neither a Prop nor a collider, so a stone can be neither picked as a prop nor
    // hit.
    Content::registerTemplate("LevelEditor/Debris/Gravel", [](GameObject& root) {
        part(root, "Stone", rockMesh(0.25f, 11), paint("Rock", Color(0.5f, 0.49f, 0.46f)), {0, 0, 0});
    });
    prop("Spawn point", spawnPoint);
    // propRoot() adds the editor's parts first, then the crate's own builder works on the same
    // root.
    prop("Crate", [](GameObject& root) {
        propRoot(root, PropType::General, "Crate", {0.9f, 0.9f, 0.9f}, 0.45f);
        StashCrates::communityCrate(root);
    });
    Content::registerTemplate("LevelEditor/Trees/Pine", pine);
    Content::registerTemplate("LevelEditor/Trees/Leafy", leafy);
    Content::registerTemplate("LevelEditor/Cliffs/Cliff0", [](GameObject& root) { cliff(root, 21); });
    Content::registerTemplate("LevelEditor/Cliffs/Cliff1", [](GameObject& root) { cliff(root, 34); });
    Content::registerTemplate("LevelEditor/Routes/Start",
                              [](GameObject& root) { routeMarker(root, Color(0.2f, 0.75f, 0.25f), true); });
    Content::registerTemplate("LevelEditor/Routes/Checkpoint",
                              [](GameObject& root) { routeMarker(root, Color(0.2f, 0.45f, 0.9f), false); });
    Content::registerTemplate("LevelEditor/Routes/Finish",
                              [](GameObject& root) { routeMarker(root, Color(0.9f, 0.2f, 0.2f), true); });
    Content::registerTemplate("LevelEditor/Routes/Indicator", routeIndicator);
    Content::registerTemplate("LevelEditor/MudIndicator", mudIndicator);
    // The function is handed over, not called. It loads the templates above, so it must not run
    // before they are registered.
    Content::registerAsset<LevelEditorResources>(LevelEditorResources::assetPath, build);
}

} // namespace LevelEditorContent
