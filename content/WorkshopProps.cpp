#include "content/WorkshopProps.h"

#include "content/ShapedMeshes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PrimitiveMeshes.h"

#include <cmath>
#include <vector>

#include <memory>

using namespace engine;
using content::shapes::MeshParts;

namespace content::workshop {

namespace {

void box(MeshParts& into, const Vector3& centre, const Vector3& size, float bevel = 0.0f)
{
    into.add(bevel > 0.0f ? shapes::bevelledBox(size, bevel) : PrimitiveMeshes::cube(size), centre);
}

// A tyre lying flat or standing, as a thick ring of tubes.
void tyre(MeshParts& into, const Vector3& centre, float radius, float width, bool lying)
{
    const int sides = 12;
    std::vector<Vector3> ring;
    for (int i = 0; i <= sides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / sides;
        const Vector3 around =
            lying ? Vector3(std::cos(a), 0.0f, std::sin(a)) : Vector3(0.0f, std::cos(a), std::sin(a));
        ring.push_back(centre + around * (radius - width * 0.5f));
    }
    into.add(shapes::tubes(ring, width * 0.5f, 8));
}

// The room's inner faces: the back wall at z = 8.5, the side walls at x = -9.5 and 9.5, the floor at y = 0.
constexpr float BackWall = 8.5f;
constexpr float SideWall = 9.5f;

void floorMarkings()
{
    MeshParts yellow, white;
    // The bay round the show place, with hatched corners.
    const float x0 = -3.1f, x1 = 3.1f, z0 = -3.1f, z1 = 5.1f, line = 0.12f, y = 0.025f;
    box(yellow, {x0, y, (z0 + z1) * 0.5f}, {line, 0.01f, z1 - z0});
    box(yellow, {x1, y, (z0 + z1) * 0.5f}, {line, 0.01f, z1 - z0});
    box(yellow, {0.0f, y, z0}, {x1 - x0, 0.01f, line});
    box(yellow, {0.0f, y, z1}, {x1 - x0, 0.01f, line});
    for (int i = 0; i < 4; ++i)
        for (const float x : {x0 + 0.5f, x1 - 0.5f})
            box(yellow, {x, y, z0 + 0.35f + 0.3f * static_cast<float>(i)}, {0.7f, 0.01f, 0.08f});
    // The four parking places along the back wall, split by white lines.
    for (const float x : {-8.9f, -5.25f, -1.75f, 1.75f, 5.25f, 8.9f})
        box(white, {x, y, (3.6f + BackWall) * 0.5f}, {0.1f, 0.01f, BackWall - 3.6f});
    // The lane along the front of the parking places, dashed.
    for (float x = -9.0f; x < 9.0f; x += 1.2f)
        box(yellow, {x + 0.35f, y, 3.3f}, {0.7f, 0.01f, 0.1f});
    prop("Floor Markings", yellow, Color(0.92f, 0.72f, 0.1f), 0.3f);
    prop("Parking Lines", white, Color(0.85f, 0.85f, 0.82f), 0.3f);
}

void walls()
{
    MeshParts band, steel, hazard, black;
    // A darker band along the foot of every wall, where tyres and trolleys knock.
    box(band, {0.0f, 0.7f, BackWall - 0.02f}, {2.0f * SideWall, 1.4f, 0.04f});
    for (const float x : {-SideWall + 0.02f, SideWall - 0.02f})
        box(band, {x, 0.7f, -2.0f}, {0.04f, 1.4f, 2.0f * BackWall + 4.0f});
    // Steel columns in the walls.
    for (const float x : {-SideWall + 0.2f, 2.0f, 5.6f, SideWall - 0.2f})
        box(steel, {x, 5.0f, BackWall - 0.2f}, {0.4f, 10.0f, 0.4f}, 0.02f);
    for (const float z : {-4.0f, 1.5f})
        for (const float x : {-SideWall + 0.2f, SideWall - 0.2f})
            box(steel, {x, 5.0f, z}, {0.4f, 10.0f, 0.4f}, 0.02f);
    // A steel beam under the roof along the back wall.
    box(steel, {0.0f, 7.6f, BackWall - 0.25f}, {2.0f * SideWall, 0.5f, 0.5f}, 0.02f);

    // The roller door: slats across its face, the roller's housing above, guide rails each side and a warning
    // band of yellow and black along its rails' feet.
    const float doorX = -3.0f, doorWidth = 8.0f, doorTop = 6.0f, face = BackWall - 0.12f;
    for (float y = 0.25f; y < doorTop; y += 0.3f)
        box(steel, {doorX, y, face - 0.03f}, {doorWidth - 0.1f, 0.05f, 0.04f});
    box(steel, {doorX, doorTop + 0.4f, face - 0.35f}, {doorWidth + 0.6f, 0.8f, 0.7f}, 0.08f);
    for (const float side : {-1.0f, 1.0f}) {
        const float x = doorX + side * (doorWidth * 0.5f + 0.1f);
        box(steel, {x, doorTop * 0.5f, face - 0.1f}, {0.2f, doorTop, 0.25f}, 0.02f);
        for (int i = 0; i < 6; ++i)
            box(i % 2 == 0 ? hazard : black, {x, 0.15f + 0.3f * static_cast<float>(i), face - 0.24f},
                {0.22f, 0.3f, 0.02f});
    }
    box(black, {doorX, 0.04f, face - 0.06f}, {doorWidth, 0.08f, 0.08f});
    box(black, {doorX + 2.5f, 1.0f, face - 0.08f}, {0.4f, 0.08f, 0.06f}, 0.02f);
    prop("Wall Band", band, Color(0.3f, 0.31f, 0.33f));
    prop("Steel Work", steel, Color(0.34f, 0.38f, 0.44f), 0.4f);
    prop("Warning Stripes", hazard, Color(0.95f, 0.75f, 0.08f));
    prop("Door Rubber", black, Color(0.06f, 0.06f, 0.06f));
}

void toolCorner()
{
    // The tool board over the bench, with spanners, hammers and screwdrivers on it.
    MeshParts board, tools, handles, chest, drawers, wood;
    box(board, {3.9f, 2.3f, BackWall - 0.03f}, {2.6f, 1.6f, 0.04f}, 0.01f);
    for (int i = 0; i < 8; ++i) {
        const float length = 0.22f + 0.03f * static_cast<float>(i);
        box(tools, {2.9f + 0.13f * static_cast<float>(i), 2.75f - length * 0.5f, BackWall - 0.07f},
            {0.04f, length, 0.02f});
    }
    for (int i = 0; i < 3; ++i) {
        const float x = 4.2f + 0.35f * static_cast<float>(i);
        box(handles, {x, 2.2f, BackWall - 0.08f}, {0.05f, 0.4f, 0.04f}, 0.01f);
        box(tools, {x, 2.44f, BackWall - 0.08f}, {0.18f, 0.08f, 0.06f}, 0.01f);
    }
    for (int i = 0; i < 4; ++i) {
        const float x = 3.0f + 0.18f * static_cast<float>(i);
        box(handles, {x, 1.85f, BackWall - 0.08f}, {0.05f, 0.14f, 0.05f}, 0.01f);
        box(tools, {x, 1.7f, BackWall - 0.08f}, {0.015f, 0.18f, 0.015f});
    }
    // The bench's steel legs, a vice and a toolbox on its top.
    for (const float x : {4.15f, 7.85f})
        for (const float z : {7.0f, 8.0f})
            box(tools, {x, 0.45f, z}, {0.08f, 0.9f, 0.08f});
    box(tools, {4.6f, 1.1f, 7.2f}, {0.3f, 0.2f, 0.2f}, 0.02f);
    box(chest, {6.9f, 1.12f, 7.6f}, {0.7f, 0.25f, 0.3f}, 0.03f);
    box(wood, {6.0f, 1.01f, 7.5f}, {4.05f, 0.04f, 1.25f}, 0.01f);
    // The red roll cabinet against the right wall, its drawers lined in black with bright handles.
    const Vector3 cabinet{SideWall - 0.4f, 0.6f, 5.2f};
    box(chest, cabinet, {0.65f, 1.1f, 1.3f}, 0.03f);
    for (int i = 0; i < 5; ++i) {
        const float y = 0.2f + 0.19f * static_cast<float>(i);
        box(drawers, {cabinet.x - 0.33f, y, cabinet.z}, {0.02f, 0.02f, 1.22f});
        box(tools, {cabinet.x - 0.35f, y + 0.09f, cabinet.z}, {0.03f, 0.03f, 0.4f}, 0.01f);
    }
    for (const float z : {-0.5f, 0.5f})
        tyre(drawers, {cabinet.x, 0.06f, cabinet.z + z}, 0.06f, 0.05f, false);
    prop("Tool Board", board, Color(0.62f, 0.5f, 0.34f));
    prop("Tools", tools, Color(0.7f, 0.72f, 0.75f), 0.7f);
    prop("Tool Handles", handles, Color(0.75f, 0.12f, 0.08f));
    prop("Tool Chest", chest, Color(0.72f, 0.08f, 0.06f), 0.6f);
    prop("Drawer Lines", drawers, Color(0.05f, 0.05f, 0.05f));
    prop("Bench Top", wood, Color(0.5f, 0.33f, 0.17f));
}

void storeCorner()
{
    MeshParts rack, tyres, cartons, drums, drumTops;
    // A shelf rack along the left wall with spare tyres and boxes.
    const float x = -SideWall + 0.5f, z0 = -2.0f, z1 = 1.0f;
    for (const float z : {z0, z1})
        for (const float dx : {-0.4f, 0.4f})
            box(rack, {x + dx, 1.5f, z}, {0.06f, 3.0f, 0.06f});
    for (const float y : {0.3f, 1.3f, 2.3f})
        box(rack, {x, y, (z0 + z1) * 0.5f}, {0.9f, 0.05f, z1 - z0 + 0.1f});
    for (int i = 0; i < 3; ++i)
        tyre(tyres, {x, 0.65f, z0 + 0.55f + 0.95f * static_cast<float>(i)}, 0.38f, 0.22f, false);
    for (int i = 0; i < 4; ++i)
        box(cartons, {x + 0.05f * static_cast<float>(i % 2), 1.52f, z0 + 0.35f + 0.7f * static_cast<float>(i)},
            {0.5f, 0.4f, 0.5f}, 0.01f);
    box(cartons, {x, 2.5f, z0 + 1.2f}, {0.55f, 0.35f, 0.9f}, 0.01f);
    // The stack of tyres in the back corner and two oil drums by the door.
    for (int i = 0; i < 4; ++i)
        tyre(tyres, {-7.0f, 0.13f + 0.26f * static_cast<float>(i), 7.0f}, 0.55f, 0.26f, true);
    for (const Vector3& at : {Vector3(-8.6f, 0.0f, 7.7f), Vector3(-7.75f, 0.0f, 7.95f)}) {
        drums.add(shapes::tube(at, at + Vector3(0.0f, 0.9f, 0.0f), 0.29f, 14));
        tyre(drumTops, at + Vector3(0.0f, 0.3f, 0.0f), 0.3f, 0.03f, true);
        tyre(drumTops, at + Vector3(0.0f, 0.6f, 0.0f), 0.3f, 0.03f, true);
    }
    prop("Shelf Rack", rack, Color(0.2f, 0.35f, 0.6f), 0.4f);
    prop("Spare Tyres", tyres, Color(0.06f, 0.06f, 0.06f));
    prop("Cartons", cartons, Color(0.6f, 0.46f, 0.28f));
    prop("Oil Drums", drums, Color(0.12f, 0.3f, 0.62f), 0.5f);
    prop("Drum Hoops", drumTops, Color(0.1f, 0.22f, 0.5f), 0.5f);
}

void lampsAndWindows()
{
    MeshParts housings, faces, windows, frames;
    // Caged lamps along the walls, and strip lights under the roof over the bay.
    for (const float x : {-6.5f, 3.0f, 7.5f}) {
        box(housings, {x, 5.2f, BackWall - 0.12f}, {0.9f, 0.22f, 0.24f}, 0.03f);
        box(faces, {x, 5.08f, BackWall - 0.15f}, {0.8f, 0.03f, 0.16f});
    }
    for (const float z : {-3.0f, 3.0f})
        for (const float x : {-SideWall + 0.12f, SideWall - 0.12f}) {
            box(housings, {x, 5.2f, z}, {0.24f, 0.22f, 0.9f}, 0.03f);
            box(faces, {x + (x < 0.0f ? 0.03f : -0.03f), 5.08f, z}, {0.16f, 0.03f, 0.8f});
        }
    for (const float x : {-4.0f, 4.0f}) {
        box(housings, {x, 7.55f, 2.0f}, {0.3f, 0.1f, 3.0f}, 0.02f);
        box(faces, {x, 7.49f, 2.0f}, {0.2f, 0.03f, 2.9f});
    }
    // High windows in the side walls, daylight through them.
    for (const float z : {-5.5f, -1.25f, 3.0f})
        for (const float x : {-SideWall + 0.03f, SideWall - 0.03f}) {
            box(windows, {x, 6.6f, z}, {0.02f, 1.0f, 2.4f});
            box(frames, {x + (x < 0.0f ? 0.03f : -0.03f), 6.6f, z}, {0.04f, 0.06f, 2.5f});
            box(frames, {x + (x < 0.0f ? 0.03f : -0.03f), 6.6f, z}, {0.04f, 1.05f, 0.06f});
        }
    prop("Lamp Housings", housings, Color(0.2f, 0.2f, 0.22f));
    glow("Lamp Faces", faces, Color(1.0f, 0.96f, 0.85f));
    glow("Windows", windows, Color(0.72f, 0.84f, 0.95f));
    prop("Window Frames", frames, Color(0.22f, 0.24f, 0.26f));
}

GameObject* placed(const std::string& name, const MeshParts& parts, std::shared_ptr<Material> material)
{
    GameObject* object = GameObject::create(name);
    object->addComponent<MeshFilter>()->mesh = parts.build(name);
    object->addComponent<MeshRenderer>(std::move(material));
    return object;
}

} // namespace

GameObject* prop(const std::string& name, const MeshParts& parts, const Color& colour, float gloss)
{
    auto material = std::make_shared<Material>(name);
    material->setColor(colour);
    material->setFloat(MaterialProperty::Glossiness, gloss);
    return placed(name, parts, std::move(material));
}

GameObject* glow(const std::string& name, const MeshParts& parts, const Color& colour)
{
    auto material = std::make_shared<Material>(name, ShaderKind::Unlit);
    material->setColor(colour);
    GameObject* object = placed(name, parts, std::move(material));
    object->getComponent<MeshRenderer>()->castShadows = false;
    return object;
}

void dressTestRoom(const Vector3& c)
{
    MeshParts band, steel, boards, marks, housings, faces, hazard, black;
    // The room's inner faces: the side walls 9.5 m either side of the lane, the back wall 24.5 m behind the vehicle.
    for (const float side : {-1.0f, 1.0f}) {
        const float x = c.x + side * 9.48f;
        box(band, {x, 0.7f, c.z}, {0.04f, 1.4f, 80.0f});
        for (float z = -24.0f; z <= 40.0f; z += 8.0f) {
            box(steel, {c.x + side * 9.3f, 4.0f, c.z + z}, {0.4f, 8.0f, 0.4f}, 0.02f);
            box(housings, {c.x + side * 9.35f, 5.6f, c.z + z + 4.0f}, {0.24f, 0.2f, 0.9f}, 0.03f);
            box(faces, {c.x + side * 9.32f, 5.49f, c.z + z + 4.0f}, {0.16f, 0.03f, 0.8f});
        }
        // Boards every five metres along the lane, white with a black mark.
        for (int i = 1; i <= 6; ++i) {
            const float z = c.z + 5.0f * static_cast<float>(i);
            box(boards, {c.x + side * 3.4f, 0.45f, z}, {0.06f, 0.5f, 0.4f}, 0.01f);
            box(marks, {c.x + side * 3.36f, 0.45f, z}, {0.02f, 0.12f, 0.3f});
        }
    }
    box(band, {c.x, 0.7f, c.z - 24.48f}, {19.0f, 1.4f, 0.04f});
    box(steel, {c.x, 7.4f, c.z - 24.3f}, {19.0f, 0.4f, 0.4f}, 0.02f);
    for (const float z : {-6.0f, 6.0f}) {
        box(housings, {c.x, 6.6f, c.z + z}, {0.4f, 0.12f, 3.0f}, 0.02f);
        box(faces, {c.x, 6.53f, c.z + z}, {0.3f, 0.03f, 2.9f});
    }
    // The stop bar across the lane's far end, striped yellow and black.
    for (int i = 0; i < 12; ++i)
        box(i % 2 == 0 ? hazard : black, {c.x - 2.75f + 0.5f * static_cast<float>(i), 0.2f, c.z + 36.0f},
            {0.5f, 0.4f, 0.3f});
    prop("Test Room Band", band, Color(0.2f, 0.22f, 0.26f));
    prop("Test Room Steel", steel, Color(0.38f, 0.42f, 0.48f), 0.4f);
    prop("Distance Boards", boards, Color(0.9f, 0.9f, 0.88f));
    prop("Distance Marks", marks, Color(0.06f, 0.06f, 0.06f));
    prop("Test Room Lamps", housings, Color(0.2f, 0.2f, 0.22f));
    glow("Test Room Lamp Faces", faces, Color(1.0f, 0.96f, 0.85f));
    prop("Stop Bar Yellow", hazard, Color(0.95f, 0.75f, 0.08f));
    prop("Stop Bar Black", black, Color(0.06f, 0.06f, 0.06f));
}

void dressGarage()
{
    floorMarkings();
    walls();
    toolCorner();
    storeCorner();
    lampsAndWindows();
}

} // namespace content::workshop
