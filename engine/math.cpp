/*
 * Builds rotations and 4x4 matrices and takes them apart again. Matrices are stored column by
 * column and act on column vectors, so in a product the right-hand factor acts first, for
 * quaternions too. Euler angles follow from that: z turns first, then x, then y, and eulerAngles
 * undoes exactly this order. The rotation formulas expect unit quaternions, which is why the
 * composing methods normalise their results.
 */
#include "engine/math.h"

#include <algorithm>

#include "engine/exact_trig.h"

namespace engine {

Quat Quat::angleAxis(float degrees, const Vec3& axis) {
    Vec3 a = axis.normalized();
    // A quaternion holds half the angle: 90 degrees about y gives w and y of about 0.707.
    float h = degrees * kDeg2Rad * 0.5f;
    float s = exactSin(h);
    return {exactCos(h), a.x * s, a.y * s, a.z * s};
}

namespace {

// angleAxis about a unit axis, the same floats: normalising a unit axis changes none of it, and
// sin(+-0) is +-0 and cos(+-0) is 1 exactly, so a zero angle (most axes of a pose) skips both.
// Turns place soldiers and templates: our own sine and cosine, the same bits on every build.
inline Quat unitAxisTurn(float degrees, float ax, float ay, float az) {
    float h = degrees * kDeg2Rad * 0.5f;
    float s = h == 0 ? h : exactSin(h);
    float c = h == 0 ? 1.0f : exactCos(h);
    return {c, ax * s, ay * s, az * s};
}

}  // namespace

Quat Quat::euler(const Vec3& d) {
    Quat qx = unitAxisTurn(d.x, 1, 0, 0);
    Quat qy = unitAxisTurn(d.y, 0, 1, 0);
    Quat qz = unitAxisTurn(d.z, 0, 0, 1);
    return (qy * qx * qz).normalized();
}

// For a unit quaternion this equals q * v * conjugate(q), with two cross products instead of two
// quaternion products. 90 degrees about z on (1, 0, 0): t is (0, 1.414, 0), t * w adds (0, 1, 0),
// the last cross adds (-1, 0, 0), giving (0, 1, 0).
Vec3 Quat::operator*(const Vec3& v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * w + Vec3::cross(u, t);
}

static float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}

