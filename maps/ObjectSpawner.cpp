/*
 * Steps through a grid inside the object's box, rolls the density for each cell and puts a
 * randomly turned and scaled copy under this object where the roll succeeds. The start of the
 * scene and the button flags lead to the same spawning code. It doesn't clear what an earlier run
 * made, so repeated spawns add up until the children are deleted.
 */
#include "maps/ObjectSpawner.h"

#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

using namespace engine;

void ObjectSpawner::onStart()
{
    if (spawnInRuntime && spawnOnStart)
        Spawn();
}

void ObjectSpawner::onUpdate()
{
    // Spawning comes before deleting, so when both flags are set in one frame the deletion also
    // takes the active copies just made.
    if (spawn) {
        spawn = false;
        Spawn();
    }
    if (deleteChildren) {
        deleteChildren = false;
        DeleteChildren();
    }
}

int ObjectSpawner::Spawn()
{
    if (objects.empty()) {
        Log::error("The spawner has no objects to spawn");
        return 0;
    }
    // A step of 0 or less would never carry the grid loops to their upper bound.
    if (resolutionPerMeter <= 0.0f) {
        Log::error("The spawner's grid step must be above 0");
        return 0;
    }
    Random& rng = Random::shared();
    const Vector3 centre = transform()->position();
    const Vector3 size = transform()->lossyScale();
    const Vector3 lo = centre - size * 0.5f, hi = centre + size * 0.5f;
    const float g = resolutionPerMeter;
    int made = 0;
    // The upper bounds are exclusive: with a centre of 0, a size of 10 and a step of 2, x takes
    // -5, -3, -1, 1 and 3.
    for (float z = lo.z; z < hi.z; z += g)
        for (float x = lo.x; x < hi.x; x += g)
            for (float y = lo.y; y < hi.y; y += g) {
                const int k = rng.range(0, static_cast<int>(objects.size()));
                if (rng.value() >= density)
                    continue;
                const float dx = rng.range(-g / 2, g / 2), dy = rng.range(-g / 2, g / 2);
                const float hr = rng.range(heightRange.x, heightRange.y);
                const float dz = rng.range(-g / 2, g / 2);
                const float X = x + dx, Y = (y + dy) * hr, Z = z + dz;
                // The jitter reaches half a step either way, so points near a face can leave the
                // box; they are dropped, not moved back inside.
                if (X < lo.x || X > hi.x || Z < lo.z || Z > hi.z || Y < lo.y || Y > hi.y)
                    continue;
                const float rx = rng.range(0.0f, rotationRange.x), ry = rng.range(0.0f, rotationRange.y),
                            rz = rng.range(0.0f, rotationRange.z);
                const GameObject* original = objects[static_cast<std::size_t>(k)].get();
                if (!original)
                    continue;
                GameObject* o = GameObject::instantiate(*original, {X, size.y * 0.5f + Y, Z},
                                                        Quaternion::euler(rx, ry, rz), transform());
                const float s = rng.range(scaleRange.x, scaleRange.y);
                o->transform()->setLocalScale(Vector3::one() * (s * scaleMulti));
                ++made;
            }
    Log::info("Spawned " + std::to_string(made));
    return made;
}

void ObjectSpawner::DeleteChildren()
{
    // Counting down keeps the remaining indices valid while children are removed. Inactive
    // children stay.
    for (int i = transform()->childCount(); i-- > 0;)
        if (GameObject* child = transform()->child(i)->gameObject(); child->activeSelf())
            GameObject::destroyImmediate(child);
}
