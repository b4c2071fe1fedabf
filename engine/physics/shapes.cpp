#include "engine/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics {

namespace {

constexpr float kTiny = 1e-12f;

float comp(const Vec3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

Vec3 toLocal(const Obb& b, const Vec3& p) {
    Vec3 d = p - b.center;
    return {Vec3::dot(d, b.axis[0]), Vec3::dot(d, b.axis[1]), Vec3::dot(d, b.axis[2])};
}

Vec3 toWorld(const Obb& b, const Vec3& local) {
    return b.center + b.axis[0] * local.x + b.axis[1] * local.y + b.axis[2] * local.z;
}

Vec3 clampToBox(const Vec3& local, const Vec3& half) {
    return {std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y),
            std::clamp(local.z, -half.z, half.z)};
}

Vec3 closestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
    Vec3 ab = b - a;
    float len2 = ab.lengthSquared();
    if (len2 < kTiny) return a;
    float t = std::clamp(Vec3::dot(p - a, ab) / len2, 0.0f, 1.0f);
    return a + ab * t;
}

// Any unit vector perpendicular to `axis` (horizontal when the axis is upright).
Vec3 perpendicular(const Vec3& axis) {
    Vec3 p = Vec3::cross(axis, Vec3{0, 0, 1});
    if (p.lengthSquared() < 1e-8f) p = Vec3::cross(axis, Vec3{1, 0, 0});
    return p.normalized();
}

bool raySphere(const Vec3& o, const Vec3& d, const Vec3& c, float r, float& t) {
    Vec3 oc = o - c;
    float b = Vec3::dot(oc, d);
    float cc = oc.lengthSquared() - r * r;
    float h = b * b - cc;
    if (h < 0) return false;
    t = -b - std::sqrt(h);
    return t >= 0;
}

