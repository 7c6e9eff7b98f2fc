#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

#include <vector>

namespace engine {
class Camera;
class Spline;
} // namespace engine

// An authoring tool for laying out a closed race track on a terrain with the mouse: a left click on the ground adds
// a track point, a right click removes the point under the cursor, the track shows at once as a smoothed closed
// road through the points, and holding Return carves the road into the terrain, makes it permanent and begins a new
// track.
class RaceTrackMaker : public engine::Component
{
public:
    static constexpr const char* PathName = "Road Path";
    static constexpr const char* PointName = "Path point";
    static constexpr const char* SplineName = "Track";
    static constexpr float RoadWidth = 10.0f;
    static constexpr float CarveWidth = 10.0f;
    static constexpr float CarveShoulder = 3.0f;
    // A right click takes the first point this close to where it hits.
    static constexpr float PickDistance = 1.5f;

    engine::Ref<engine::GameObject> gameParent;
    std::vector<engine::Ref<engine::GameObject>> pathObjects;
    std::vector<engine::Vector3> path;
    engine::Ref<engine::Spline> m_spline;
    engine::Ref<engine::Camera> m_camera;

    void StartTrack();
    // The ground point under a screen point; the zero vector when the ray hits nothing.
    engine::Vector3 HitPos(float x, float y) const;
    void BuildRoad();
    void HandleInput();

    void onStart() override;
    void onUpdate() override;
};
