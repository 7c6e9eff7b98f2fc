#include "platform/physics/SphereSweep.h"

#include <cmath>

namespace engine {

namespace {

// The point of triangle abc nearest to p.
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c)
{
    const btVector3 ab = b - a;
    const btVector3 ac = c - a;
    const btVector3 ap = p - a;
    const float d1 = ab.dot(ap);
    const float d2 = ac.dot(ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const btVector3 bp = p - b;
    const float d3 = ab.dot(bp);
    const float d4 = ac.dot(bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const float d5 = ab.dot(cp);
    const float d6 = ac.dot(cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denominator = 1.0f / (va + vb + vc);
    return a + ab * (vb * denominator) + ac * (vc * denominator);
}

bool insideTriangle(const btVector3& p, const btVector3* t, const btVector3& n)
{
    for (int i = 0; i < 3; ++i)
        if ((t[(i + 1) % 3] - t[i]).cross(p - t[i]).dot(n) < 0.0f)
            return false;
    return true;
}

// Earliest fraction at which a point moving from `from` by `motion` comes within radius of the vertex.
bool towardsVertex(const btVector3& from, const btVector3& motion, float radius, const btVector3& vertex, float& t)
{
    const btVector3 m = from - vertex;
    const float a = motion.length2();
    const float b = m.dot(motion);
    const float c = m.length2() - radius * radius;
    const float discriminant = b * b - a * c;
    if (a <= 0.0f || b >= 0.0f || discriminant < 0.0f)
        return false;
    t = (-b - std::sqrt(discriminant)) / a;
    return t >= 0.0f;
}

// Earliest fraction at which the point comes within radius of the segment's inside (its ends are vertices).
bool towardsEdge(const btVector3& from, const btVector3& motion, float radius, const btVector3& p, const btVector3& q,
                 float& t)
{
    const btVector3 e = q - p;
    const btVector3 m = from - p;
    const float ee = e.length2();
    const float me = m.dot(e);
    const float de = motion.dot(e);
    const float a = ee * motion.length2() - de * de;
    if (a <= 1e-12f * ee)
        return false;
    const float b = ee * m.dot(motion) - de * me;
    const float c = ee * (m.length2() - radius * radius) - me * me;
    const float discriminant = b * b - a * c;
    if (b >= 0.0f || discriminant < 0.0f)
        return false;
    t = (-b - std::sqrt(discriminant)) / a;
    const float s = (me + t * de) / ee;
    return t >= 0.0f && s >= 0.0f && s <= 1.0f;
}

} // namespace

SphereSweep::Result SphereSweep::against(const btVector3* triangle, float& fraction, btVector3& point,
                                         btVector3& normal) const
{
    const btVector3& a = triangle[0];
    btVector3 n = (triangle[1] - a).cross(triangle[2] - a);
    const float area = n.length();
    if (area <= 1e-12f)
        return Result::Miss;
    n /= area;
    if ((closestOnTriangle(from, a, triangle[1], triangle[2]) - from).length2() < radius * radius)
        return Result::StartsTouching;
    const float height = n.dot(from - a);
    if (height < 0.0f)
        return Result::Miss;
    const float approach = n.dot(motion);
    const float toPlane = approach < 0.0f ? (height - radius) / -approach : fraction;
    if (height >= radius && toPlane < fraction) {
        const btVector3 contact = from + motion * toPlane - n * radius;
        if (insideTriangle(contact, triangle, n)) {
            fraction = toPlane;
            point = contact;
            normal = n;
            return Result::Hit;
        }
    }
    Result result = Result::Miss;
    float t = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const btVector3& p = triangle[i];
        const btVector3& q = triangle[(i + 1) % 3];
        if (towardsVertex(from, motion, radius, p, t) && t < fraction) {
            fraction = t;
            point = p;
            result = Result::Hit;
        }
        if (towardsEdge(from, motion, radius, p, q, t) && t < fraction) {
            const btVector3 centre = from + motion * t;
            const btVector3 e = q - p;
            fraction = t;
            point = p + e * ((centre - p).dot(e) / e.length2());
            result = Result::Hit;
        }
    }
    if (result == Result::Hit)
        normal = (from + motion * fraction - point).normalized();
    return result;
}

} // namespace engine