bool boxBox(const Obb& a, const Obb& b) {
    // Separating axis test over the 15 candidate axes.
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vec3::dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + 1e-6f;  // parallel edges give a zero cross product
        }
    Vec3 tw = b.center - a.center;
    float t[3] = {Vec3::dot(tw, a.axis[0]), Vec3::dot(tw, a.axis[1]), Vec3::dot(tw, a.axis[2])};
    float ha[3] = {a.half.x, a.half.y, a.half.z};
    float hb[3] = {b.half.x, b.half.y, b.half.z};
    for (int i = 0; i < 3; ++i) {
        float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::fabs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(tj) > ra + hb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            float d = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (d > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

Vec3 Shape::center() const {
    return kind == Kind::Box ? box.center : (capsule.a + capsule.b) * 0.5f;
}

Shape Shape::translated(const Vec3& offset) const {
    Shape s = *this;
    s.box.center += offset;
    s.capsule.a += offset;
    s.capsule.b += offset;
    return s;
}

void Shape::bounds(Vec3& min, Vec3& max) const {
    if (kind == Kind::Capsule) {
        Vec3 r{capsule.radius, capsule.radius, capsule.radius};
        min = Vec3{std::min(capsule.a.x, capsule.b.x), std::min(capsule.a.y, capsule.b.y),
                   std::min(capsule.a.z, capsule.b.z)} -
              r;
        max = Vec3{std::max(capsule.a.x, capsule.b.x), std::max(capsule.a.y, capsule.b.y),
                   std::max(capsule.a.z, capsule.b.z)} +
              r;
        return;
    }
    Vec3 e;
    for (int i = 0; i < 3; ++i) {
        float h = comp(box.half, i);
        e.x += std::fabs(box.axis[i].x) * h;
        e.y += std::fabs(box.axis[i].y) * h;
        e.z += std::fabs(box.axis[i].z) * h;
    }
    min = box.center - e;
    max = box.center + e;
}

float Shape::thickness() const {
    if (kind == Kind::Capsule) return 2 * capsule.radius;
    return 2 * std::min({box.half.x, box.half.y, box.half.z});
}

namespace {

// The closest points of two segments, inline where the moves' capsule pairs need them.
inline void segmentSegment(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, Vec3& onP,
                           Vec3& onQ) {
    Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    float a = d1.lengthSquared(), e = d2.lengthSquared(), f = Vec3::dot(d2, r);
    float s = 0, t = 0;
    if (a < kTiny && e < kTiny) {
        onP = p0;
        onQ = q0;
        return;
    }
    if (a < kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = Vec3::dot(d1, r);
        if (e < kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = Vec3::dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments: any s works; take the start and let t settle it.
            s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    onP = p0 + d1 * s;
    onQ = q0 + d2 * t;
}

}  // namespace

void closestSegmentSegment(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1, Vec3& onP,
                           Vec3& onQ) {
    segmentSegment(p0, p1, q0, q1, onP, onQ);
}

bool closestSegmentOverBox(const Vec3& p0w, const Vec3& p1w, const Obb& box, Vec3& onSegment, Vec3& onBox) {
    const Vec3& x = box.axis[0];
    const Vec3& y = box.axis[1];
    const Vec3& z = box.axis[2];
    if (!(x.x == 1 && x.y == 0 && x.z == 0 && y.x == 0 && y.y == 1 && y.z == 0 && z.x == 0 && z.y == 0 &&
          z.z == 1))
        return false;
    const Vec3 p0 = toLocal(box, p0w), p1 = toLocal(box, p1w);
    const Vec3& h = box.half;
    if (!(std::isfinite(h.x) && std::isfinite(h.z) && h.y >= 0 && std::isfinite(h.y))) return false;
    // Within the side faces and above the top: with finite sides, a point passing the first two
    // tests is finite across, and the last keeps it finite upwards.
    auto over = [&](const Vec3& p) {
        return std::fabs(p.x) <= h.x && std::fabs(p.z) <= h.z && p.y > h.y && std::isfinite(p.y);
    };
    const Vec3 d = p1 - p0;
    // The search's one piece, [0, 1], is tested at its middle; its end is p0 + d, which rounding
    // may set a hair off p1.
    const Vec3 mid = p0 + d * 0.5f;
    const Vec3 end = p0 + d;
    if (!over(p0) || !over(p1) || !over(mid) || !over(end)) return false;
    // With both ends between the side faces and above the top, no face is crossed strictly inside
    // the segment (each crossing, rounded, lies at or beyond an end), so the search has the single
    // piece [0, 1], over the top face all along: only the height counts there, as below.
    float num = 0, den = 0;
    num += (p0.y - h.y) * d.y;
    den += d.y * d.y;
    const float t = den > kTiny ? std::clamp(-num / den, 0.0f, 1.0f) : 0.0f;
    // The search's squared distance at a point over the top face: the clamp keeps the point's x
    // and z (their differences are +0, and add nothing) and puts y on the face. Every candidate is
    // an end: t is 1 where the segment falls (the top lies past its lower end), else +0 or -0.
    auto dist2 = [&](float c) {
        const float g = h.y - (p0.y + d.y * c);
        return g * g;
    };
    float bestT = 0, best = std::numeric_limits<float>::max();
    for (float cand : {t, 0.0f, 1.0f}) {
        const float v = dist2(cand);
        if (v < best) {
            best = v;
            bestT = cand;
        }
    }
    const Vec3 p = p0 + d * bestT;
    onSegment = toWorld(box, p);
    onBox = toWorld(box, clampToBox(p, box.half));
    return true;
}

void closestSegmentBox(const Vec3& p0w, const Vec3& p1w, const Obb& box, Vec3& onSegment, Vec3& onBox) {
    // In the box's frame the box is axis aligned and the squared distance along the segment is a
    // piecewise quadratic: solve each piece between the points where a coordinate crosses a face.
    Vec3 p0 = toLocal(box, p0w), p1 = toLocal(box, p1w);
    Vec3 d = p1 - p0;
    float h[3] = {box.half.x, box.half.y, box.half.z};
    float breaks[8];
    int n = 0;
    breaks[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        float di = comp(d, i);
        if (std::fabs(di) < kTiny) continue;
        for (float bound : {-h[i], h[i]}) {
            float t = (bound - comp(p0, i)) / di;
            if (t > 0 && t < 1) breaks[n++] = t;
        }
    }
    breaks[n++] = 1;
    for (int i = 1; i < n; ++i)  // at most eight: insertion sort
        for (int j = i; j > 0 && breaks[j - 1] > breaks[j]; --j) std::swap(breaks[j - 1], breaks[j]);

    auto dist2 = [&](float t) {
        Vec3 p = p0 + d * t;
        return (clampToBox(p, box.half) - p).lengthSquared();
    };
    float bestT = 0, best = std::numeric_limits<float>::max();
    for (int k = 0; k + 1 < n; ++k) {
        float lo = breaks[k], hi = breaks[k + 1];
        float mid = 0.5f * (lo + hi);
        Vec3 pm = p0 + d * mid;
        float num = 0, den = 0;
        for (int i = 0; i < 3; ++i) {
            float pi = comp(pm, i);
            float bound;
            if (pi < -h[i])
                bound = -h[i];
            else if (pi > h[i])
                bound = h[i];
            else
                continue;
            num += (comp(p0, i) - bound) * comp(d, i);
            den += comp(d, i) * comp(d, i);
        }
        float t = den > kTiny ? std::clamp(-num / den, lo, hi) : lo;
        for (float cand : {t, lo, hi}) {
            float v = dist2(cand);
            if (v < best) {
                best = v;
                bestT = cand;
            }
        }
    }
    Vec3 p = p0 + d * bestT;
    onSegment = toWorld(box, p);
    onBox = toWorld(box, clampToBox(p, box.half));
}

bool raycast(const Shape& shape, const Vec3& origin, const Vec3& dir, RayHit& hit) {
    if (shape.kind == Shape::Kind::Box) {
        const Obb& b = shape.box;
        Vec3 o = toLocal(b, origin);
        Vec3 d{Vec3::dot(dir, b.axis[0]), Vec3::dot(dir, b.axis[1]), Vec3::dot(dir, b.axis[2])};
        float tmin = -std::numeric_limits<float>::max(), tmax = std::numeric_limits<float>::max();
        Vec3 enterNormal;
        for (int i = 0; i < 3; ++i) {
            float oi = comp(o, i), di = comp(d, i), hi = comp(b.half, i);
            if (std::fabs(di) < 1e-9f) {
                if (oi < -hi || oi > hi) return false;
                continue;
            }
            float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
            Vec3 n = b.axis[i] * (di > 0 ? -1.0f : 1.0f);
            if (t1 > t2) std::swap(t1, t2);
            if (t1 > tmin) {
                tmin = t1;
                enterNormal = n;
            }
            tmax = std::min(tmax, t2);
            if (tmin > tmax) return false;
        }
        if (tmax < 0) return false;
        if (tmin < 0) {
            hit.distance = 0;
            hit.normal = -dir;
        } else {
            hit.distance = tmin;
            hit.normal = enterNormal;
        }
        return true;
    }

    const Capsule& c = shape.capsule;
    Vec3 onAxis = closestOnSegment(c.a, c.b, origin);
    if ((origin - onAxis).lengthSquared() <= c.radius * c.radius) {
        hit.distance = 0;
        hit.normal = -dir;
        return true;
    }
    float best = std::numeric_limits<float>::max();
    Vec3 ba = c.b - c.a, oa = origin - c.a;
    float baba = ba.lengthSquared();
    if (baba > kTiny) {
        // The side of the cylinder between the two end spheres.
        float bard = Vec3::dot(ba, dir), baoa = Vec3::dot(ba, oa), rdoa = Vec3::dot(dir, oa);
        float qa = baba - bard * bard;
        float qb = baba * rdoa - baoa * bard;
        float qc = baba * oa.lengthSquared() - baoa * baoa - c.radius * c.radius * baba;
        float h = qb * qb - qa * qc;
        if (qa > 1e-9f && h >= 0) {
            float t = (-qb - std::sqrt(h)) / qa;
            float y = baoa + t * bard;
            if (t >= 0 && y > 0 && y < baba) best = t;
        }
    }
    float t;
    if (raySphere(origin, dir, c.a, c.radius, t)) best = std::min(best, t);
    if (raySphere(origin, dir, c.b, c.radius, t)) best = std::min(best, t);
    if (best == std::numeric_limits<float>::max()) return false;
    Vec3 p = origin + dir * best;
    hit.distance = best;
    hit.normal = (p - closestOnSegment(c.a, c.b, p)).normalized();
    return true;
}

bool overlap(const Shape& a, const Shape& b) {
    using K = Shape::Kind;
    if (a.kind == K::Box && b.kind == K::Box) return boxBox(a.box, b.box);
    if (a.kind == K::Capsule && b.kind == K::Capsule) {
        Vec3 p, q;
        closestSegmentSegment(a.capsule.a, a.capsule.b, b.capsule.a, b.capsule.b, p, q);
        float r = a.capsule.radius + b.capsule.radius;
        return (p - q).lengthSquared() <= r * r;
    }
    const Capsule& c = a.kind == K::Capsule ? a.capsule : b.capsule;
    const Obb& box = a.kind == K::Box ? a.box : b.box;
    Vec3 p, q;
    closestSegmentBox(c.a, c.b, box, p, q);
    return (p - q).lengthSquared() <= c.radius * c.radius;
}

namespace {

// Out of line, so the crowd's many capsule pairs do not set up the box's registers and stack.
[[gnu::noinline]] bool capsuleBox(const Capsule& me, const Obb& box, Contact& contact) {
    Vec3 p, q;
    if (!closestSegmentOverBox(me.a, me.b, box, p, q)) closestSegmentBox(me.a, me.b, box, p, q);
    Vec3 gap = p - q;
    float d2 = gap.lengthSquared();
    if (d2 >= me.radius * me.radius) return false;
    float d = std::sqrt(d2);
    if (d > 1e-5f) {
        contact.normal = gap / d;
        contact.depth = me.radius - d;
        contact.point = q;
        return true;
    }
    // The axis reaches into the box: leave through the face that needs the shortest push.
    Vec3 a = toLocal(box, me.a), b = toLocal(box, me.b);
    float bestDepth = std::numeric_limits<float>::max();
    int bestAxis = 0;
    float bestSign = 1;
    for (int i = 0; i < 3; ++i) {
        float lo = std::min(comp(a, i), comp(b, i)) - me.radius;
        float hi = std::max(comp(a, i), comp(b, i)) + me.radius;
        float h = comp(box.half, i);
        float up = h - lo, down = hi + h;
        if (up < bestDepth) {
            bestDepth = up;
            bestAxis = i;
            bestSign = 1;
        }
        if (down < bestDepth) {
            bestDepth = down;
            bestAxis = i;
            bestSign = -1;
        }
    }
    contact.normal = box.axis[bestAxis] * bestSign;
    contact.depth = bestDepth;
    Vec3 local = clampToBox(toLocal(box, p), box.half);
    float h = comp(box.half, bestAxis) * bestSign;
    if (bestAxis == 0)
        local.x = h;
    else if (bestAxis == 1)
        local.y = h;
    else
        local.z = h;
    contact.point = toWorld(box, local);
    return true;
}

}  // namespace

bool capsuleContact(const Capsule& me, const Shape& other, Contact& contact) {
    if (other.kind == Shape::Kind::Capsule) {
        const Capsule& o = other.capsule;
        Vec3 p, q;
        segmentSegment(me.a, me.b, o.a, o.b, p, q);
        float reach = me.radius + o.radius;
        Vec3 gap = p - q;
        float d2 = gap.lengthSquared();
        if (d2 >= reach * reach) return false;
        float d = std::sqrt(d2);
        if (d > 1e-5f) {
            contact.normal = gap / d;
        } else {
            // Axes cross or coincide: push sideways, away from the other's middle if we can.
            Vec3 axis = (me.b - me.a).normalized();
            if (axis.lengthSquared() < 0.5f) axis = {0, 1, 0};
            Vec3 away = ((me.a + me.b) - (o.a + o.b)) * 0.5f;
            away -= axis * Vec3::dot(away, axis);
            contact.normal = away.lengthSquared() > 1e-10f ? away.normalized() : perpendicular(axis);
        }
        contact.depth = reach - d;
        contact.point = q + contact.normal * o.radius;
        return true;
    }
    return capsuleBox(me, other.box, contact);
}

}  // namespace engine::physics
