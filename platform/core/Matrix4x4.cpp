#include "platform/core/Matrix4x4.h"

#include "platform/core/MathUtil.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c][row] = m[0][row] * o.m[c][0] + m[1][row] * o.m[c][1] + m[2][row] * o.m[c][2] + m[3][row] * o.m[c][3];
    return r;
}

Vector4 Matrix4x4::operator*(const Vector4& v) const
{
    Vector4 r;
    for (int row = 0; row < 4; ++row)
        r[row] = m[0][row] * v.x + m[1][row] * v.y + m[2][row] * v.z + m[3][row] * v.w;
    return r;
}

bool Matrix4x4::operator==(const Matrix4x4& o) const
{
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            if (m[c][row] != o.m[c][row])
                return false;
    return true;
}

Matrix4x4 Matrix4x4::translate(const Vector3& offset)
{
    Matrix4x4 r = identity();
    r.m[3][0] = offset.x;
    r.m[3][1] = offset.y;
    r.m[3][2] = offset.z;
    return r;
}

Matrix4x4 Matrix4x4::rotate(const Quaternion& q)
{
    const Vector3 axes[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
    Matrix4x4 r = identity();
    for (int c = 0; c < 3; ++c) {
        r.m[c][0] = axes[c].x;
        r.m[c][1] = axes[c].y;
        r.m[c][2] = axes[c].z;
    }
    return r;
}

Matrix4x4 Matrix4x4::scale(const Vector3& factors)
{
    Matrix4x4 r = identity();
    r.m[0][0] = factors.x;
    r.m[1][1] = factors.y;
    r.m[2][2] = factors.z;
    return r;
}

Matrix4x4 Matrix4x4::trs(const Vector3& position, const Quaternion& rotation, const Vector3& factors)
{
    Matrix4x4 r = rotate(rotation);
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r.m[c][row] *= factors[c];
    r.m[3][0] = position.x;
    r.m[3][1] = position.y;
    r.m[3][2] = position.z;
    return r;
}

Matrix4x4 Matrix4x4::lookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    const Quaternion facing = Quaternion::lookRotation(target - eye, up);
    // Camera to world, inverted (a rigid transform, so transpose and move back), then z flipped for OpenGL.
    const Matrix4x4 cameraToWorld = trs(eye, facing, Vector3::one());
    Matrix4x4 view = identity();
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            view.m[c][row] = cameraToWorld.m[row][c];
    const Vector3 moved = view.multiplyVector(eye);
    view.m[3][0] = -moved.x;
    view.m[3][1] = -moved.y;
    view.m[3][2] = -moved.z;
    return scale({1.0f, 1.0f, -1.0f}) * view;
}

Matrix4x4 Matrix4x4::perspective(float fovY, float aspect, float zNear, float zFar)
{
    const float f = 1.0f / std::tan(fovY * math::deg2Rad * 0.5f);
    Matrix4x4 r;
    r.m[0][0] = f / aspect;
    r.m[1][1] = f;
    r.m[2][2] = (zFar + zNear) / (zNear - zFar);
    r.m[2][3] = -1.0f;
    r.m[3][2] = 2.0f * zFar * zNear / (zNear - zFar);
    return r;
}

Matrix4x4 Matrix4x4::ortho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4x4 r = identity();
    r.m[0][0] = 2.0f / (right - left);
    r.m[1][1] = 2.0f / (top - bottom);
    r.m[2][2] = -2.0f / (zFar - zNear);
    r.m[3][0] = -(right + left) / (right - left);
    r.m[3][1] = -(top + bottom) / (top - bottom);
    r.m[3][2] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

namespace {

// The sixteen cofactors of a column-major matrix laid out flat (a[c * 4 + row]), already transposed: the
// adjugate. Shared by determinant() and inverse().
void adjugate(const float* a, float* inv)
{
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
    adjugate(&m[0][0], adj);
    const float* a = &m[0][0];
    return a[0] * adj[0] + a[1] * adj[4] + a[2] * adj[8] + a[3] * adj[12];
}

Matrix4x4 Matrix4x4::inverse() const
{
    Matrix4x4 r;
    float* inv = &r.m[0][0];
    adjugate(&m[0][0], inv);
    const float* a = &m[0][0];
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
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
            r.m[row][c] = m[c][row];
    return r;
}

Vector3 Matrix4x4::multiplyPoint(const Vector3& p) const
{
    const Vector4 h = *this * Vector4(p, 1.0f);
    return h.xyz() / h.w;
}

Vector3 Matrix4x4::multiplyPoint3x4(const Vector3& p) const
{
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vector3 Matrix4x4::multiplyVector(const Vector3& v) const
{
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

} // namespace engine
