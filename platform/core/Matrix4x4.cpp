/*
 * Builds and combines the transforms that take points from object space to world, eye and clip
 * space. The builders fill in single elements of an identity or zero matrix, and the products
 * chain them with the rightmost applied first. lookAt() is put together from trs(),
 * multiplyVector() and scale(), while determinant() and inverse() share one cofactor routine.
 * Nothing here changes the matrix it is called on: results are built in a separate local, so
 * assigning one back to an operand works.
 */
#include "platform/core/Matrix4x4.h"

#include "platform/core/MathUtil.h"

#include <cmath>

namespace engine {

// Each element is a row of this matrix times a column of o, so o acts first on a vector.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.at(row, c) =
                at(row, 0) * o.at(0, c) + at(row, 1) * o.at(1, c) + at(row, 2) * o.at(2, c) + at(row, 3) * o.at(3, c);
    return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const
{
    Vector4 r;
    for (int row = 0; row < 4; ++row)
        r[row] = at(row, 0) * v.x + at(row, 1) * v.y + at(row, 2) * v.z + at(row, 3) * v.w;
    return r;
}

Matrix4x4 Matrix4x4::translate(const Vector3& offset)
{
    Matrix4x4 r;
    r.at(0, 3) = offset.x;
    r.at(1, 3) = offset.y;
    r.at(2, 3) = offset.z;
    return r;
}

// The columns of a rotation matrix are the images of the three axes, so turning each axis by q
// gives the matrix without expanding the quaternion's terms.
Matrix4x4 Matrix4x4::rotate(const Quaternion& q)
{
    const Vector3 axes[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
    Matrix4x4 r;
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    return r;
}

Matrix4x4 Matrix4x4::scale(const Vector3& factors)
{
    Matrix4x4 r;
    r.at(0, 0) = factors.x;
    r.at(1, 1) = factors.y;
    r.at(2, 2) = factors.z;
    return r;
}

Matrix4x4 Matrix4x4::trs(const Vector3& position, const Quaternion& rotation, const Vector3& factors)
{
    Matrix4x4 r = rotate(rotation);
    // Scaling column c by factors[c] equals multiplying by a scale matrix on the right, so the
    // scale acts along the object's own axes before it is turned. The position goes in afterwards
    // and stays unscaled.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r.at(row, c) *= factors[c];
    r.at(0, 3) = position.x;
    r.at(1, 3) = position.y;
    r.at(2, 3) = position.z;
    return r;
}

Matrix4x4 Matrix4x4::lookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    const Quaternion facing = Quaternion::lookRotation(target - eye, up);
    // Camera to world, inverted (a rigid transform, so transpose and move back), then z flipped for OpenGL.
    const Matrix4x4 cameraToWorld = trs(eye, facing, Vector3::one());
    Matrix4x4 view;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            view.at(row, c) = cameraToWorld.at(c, row);
    // The inverse of "turn, then move by eye" turns back and moves by minus the turned-back eye.
    // With eye (0, 0, -10) looking at the origin, moved.z is -10 and the offset +10, so the origin
    // lands at z = 10, and at -10 after the flip.
    const Vector3 moved = view.multiplyVector(eye);
    view.at(0, 3) = -moved.x;
    view.at(1, 3) = -moved.y;
    view.at(2, 3) = -moved.z;
    // Multiplying from the left negates the whole z row, offset included; on the right it would
    // flip world z instead.
    return scale({1.0f, 1.0f, -1.0f}) * view;
}

// The -1 in the bottom row makes w equal to -z, the depth in front of the eye, and the later
// divide by w shrinks distant things. With zNear 1 and zFar 3 the z row is -2 and -3: z = -1 gives
// -1 / 1 = -1, and z = -3 gives 3 / 3 = 1. Starting from zero() keeps the last element 0, so w is
// depth alone.
Matrix4x4 Matrix4x4::perspective(float fovY, float aspect, float zNear, float zFar)
{
    const float f = 1.0f / std::tan(fovY * math::deg2Rad * 0.5f);
    Matrix4x4 r = zero();
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (zFar + zNear) / (zNear - zFar);
    r.at(3, 2) = -1.0f;
    r.at(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    return r;
}

// Maps each range linearly onto -1..1. With left 0 and right 800, x is scaled by 0.0025 and moved
// by -1, so 800 lands on 1. The bottom row stays that of the identity, so w is unchanged. Opposite
// bounds must differ, as their difference is a divisor.
Matrix4x4 Matrix4x4::ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4 r;
    r.at(0, 0) = 2.0f / (right - left);
    r.at(1, 1) = 2.0f / (top - bottom);
    r.at(2, 2) = -2.0f / (zFar - zNear);
    r.at(0, 3) = -(right + left) / (right - left);
    r.at(1, 3) = -(top + bottom) / (top - bottom);
    r.at(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

namespace {

// The sixteen cofactors of a column-major matrix laid out flat (a[c * 4 + row]), already transposed: the
// adjugate. Shared by determinant() and inverse().
void adjugate(const float* a, float* inv)
{
    // a and inv must not overlap: elements of a are still read after the first results are
    // written.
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
}

} // namespace

float Matrix4x4::determinant() const
{
    float adj[16];
    adjugate(m.data(), adj);
    const float* a = m.data();
    // The first column times the first row of the adjugate, which is the cofactor expansion along
    // that column.
    return a[0] * adj[0] + a[1] * adj[4] + a[2] * adj[8] + a[3] * adj[12];
}

Matrix4x4 Matrix4x4::inverse() const
{
    Matrix4x4 r;
    float* inv = r.m.data();
    adjugate(m.data(), inv);
    const float* a = m.data();
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only an exact zero or a non-finite determinant counts as not invertible; a tiny one still
    // goes through. For scale(2, 2, 2) the determinant is 8 and the adjugate's diagonal 4, 4, 4,
    // 8, giving 0.5, 0.5, 0.5, 1.
    if (det == 0.0f || !std::isfinite(det))
        return zero();
    const float scaleBy = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        inv[i] *= scaleBy;
    return r;
}

Matrix4x4 Matrix4x4::transpose() const
{
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.at(c, row) = at(row, c);
    return r;
}

Vector3 Matrix4x4::multiplyPoint(const Vector3& p) const
{
    const Vector4 h = *this * Vector4(p, 1.0f);
    return h.xyz() / h.w;
}

// Agrees with multiplyPoint() only while the bottom row really is (0, 0, 0, 1); a perspective
// matrix needs the divide.
Vector3 Matrix4x4::multiplyPoint3x4(const Vector3& p) const
{
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the fourth column, as if w were 0, so moving an object does not alter its directions.
Vector3 Matrix4x4::multiplyVector(const Vector3& v) const
{
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

} // namespace engine
