#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Material;
class Mesh;
class Terrain;
class SplineRoad;
class SplineCarve;

// A road tool's path: nodes joined by curves, each curve a cubic through its two nodes with their tangents. Smooth()
// gives every node the tangent of its neighbours along the curves (a closed loop stays round through its first
// node); UpdateSpline() rebuilds the road extension on the same object.
//
// Design: the nodes are plain data rather than objects, so a tool can drop and rebuild them every frame; the road and
// the carve are components beside the spline that read it, so a spline without them is only a path.
class Spline : public Component
{
public:
    struct Node
    {
        Vector3 position;
        Vector3 tangent;
    };
    struct Curve
    {
        int from = 0;
        int to = 0;
    };

    std::vector<Node> nodes;
    std::vector<Curve> curves;
    // Metres between the points the extensions follow.
    float sampleSpacing = 1.0f;

    // A new object of that name with a spline.
    static Spline* create(const std::string& name);

    int CreateNode(const Vector3& position);
    // Refused (false) for a node the spline does not have.
    bool AddCurve(int from, int to);
    void RemoveAllNodes();
    void Smooth();
    void UpdateSpline();

    SplineRoad* AddRoad(float width);
    SplineCarve* AddCarve(float width, float shoulder);

    Vector3 PointOn(const Curve& curve, float t) const;
    // Points along every curve in order, about sampleSpacing apart, each curve's end shared with the next's start.
    std::vector<Vector3> Samples() const;
};

// The road surface along a spline: a strip `width` wide draped a little above the ground under it.
class SplineRoad : public Component
{
public:
    float width = 10.0f;
    float lift = 0.05f;
    std::shared_ptr<Material> material;

    void Rebuild(const Spline& spline);
    // Makes the road permanent: a new object "Road" with its mesh (and a collider to drive on when asked) that no
    // later change of the spline touches. None when the road has no mesh yet.
    GameObject* Bake(bool withCollider);
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

private:
    std::shared_ptr<Mesh> mesh_;
};

// Carves a spline into the terrains under it: flat across `width` at the spline's height, blending back to the
// ground over `shoulder` on each side.
class SplineCarve : public Component
{
public:
    float width = 10.0f;
    float shoulder = 3.0f;

    // Carves every active terrain; the count of height samples changed.
    int Carve(const Spline& spline) const;
    int Carve(const Spline& spline, Terrain& terrain) const;
};

} // namespace engine
