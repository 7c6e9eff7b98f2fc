/*
 * Smooths a remote pose between samples: writing or reading a value makes it the kept target, and
 * the update calls return a pose part of the way toward it. The caller applies the result, as no
 * transform is touched here.
 */
#include "multiplayer/NetPositionControl.h"

#include "platform/net/NetStream.h"

#include <algorithm>

namespace {

constexpr float positionRate = 4.0f;
constexpr float rotationRate = 3.0f;
constexpr float snapDistance = 15.0f;

} // namespace

void NetPositionControl::SerializeData(engine::NetStream& stream, const engine::Vector3& current)
{
    m_NetworkPosition = current;
    stream.sendNext(current);
}

bool NetPositionControl::DeserializeData(engine::NetStream& stream)
{
    const std::optional<engine::Vector3> v = stream.readVector3();
    // A failed read keeps the old target, so the vehicle goes on toward its last known place.
    if (v)
        m_NetworkPosition = *v;
    return v.has_value();
}

engine::Vector3 NetPositionControl::Follow(const engine::Vector3& current, const engine::Vector3& target, float step)
{
    // With a step of 0.02 the fraction is 0.08: a 10 m gap shrinks to 9.2 m, while a 20 m gap is
    // still 18.4 m after the move, so the target is returned.
    const engine::Vector3 next = current + (target - current) * std::clamp(step * positionRate, 0.0f, 1.0f);
    return engine::Vector3::distance(next, target) > snapDistance ? target : next;
}

engine::Vector3 NetPositionControl::UpdatePosition(const engine::Vector3& current, float step) const
{
    return Follow(current, m_NetworkPosition, step);
}

void NetRotationControl::SerializeData(engine::NetStream& stream, const engine::Quaternion& current)
{
    m_NetworkRotation = current;
    stream.sendNext(current);
}

bool NetRotationControl::DeserializeData(engine::NetStream& stream)
{
    const std::optional<engine::Quaternion> q = stream.readQuaternion();
    if (q)
        m_NetworkRotation = *q;
    return q.has_value();
}

engine::Quaternion NetRotationControl::GetRotation(const engine::Quaternion& current, float step) const
{
    return engine::Quaternion::lerp(current, m_NetworkRotation, step * rotationRate);
}
