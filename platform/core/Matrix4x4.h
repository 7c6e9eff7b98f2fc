#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

#include <array>
#include <cstddef>

namespace engine {

// 4x4 float matrix, stored column-major (m[column * 4 + row]) so that m.data() can go to OpenGL as it is; a
// default-made matrix is the identity. Matrices act on column vectors: (a * b) * v applies b first.
//
// World space is x right, y up, z forward, and a camera looks along its own +z. OpenGL's eye space looks along
// -z, so lookAt() flips z on the way in and perspective()/ortho() are the usual OpenGL projections onto a clip
// volume of -1..1 in all three axes.
struct Matrix4x4
{
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4x4 identity() { return {}; }
    static constexpr Matrix4x4 zero()
    {
        Matrix4x4 r;
        r.m.fill(0.0f);
        return r;
    }

    constexpr float& at(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
    constexpr float at(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }

    Vector4 column(int i) const { return {at(0, i), at(1, i), at(2, i), at(3, i)}; }
    Vector4 row(int i) const { return {at(i, 0), at(i, 1), at(i, 2), at(i, 3)}; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    // Exact element compare: matrices are cached and compared to see whether anything changed.
    bool operator==(const Matrix4x4& o) const = default;

    // Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4x4 trs(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 translate(const Vector3& offset);
    static Matrix4x4 rotate(const Quaternion& rotation);
    static Matrix4x4 scale(const Vector3& factors);

    // World to OpenGL eye space for a camera at eye looking at target with up as near as it can get to up.
    static Matrix4x4 lookAt(const Vector3& eye, const Vector3& target, const Vector3& up = Vector3::up());
    // fovY in degrees.
    static Matrix4x4 perspective(float fovY, float aspect, float zNear, float zFar);
    static Matrix4x4 ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    float determinant() const;
    // The zero matrix when this one cannot be inverted (check determinant() first where that can happen).
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;

    // Full transform with the divide by w, for projections.
    Vector3 multiplyPoint(const Vector3& p) const;
    // Affine transform: the bottom row is taken as (0, 0, 0, 1). Cheaper; what object transforms need.
    Vector3 multiplyPoint3x4(const Vector3& p) const;
    // Direction: rotation and scale only.
    Vector3 multiplyVector(const Vector3& v) const;
};

} // namespace engine
