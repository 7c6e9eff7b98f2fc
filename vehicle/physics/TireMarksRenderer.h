#pragma once

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class Mesh;
} // namespace engine

namespace CustomVP {

// Flat tyre marks of one kind (mud, sand, snow, skids), shared by every wheel: a ring of mark points, each joined
// to the point its wheel laid before by a strip segment of the wheel's width. When the ring is full the oldest
// segments give way to new ones, so a long drive costs the same as a short one.
//
// Each point owns four vertices (its segment's two back corners at the earlier point, two front corners at itself)
// and six fixed indices; a point with no earlier point keeps its four vertices in one spot and draws nothing. Adding
// a point rewrites only its own four vertices, so the mesh streams a few bytes per mark.
class TireMarksRenderer : public engine::Component
{
public:
    // Mark points the ring keeps.
    int maxMarks = 1024;
    // The strip's colour and see-through; a designer's choice per kind.
    std::shared_ptr<engine::Material> material;
    // Metres of strip one texture repeat covers along the track.
    float textureLength = 1.0f;

    // Adds a point lifted 0.02 m along the normal and joins it to point lastIndex (when that is 0 or more) with a
    // segment of this width; returns the index to pass next time. A point closer than 0.1 m to lastIndex adds
    // nothing and gives lastIndex back; one farther than 10 m adds nothing and gives -1, so the next starts a new
    // strip. A renderer that is not active gives -1.
    int AddMark(const engine::Vector3& pos, const engine::Vector3& normal, float width, int lastIndex);

    const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }
    // Segments drawn now (points joined to an earlier one).
    int segmentCount() const;

    TireMarksRenderer() = default;
    // A copy (a template instantiated) starts with no marks and builds its own mesh.
    TireMarksRenderer(const TireMarksRenderer& other);

    void onCreate() override;

private:
    struct MarkPoint
    {
        engine::Vector3 position;
        engine::Vector3 right;
        float halfWidth = 0.0f;
        // Metres of strip behind this point, for the texture.
        float distance = 0.0f;
        bool hasRight = false;
        bool joined = false;
        bool used = false;
    };

    std::vector<MarkPoint> points_;
    int next_ = 0;
    bool hasBounds_ = false;
    std::shared_ptr<engine::Mesh> mesh_;

    void build();
    void writeSegment(int slot, const MarkPoint* from, const MarkPoint& to);
};

} // namespace CustomVP
