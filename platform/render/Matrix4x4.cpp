/*
 * Builds, multiplies, applies and inverts 4x4 transforms for column vectors: the translation sits
 * in the fourth column, and in a product the right-hand matrix acts first. The builders take a
 * fresh matrix to be the identity and write only the cells that differ. Affine transforms can go
 * through multiplyPoint3x4 or multiplyVector, while a perspective matrix needs multiplyPoint,
 * which divides by w.
 */
#include "platform/render/Matrix4x4.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::translate(const Vector3& t)
{
    Matrix4x4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Matrix4x4 Matrix4x4::scale(const Vector3& s)
{
    Matrix4x4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

// Each column is where the rotation sends one axis, so multiplying by the matrix turns a vector as
// the quaternion does.
Matrix4x4 Matrix4x4::rotate(const Quaternion& q)
{
    const Vector3 x = q * Vector3::right();
    const Vector3 y = q * Vector3::up();
    const Vector3 z = q * Vector3::forward();
    Matrix4x4 r;
    for (int i = 0; i < 3; ++i) {
        r.at(i, 0) = x[i];
        r.at(i, 1) = y[i];
        r.at(i, 2) = z[i];
    }
    return r;
}

// Gives translate(t) * rotate(q) * scale(s) without the two products. Scaling columns, not rows,
// makes the scale act along the object's own axes before it turns: with s.x = 2 the first column
// doubles.
Matrix4x4 Matrix4x4::trs(const Vector3& t, const Quaternion& q, const Vector3& s)
{
    Matrix4x4 r = rotate(q);
    for (int i = 0; i < 3; ++i) {
        r.at(i, 0) *= s.x;
        r.at(i, 1) *= s.y;
        r.at(i, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// The view looks down negative z, and depth runs from -1 at the near plane to 1 at the far one.
// With near 1 and far 3 the depth row holds -2 and -3: z = -1 gives -1 over w = 1, z = -3 gives 3
// over w = 3. Near and far must differ and aspect must not be zero, as the code divides by both.
Matrix4x4 Matrix4x4::perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip)
{
    const float f = 1.0f / std::tan(verticalFovDegrees * 0.5f * 3.14159265f / 180.0f);
    Matrix4x4 r;
    // Clears the identity's ones; a 1 left at (3, 3) would be added to w.
    r.m.fill(0.0f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    r.at(2, 3) = 2.0f * farClip * nearClip / (nearClip - farClip);
    r.at(3, 2) = -1.0f;
    return r;
}

// Maps the box to -1 .. 1 on each axis and keeps w at 1. With left 0 and right 10, x is scaled by
// 0.2 and moved by -1, so 0 gives -1 and 10 gives 1. Opposite sides must differ.
Matrix4x4 Matrix4x4::orthographic(float left, float right, float bottom, float top, float nearClip, float farClip)
{
    Matrix4x4 r;
    r.at(0, 0) = 2.0f / (right - left);
    r.at(1, 1) = 2.0f / (top - bottom);
    r.at(2, 2) = -2.0f / (farClip - nearClip);
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += at(row, k) * o.at(k, col);
            r.at(row, col) = sum;
        }
    return r;
}

Vector3 Matrix4x4::multiplyPoint(const Vector3& p) const
{
    const Vector3 a = multiplyPoint3x4(p);
    const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A point with w = 0 has no finite image, so it is returned undivided.
    return w != 0.0f ? a / w : a;
}

Vector3 Matrix4x4::multiplyPoint3x4(const Vector3& p) const
{
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the fourth column, so directions turn and scale but do not move.
Vector3 Matrix4x4::multiplyVector(const Vector3& v) const
{
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::transpose() const
{
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.at(row, col) = at(col, row);
    return r;
}

// Cofactor expansion; a singular matrix gives the zero matrix rather than infinities.
Matrix4x4 Matrix4x4::inverse() const
{
    // Each inv entry is a signed 3x3 cofactor, already placed transposed. The flat indexing works
    // for row or column storage alike, since the inverse of a transpose is the transpose of the
    // inverse.
    const auto& a = m;
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // Reuses the four cofactors that pair with a[0] to a[3] instead of expanding the determinant
    // again.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 r;
    if (det == 0.0f) {
        r.m.fill(0.0f);
        return r;
    }
    for (int i = 0; i < 16; ++i)
        r.m[i] = inv[i] / det;
    return r;
}

} // namespace engine
