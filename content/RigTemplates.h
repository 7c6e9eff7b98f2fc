#pragma once

#include <string_view>

namespace engine {
class GameObject;
}

class Suspension;
struct RigSpec;
struct VehicleSpec;

// Builds one rig family's bones, meshes and wheel physics onto the rig object of a vehicle.
using RigBuilder = Suspension& (*)(engine::GameObject& object, const VehicleSpec& spec, const RigSpec& rig);

// The builder of the rig with this object name; null for rigs drawn by the plain rig.
RigBuilder rigBuilderFor(std::string_view name);

// The rig templates "Suspensions/" + name, each built on a stock pick-up's mounts.
struct RigTemplates
{
    static void add();
};
