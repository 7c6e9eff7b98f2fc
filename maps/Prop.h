#pragma once

#include "core/MapRecords.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Vector3.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Collider;
class Mesh;
class MeshRenderer;
class PhysicsMaterial;
} // namespace engine

enum class PropType
{
    Road = 0,
    Bridge = 1,
    Crawl = 2,
    Stunt = 3,
    Building = 4,
    General = 5
};

// One joint of a prop: where it meets another prop, and the mesh handles bent there.
struct SnapPoint
{
    engine::Ref<engine::Transform> transform;
    engine::Ref<engine::Transform> leftAffector;
    engine::Ref<engine::Transform> rightAffector;
    engine::Vector3 leftAffectorDefPos;
    engine::Vector3 rightAffectorDefPos;
    bool busy = false;

    bool hasBothAffectors() const { return leftAffector && rightAffector; }
    void ResetAffectors();
};

// A quadrilateral on a prop that debris falls inside.
struct DebrisRect
{
    engine::Ref<engine::Transform> FL;
    engine::Ref<engine::Transform> FR;
    engine::Ref<engine::Transform> RL;
    engine::Ref<engine::Transform> RR;

    // Two draws from the map's generator.
    engine::Vector3 GetRandomPos() const;
};

// A mesh whose vertices follow a prop's affectors, the way a skinned road piece bends at its joints. Each vertex
// follows the affectors by fixed weights; moving an affector and calling refresh() re-poses the mesh shown by the
// object's mesh filter.
class BendableMesh : public engine::Component
{
public:
    std::shared_ptr<engine::Mesh> restMesh;
    std::vector<engine::Ref<engine::Transform>> affectors;
    // Per vertex, per affector, in affector order.
    std::vector<float> weights;

    // Weights from each vertex's distance to each affector's rest position: full within `inner`, none past `outer`.
    void bindByDistance(float inner, float outer);
    // Re-poses the shown mesh from the affectors' moves since binding.
    void refresh();
    // The current pose as a new static mesh.
    std::shared_ptr<engine::Mesh> bakeMesh() const;

private:
    std::vector<engine::Vector3> restAffectorPositions_;
};

// A placeable object of a community map: snaps to props of its type, bends its joints, scatters debris from a seed,
// writes its line of the map text and is baked into static geometry for play.
class Prop : public engine::Component
{
public:
    int propID = 0;
    PropType propType = PropType::General;
    std::string propName;
    float circleDrawerSizeMultiplier = 1.0f;
    engine::Ref<engine::Collider> placementCollider;
    engine::Ref<engine::GameObject> highlightedObject;
    std::vector<SnapPoint> snapPoints;
    float snapRadius = 1.0f;
    bool snapAngle = false;
    bool snapPosition = false;
    float Xangle = 0.0f;
    float Yangle = 0.0f;
    float maxHeightIncrement = 0.0f;
    float maxSideIncrement = 0.0f;
    float maxCorrectingSizeIncrement = 0.0f;
    engine::Ref<engine::Transform> frontSupport;
    engine::Ref<engine::Transform> rearSupport;
    float minScale = 1.0f;
    float maxScale = 5.0f;
    float defaultScale = 1.0f;
    float minLift = 0.0f;
    float maxLift = 5.0f;
    float currentLift = 0.0f;
    engine::Ref<engine::GameObject> extra0;
    engine::Ref<engine::GameObject> extra1;
    std::string extra0Name;
    std::string extra1Name;
    bool extra0Enabled = false;
    bool extra1Enabled = false;
    std::vector<engine::Ref<engine::GameObject>> debrisTemplates;
    std::vector<DebrisRect> debrisRects;
    engine::Ref<engine::Transform> debrisParent;
    float minDebrisScale = 0.2f;
    float maxDebrisScale = 1.0f;
    int maxDebrisCount = 0;
    int debrisSeed = 0;
    int debrisCount = 0;
    std::shared_ptr<engine::PhysicsMaterial> physicMaterial;
    // Snap points of other props joined to this one. Kept as the joint's transform: a point is matched by it.
    std::vector<SnapPoint> attachedSnapPoints;
    std::vector<float> offsets;
    bool initialized = false;
    std::vector<engine::Ref<engine::GameObject>> preBakedMeshes;

    virtual void onFirstFrame();
    virtual void onFrame() {}
    void onStart() override { onFirstFrame(); }
    void onUpdate() override { onFrame(); }
    void onDestroy() override;

    void Initialize();
    std::string Serialize() const;
    // Sets the prop from its line; false (one log line, nothing changed) when the line does not read.
    bool Deserialize(std::string_view line, const MapIdLimits& limits);
    PropRecord record() const;
    void apply(const PropRecord& record);
    bool DoSnapping();
    void ResetSnapping();
    void OnPropDetached(Prop* otherProp);
    int snappedPointsCount() const;
    SnapPoint* ClosestFreeSnapPoint(const engine::Vector3& position);
    int GetSuitableSnapPointID(const SnapPoint& otherSnapPoint) const;
    void ToggleExtra0(bool on);
    void ToggleExtra1(bool on);
    void Highlight(bool on);
    void ebableHL() { Highlight(true); }
    void disableHL() { Highlight(false); }
    void PlaceDebris(int seed, int count);
    void PreBakeProp();
    void CancelPreBake();
    void BakeProp();

private:
    void refreshBends();
    void dropDebris(bool destroyMissed);
    SnapPoint* findOwn(const engine::Transform* t);
};

// A system prop (a spawn point): a label that keeps facing the camera and editor-only visuals.
class SystemProp : public Prop
{
public:
    engine::Ref<engine::Transform> text;
    engine::Ref<engine::GameObject> visualElementsParent;
    engine::Ref<engine::Camera> mainCamera;

    void onFirstFrame() override;
    void onFrame() override;
    void RemoveEditorGizmos();
};
