#pragma once

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"

#include <array>

namespace engine {

// 4x4 float matrix stored column-major (m[column * 4 + row]) so it uploads to GL unchanged. Points are column
// vectors: (a * b) applies b first.
struct Matrix4x4
{
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 translate(const Vector3& t);
    static Matrix4x4 scale(const Vector3& s);
    static Matrix4x4 rotate(const Quaternion& q);
    static Matrix4x4 trs(const Vector3& t, const Quaternion& r, const Vector3& s);
    // GL clip space from a view space that looks down -z.
    static Matrix4x4 perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip);
    static Matrix4x4 orthographic(float left, float right, float bottom, float top, float nearClip, float farClip);

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    // Full projective transform (divides by w).
    Vector3 multiplyPoint(const Vector3& p) const;
    // Affine transform, ignoring the bottom row.
    Vector3 multiplyPoint3x4(const Vector3& p) const;
    Vector3 multiplyVector(const Vector3& v) const;
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
};

} // namespace engine
