#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

namespace engine {
class NetStream;
}

// The smoothers of a remote vehicle's pose. Each keeps the last value written or read and gives the next step
// toward it.
class NetPositionControl
{
public:
    engine::Vector3 m_NetworkPosition;

    void SerializeData(engine::NetStream& stream, const engine::Vector3& current);
    // False when the stream holds no position next.
    bool DeserializeData(engine::NetStream& stream);
    // current + (target - current) x clamp(step x 4); the target itself when still beyond 15 m of it.
    engine::Vector3 UpdatePosition(const engine::Vector3& current, float step) const;
    static engine::Vector3 Follow(const engine::Vector3& current, const engine::Vector3& target, float step);
};

class NetRotationControl
{
public:
    engine::Quaternion m_NetworkRotation = engine::Quaternion::identity();

    void SerializeData(engine::NetStream& stream, const engine::Quaternion& current);
    bool DeserializeData(engine::NetStream& stream);
    // Normalised interpolation toward the target by step x 3.
    engine::Quaternion GetRotation(const engine::Quaternion& current, float step) const;
};
