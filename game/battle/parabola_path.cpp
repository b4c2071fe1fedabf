#include "game/battle/parabola_path.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vec3;

ParabolaPath::ParabolaPath(const Vec3& start, const Vec3& end, float height, float gravity) {
    Init(start, end, height, gravity);
}

void ParabolaPath::Init(const Vec3& start, const Vec3& end, float height, float gravity) {
    m_start = start;
    m_end = end;
    m_height = height;
    m_gravity = gravity;
    float topY = std::max(start.y, end.y) + height;
    m_upTime = std::sqrt(-2 * (topY - start.y) / gravity);
    m_downTime = std::sqrt(-2 * (topY - end.y) / gravity);
    m_totalTime = m_upTime + m_downTime;
    // A zero-length arc (same point, no height) has no horizontal speed rather than a NaN one.
    float horizontal = m_totalTime > 0 ? 1 / m_totalTime : 0;
    m_velocityStart = {(end.x - start.x) * horizontal, -gravity * m_upTime, (end.z - start.z) * horizontal};
    m_position = start;
    m_time = 0;
}

Vec3 ParabolaPath::GetPosition(float time) const {
    // Exact end points, so a clamped flight lands exactly where it was aimed.
    if (time == 0) return m_start;
    if (time == m_totalTime) return m_end;
    return m_start + m_velocityStart * time + Vec3{0, 0.5f * m_gravity * time * time, 0};
}

Vec3 ParabolaPath::GetVelocity(float time) const {
    if (time == 0) return m_velocityStart;
    return m_velocityStart + Vec3{0, m_gravity * time, 0};
}

void ParabolaPath::time(float value) {
    if (isClampStartEnd) value = std::clamp(value, 0.0f, m_totalTime);
    m_time = value;
    m_position = GetPosition(value);
}

}  // namespace game
