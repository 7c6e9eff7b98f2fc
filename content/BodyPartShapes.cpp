#include "content/BodyPartShapes.h"

#include "platform/core/GameObject.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using namespace engine;
using namespace content::shapes;

namespace content {

namespace {

// The part's object under the body parts, moved to `at` with the shape (built around `at`) as its mesh.
Transform* reshape(GameObject& root, const std::string& path, const Vector3& at, const MeshParts& shape)
{
    Transform* part = root.transform()->find("BodyParts/" + path);
    if (!part)
        return nullptr;
    part->setLocalPosition(at);
    if (auto* filter = part->gameObject()->getComponent<MeshFilter>())
        filter->mesh = shape.build(path);
    return part;
}

void box(MeshParts& into, const Vector3& centre, const Vector3& size, float bevel = 0.02f)
{
    into.add(bevelledBox(size, bevel), centre);
}

void recolour(Transform* part, const Color& colour)
{
    if (part)
        if (auto* renderer = part->gameObject()->getComponent<MeshRenderer>())
            renderer->sharedMaterial()->setColor(colour);
}

// A lit-looking lamp face on a part, a child of its own.
void lampFace(Transform* part, const std::string& name, const MeshParts& faces)
{
    if (!part || faces.empty())
        return;
    GameObject* face = GameObject::create(name, part);
    face->addComponent<MeshFilter>()->mesh = faces.build(name);
    auto material = std::make_shared<Material>(name);
    material->setColor({0.92f, 0.92f, 0.86f});
    face->addComponent<MeshRenderer>(material);
}

} // namespace

void fitBodyParts(GameObject& root, const PartFit& f)
{
    const float width = 2.0f * f.half;
    // A steel plate bumper with wings round the corners and a bull bar standing in front of the grille.
    {
        MeshParts plate;
        box(plate, {0.0f, 0.0f, 0.0f}, {width * 0.9f, 0.22f, 0.2f}, 0.05f);
        for (const float s : {-1.0f, 1.0f})
            plate.add(bevelledBox({0.2f, 0.2f, 0.28f}, 0.04f),
                      Matrix4x4::trs({s * (f.half - 0.02f), 0.0f, -0.08f}, Quaternion::euler(0.0f, s * 30.0f, 0.0f),
                                     Vector3::one()));
        const float barTop = std::max(0.35f, f.noseTop - f.bumperY - 0.05f);
        plate.add(tubes({{-f.half * 0.45f, 0.08f, 0.05f},
                         {-f.half * 0.4f, barTop, 0.02f},
                         {f.half * 0.4f, barTop, 0.02f},
                         {f.half * 0.45f, 0.08f, 0.05f}},
                        0.035f, 8));
        for (const float x : {-0.12f, 0.12f})
            plate.add(tube({x * f.half, 0.08f, 0.06f}, {x * f.half, barTop, 0.03f}, 0.03f, 8));
        reshape(root, "FrontBumper2", {0.0f, f.bumperY + 0.02f, f.front + 0.12f}, plate);
    }
    // A tubular pre-runner bumper: a low hoop round the nose.
    {
        MeshParts hoop;
        hoop.add(tubes({{-f.half - 0.02f, 0.15f, -0.25f},
                        {-f.half + 0.1f, 0.0f, 0.0f},
                        {f.half - 0.1f, 0.0f, 0.0f},
                        {f.half + 0.02f, 0.15f, -0.25f}},
                       0.045f, 8));
        hoop.add(tubes({{-f.half * 0.7f, 0.0f, 0.0f},
                        {-f.half * 0.5f, 0.22f, -0.05f},
                        {f.half * 0.5f, 0.22f, -0.05f},
                        {f.half * 0.7f, 0.0f, 0.0f}},
                       0.035f, 8));
        reshape(root, "FrontBumper3", {0.0f, f.bumperY, f.front + 0.12f}, hoop);
    }
    // The rear's steel plate bumper with a step in the middle and the hitch under it.
    {
        MeshParts plate;
        box(plate, {0.0f, 0.0f, 0.0f}, {width, 0.2f, 0.2f}, 0.05f);
        box(plate, {0.0f, 0.1f, -0.05f}, {0.5f, 0.04f, 0.3f}, 0.01f);
        box(plate, {0.0f, -0.15f, -0.05f}, {0.12f, 0.1f, 0.3f}, 0.02f);
        reshape(root, "RearBumper2", {0.0f, f.bumperY, f.rear - 0.12f}, plate);
    }
    const float roof = f.roofed ? f.roof : f.belt + 0.6f;
    const float roofFront = f.roofed ? f.roofFront : (f.front + f.rear) * 0.5f + 0.3f;
    const float roofBack = f.roofed ? f.roofBack : (f.front + f.rear) * 0.5f - 0.4f;
    // The cage: a hoop behind the cab rising over the roof, two bars down to the tail and a cross bar.
    {
        MeshParts cage;
        const float x = f.half - 0.1f, top = roof + 0.15f - f.belt;
        const float hoopZ = roofBack - 0.12f - (roofBack + f.rear) * 0.5f;
        const float tail = f.rear + 0.3f - (roofBack + f.rear) * 0.5f;
        cage.add(
            tubes({{-x, 0.0f, hoopZ}, {-x + 0.05f, top, hoopZ}, {x - 0.05f, top, hoopZ}, {x, 0.0f, hoopZ}}, 0.045f, 8));
        for (const float s : {-1.0f, 1.0f})
            cage.add(tube({s * (x - 0.05f), top, hoopZ}, {s * x, 0.02f, tail}, 0.04f, 8));
        cage.add(tube({-x, 0.02f, tail}, {x, 0.02f, tail}, 0.04f, 8));
        cage.add(tube({-x + 0.05f, top * 0.6f, hoopZ}, {x - 0.05f, top * 0.6f, hoopZ}, 0.035f, 8));
        reshape(root, "Cage2", {0.0f, f.belt, (roofBack + f.rear) * 0.5f}, cage);
    }
    // The light bar on the roof's front edge: a dark housing with its lamps' faces. The bar's lamps and glow are
    // children placed by the lights, a little ahead of its middle.
    {
        MeshParts housing, faces;
        const float barWidth = width * 0.66f + 0.06f;
        box(housing, {0.0f, 0.0f, 0.0f}, {barWidth, 0.12f, 0.12f}, 0.03f);
        for (const float s : {-1.0f, 1.0f})
            box(housing, {s * barWidth * 0.4f, -0.08f, -0.02f}, {0.05f, 0.1f, 0.06f}, 0.01f);
        box(faces, {0.0f, 0.0f, 0.062f}, {barWidth - 0.05f, 0.08f, 0.01f}, 0.0f);
        Transform* bar = reshape(root, "RoofLights2", {0.0f, roof + 0.14f, roofFront - 0.1f}, housing);
        recolour(bar, {0.08f, 0.08f, 0.09f});
        lampFace(bar, "LightBarFace", faces);
    }
    // Running boards under the doors, between the arches, on short hangers.
    {
        float from = f.front, to = f.rear;
        for (const Arch& arch : f.arches) {
            if (arch.z > (f.front + f.rear) * 0.5f)
                from = std::min(from, arch.z - arch.radius - 0.05f);
            else
                to = std::max(to, arch.z + arch.radius + 0.05f);
        }
        if (from <= to) {
            from = (f.front + f.rear) * 0.5f + 0.6f;
            to = (f.front + f.rear) * 0.5f - 0.6f;
        }
        for (const float s : {-1.0f, 1.0f}) {
            MeshParts board;
            box(board, {0.0f, 0.0f, 0.0f}, {0.22f, 0.05f, from - to}, 0.015f);
            for (const float z : {-0.35f, 0.35f})
                box(board, {-s * 0.08f, 0.06f, z * (from - to)}, {0.04f, 0.1f, 0.04f}, 0.0f);
            reshape(root, std::string("RunningBoard2/") + (s < 0 ? "Left" : "Right"),
                    {s * (f.half + 0.1f), f.sill - 0.06f, (from + to) * 0.5f}, board);
        }
    }
    // The snorkel: up the right side from the front fender, along the windscreen pillar, its head facing forward.
    {
        MeshParts pipe;
        const float x = 0.0f, foot = f.noseTop - 0.15f - f.belt, head = roof + 0.12f - f.belt;
        const float ahead = roofFront + 0.15f;
        pipe.add(tubes({{x, foot, ahead + 0.35f}, {x, 0.0f, ahead + 0.3f}, {x, head, ahead}}, 0.055f, 8));
        box(pipe, {x, head + 0.04f, ahead + 0.06f}, {0.14f, 0.12f, 0.2f}, 0.04f);
        reshape(root, "SnorkelPipe", {f.half + 0.07f, f.belt, 0.0f}, pipe);
    }
    // Extra lamps on the nose: four round lamps in pods.
    {
        MeshParts pods, faces;
        for (int i = 0; i < 4; ++i) {
            const float x = (static_cast<float>(i) - 1.5f) * f.half * 0.36f;
            pods.add(tube({x, 0.0f, -0.03f}, {x, 0.0f, 0.05f}, 0.085f, 12));
            faces.add(tube({x, 0.0f, 0.05f}, {x, 0.0f, 0.06f}, 0.07f, 12));
        }
        Transform* lamps = reshape(root, "HeadlightsWhite", {0.0f, f.noseTop + 0.09f, f.front + 0.02f}, pods);
        recolour(lamps, {0.1f, 0.1f, 0.11f});
        lampFace(lamps, "LampFaces", faces);
    }
    // Fender flares over every arch, in black.
    for (const float s : {-1.0f, 1.0f}) {
        MeshParts flares;
        for (const Arch& arch : f.arches) {
            if (arch.radius <= 0.1f)
                continue;
            const float below = std::clamp((f.sill - arch.centreY) / (arch.radius + 0.08f), -1.0f, 1.0f);
            const float from = std::asin(below) * 57.29578f;
            flares.add(archBand(arch.radius + 0.02f, 0.08f, 0.16f, from, 180.0f - from, 8),
                       Vector3(0.0f, arch.centreY, arch.z));
        }
        reshape(root, std::string("MudGuard1/") + (s < 0 ? "Left" : "Right"), {s * (f.half + 0.06f), 0.0f, 0.0f},
                flares);
    }
    // The gun rack across the back window: two bars on hooks.
    {
        MeshParts rack;
        for (const float y : {0.0f, 0.18f})
            rack.add(tube({-f.half * 0.55f, y, 0.0f}, {f.half * 0.55f, y, 0.0f}, 0.02f, 6));
        for (const float x : {-0.45f, 0.45f})
            box(rack, {x * f.half, 0.09f, 0.02f}, {0.04f, 0.26f, 0.04f}, 0.0f);
        reshape(root, "GunRack", {0.0f, f.belt + 0.15f, roofBack - 0.08f}, rack);
    }
    // The roof mount the cage hides, and the winch on the front bumper's middle.
    {
        MeshParts mount;
        box(mount, {0.0f, 0.0f, 0.0f}, {width * 0.5f, 0.04f, 0.2f}, 0.01f);
        for (const float s : {-1.0f, 1.0f})
            box(mount, {s * width * 0.24f, -0.03f, 0.0f}, {0.04f, 0.05f, 0.24f}, 0.0f);
        reshape(root, "RoofMount", {0.0f, roof + 0.06f, roofFront - 0.1f}, mount);
        MeshParts winch;
        winch.add(tube({-0.2f, 0.0f, 0.0f}, {0.2f, 0.0f, 0.0f}, 0.08f, 12));
        box(winch, {0.0f, -0.02f, 0.0f}, {0.5f, 0.08f, 0.18f}, 0.02f);
        box(winch, {0.0f, 0.02f, 0.1f}, {0.18f, 0.1f, 0.04f}, 0.01f);
        reshape(root, "Winch", {0.0f, f.bumperY + 0.18f, f.front + 0.2f}, winch);
    }
}

} // namespace content