Vec3 Quat::eulerAngles() const {
    // Inverse of q = qy * qx * qz: read pitch from the rotated forward/up vectors.
    Vec3 f = *this * Vec3{0, 0, 1};
    Vec3 u = *this * Vec3{0, 1, 0};
    Vec3 r = *this * Vec3{1, 0, 0};
    // Rounding can carry the value just past 1, where asin gives NaN.
    float sinPitch = std::clamp(-f.y, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    // All four inputs below shrink with the cosine of the pitch, so past about 89.2 degrees they
    // are too small to give steady angles.
    if (std::fabs(sinPitch) < 0.9999f) {
        yaw = std::atan2(f.x, f.z);
        roll = std::atan2(r.y, u.y);
    } else {
        // Looking straight up or down: fold roll into yaw.
        yaw = std::atan2(-r.z, r.x);
        // Only yaw and roll together can be told here: pitch 90, yaw 30, roll 10 reads back as yaw
        // 20, roll 0, the same rotation.
        roll = 0;
    }
    return {wrap360(pitch * kRad2Deg), wrap360(yaw * kRad2Deg), wrap360(roll * kRad2Deg)};
}

Quat Quat::slerp(const Quat& a, const Quat& bIn, float t) {
    Quat b = bIn;
    float cosom = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    // A quaternion and its negative are the same rotation, so flipping b keeps the target.
    if (cosom < 0) {  // the shortest way
        cosom = -cosom;
        b = {-b.w, -b.x, -b.y, -b.z};
    }
    float k0, k1;
    // Nearly equal turns would divide by a sine close to 0 below; a linear blend, normalised at
    // the end, is close enough.
    if (cosom > 0.9995f) {
        k0 = 1 - t;
        k1 = t;
    } else {
        float omega = std::acos(cosom);
        float so = std::sin(omega);
        // Halfway from no turn to 90 degrees about y: omega is 45 degrees, both weights are 0.541,
        // and the result is a 45 degree turn.
        k0 = std::sin((1 - t) * omega) / so;
        k1 = std::sin(t * omega) / so;
    }
    return Quat{a.w * k0 + b.w * k1, a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1}
        .normalized();
}

float Quat::angle(const Quat& a, const Quat& b) {
    // The absolute value treats q and -q as one rotation, so the answer lies in 0 to 180.
    float d = std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Mat4 Mat4::translation(const Vec3& t) {
    // Only the last column is set, so the rest must be the identity from Mat4's default.
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::rotation(const Quat& q) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r.at(0, 0) = 1 - 2 * (yy + zz);
    r.at(0, 1) = 2 * (xy - wz);
    r.at(0, 2) = 2 * (xz + wy);
    r.at(1, 0) = 2 * (xy + wz);
    r.at(1, 1) = 1 - 2 * (xx + zz);
    r.at(1, 2) = 2 * (yz - wx);
    r.at(2, 0) = 2 * (xz - wy);
    r.at(2, 1) = 2 * (yz + wx);
    r.at(2, 2) = 1 - 2 * (xx + yy);
    return r;
}

Mat4 Mat4::scaling(const Vec3& s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

// The rotation's products, each column then scaled, and the position over a 1.
void Mat4::writeTrs(Mat4& r, const Vec3& t, const Quat& q, const Vec3& s) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Equals translation * rotation * scaling without the two matrix products. All 16 entries are
    // written, so r may hold anything before.
    float* m = r.m.data();  // column by column
    m[0] = (1 - 2 * (yy + zz)) * s.x;
    m[1] = (2 * (xy + wz)) * s.x;
    m[2] = (2 * (xz - wy)) * s.x;
    m[3] = 0;
    m[4] = (2 * (xy - wz)) * s.y;
    m[5] = (1 - 2 * (xx + zz)) * s.y;
    m[6] = (2 * (yz + wx)) * s.y;
    m[7] = 0;
    m[8] = (2 * (xz + wy)) * s.z;
    m[9] = (2 * (yz - wx)) * s.z;
    m[10] = (1 - 2 * (xx + yy)) * s.z;
    m[11] = 0;
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
    m[15] = 1;
}

Mat4 Mat4::trs(const Vec3& t, const Quat& q, const Vec3& s) {
    Mat4 r;
    writeTrs(r, t, q, s);
    return r;
}

// The near and far distances must differ. The eye looks down -z: z = -n lands on depth -1 and z =
// -f on 1 after the divide by w.
Mat4 Mat4::perspective(float fovY, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
    // The last entry must be 0 here, since w is to be -z alone.
    r.m.fill(0);
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    r.at(2, 2) = -(f + n) / (f - n);
    r.at(2, 3) = -2 * f * n / (f - n);
    r.at(3, 2) = -1;
    return r;
}

Mat4 Mat4::orthographic(float l, float rt, float b, float t, float n, float f) {
    Mat4 r;
    // Maps l to -1 and rt to 1: for 0 and 10 the scale is 0.2 and the offset -1.
    r.at(0, 0) = 2 / (rt - l);
    r.at(1, 1) = 2 / (t - b);
    r.at(2, 2) = -2 / (f - n);
    r.at(0, 3) = -(rt + l) / (rt - l);
    r.at(1, 3) = -(t + b) / (t - b);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    // A separate result keeps both operands whole while they are read. Order matters: a move by 5
    // times a scaling by 2 sends x = 1 to 7, the reverse to 12.
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Mat4 Mat4::inverse() const {
    const auto& a = m;
    // Each entry is a signed 3x3 determinant, already in transposed place, so dividing by the
    // determinant finishes the inverse.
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
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses four of the entries above as the expansion of the determinant.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // Too flat to invert gives a default Mat4, not an error. A uniform scale of 1e-6 (determinant
    // 1e-18) still inverts; 1e-7 (1e-21) does not.
    if (std::fabs(det) < 1e-20f) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

}  // namespace engine
