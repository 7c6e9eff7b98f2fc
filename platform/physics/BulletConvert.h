#pragma once

#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <cmath>
#include <string>
#include <string_view>

namespace engine {

inline btVector3 toBullet(const Vector3& v)
{
    return {v.x, v.y, v.z};
}
inline btQuaternion toBullet(const Quaternion& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 fromBullet(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline Quaternion fromBullet(const btQuaternion& q)
{
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform toBullet(const Vector3& position, const Quaternion& rotation)
{
    return btTransform(toBullet(rotation), toBullet(position));
}

inline bool isFinite(float f)
{
    return std::isfinite(f);
}
inline bool isFinite(const Vector3& v)
{
    return v.isFinite();
}
inline bool isFinite(const Quaternion& q)
{
    return q.isFinite();
}

// Bad numbers must never reach Bullet: one NaN spreads through a whole island and the solver never recovers.
// Callers refuse the whole call, with one error line naming it.
template <class T> bool acceptFinite(const T& value, std::string_view call)
{
    if (isFinite(value))
        return true;
    Log::error(std::string(call) + ": refused a value that is not finite");
    return false;
}

// Stores a finite value in field and says so; refuses any other as acceptFinite does.
template <class T> bool assignFinite(T& field, const T& value, std::string_view call)
{
    if (!acceptFinite(value, call))
        return false;
    field = value;
    return true;
}

} // namespace engine
