#pragma once
// A ballistic arc from a start to an end point whose apex stands `height` above the higher of the
// two. Projectiles walk it by time; it never follows a moving target.

#include "engine/math.h"

namespace game {

class ParabolaPath {
public:
    // When set, every time written through time() is clamped into [0, totalTime].
    bool isClampStartEnd = false;

    ParabolaPath() = default;
    ParabolaPath(const engine::Vec3& start, const engine::Vec3& end, float height, float gravity);

    // Computes the arc and rewinds to its start. Needs gravity < 0 and height >= 0.
    void Init(const engine::Vec3& start, const engine::Vec3& end, float height, float gravity);

    engine::Vec3 GetPosition(float time) const;
    engine::Vec3 GetVelocity(float time) const;

    const engine::Vec3& start() const { return m_start; }
    const engine::Vec3& end() const { return m_end; }
    float height() const { return m_height; }
    float gravity() const { return m_gravity; }
    float upTime() const { return m_upTime; }
    float downTime() const { return m_downTime; }
    float totalTime() const { return m_totalTime; }
    const engine::Vec3& velocityStart() const { return m_velocityStart; }
    const engine::Vec3& position() const { return m_position; }
    engine::Vec3 top() const { return GetPosition(m_upTime); }
    engine::Vec3 velocity() const { return GetVelocity(m_time); }

    float time() const { return m_time; }
    void time(float value);

private:
    engine::Vec3 m_start{};
    engine::Vec3 m_end{};
    float m_height = 0;
    float m_gravity = -9.8f;
    float m_upTime = 0;
    float m_downTime = 0;
    float m_totalTime = 0;
    engine::Vec3 m_velocityStart{};
    engine::Vec3 m_position{};
    float m_time = 0;
};

}  // namespace game
