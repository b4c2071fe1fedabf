/*
 * Reads a particle effect's settings from JSON and plays it. play() and stop() only reset state,
 * here and in the active systems below; emission and movement happen in simulate(), which update()
 * calls with the world's frame time. Each call first ages the living particles, then emits new
 * ones, then may destroy the object, so a particle is not aged in the call that makes it. Emission
 * draws from the world's shared random generator, so the number and order of its draws affect
 * whatever else uses that generator.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content_error.h"
#include "engine/json_util.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine {
namespace {

// [min, max] or one number for both.
Vec2 range2(const nlohmann::json& p, const char* field, Vec2 fallback) {
    // A missing field keeps the fallback, and a single number serves as both ends: 5 reads as [5,
    // 5]. The order of the two is not checked here, since 'size' is a start and an end and may
    // shrink.
    auto it = p.find(field);
    if (it == p.end()) return fallback;
    if (it->is_number()) return {json_util::number<float>(*it, field), json_util::number<float>(*it, field)};
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number())
        return {json_util::number<float>((*it)[0], field), json_util::number<float>((*it)[1], field)};
    throw ContentError(std::string("field '") + field + "' must be a number or [min, max]");
}

template <class E>
E choice(const nlohmann::json& p, const char* field, E fallback,
         std::initializer_list<std::pair<const char*, E>> options) {
    auto it = p.find(field);
    if (it == p.end()) return fallback;
    std::string known;
    if (it->is_string())
        for (const auto& [name, value] : options)
            if (*it == name) return value;
    // Reached for an unknown name and for a value that is not a string; dump() prints either kind
    // into the message.
    for (const auto& [name, value] : options) known += std::string(known.empty() ? "" : ", ") + name;
    throw ContentError(std::string("field '") + field + "' must be one of " + known + ", not " + it->dump());
}

}  // namespace

void ParticleSystem::load(const nlohmann::json& p) {
    using json_util::get;
    // Each field's current value is its own default, so absent fields keep what they hold and the
    // checks at the end judge the merged result.
    duration = get(p, "duration", duration);
    loop = get(p, "loop", loop);
    playOnAwake = get(p, "playOnAwake", playOnAwake);
    startDelay = get(p, "startDelay", startDelay);
    burst = get(p, "burst", burst);
    rate = get(p, "rate", rate);
    lifetime = range2(p, "lifetime", lifetime);
    speed = range2(p, "speed", speed);
    size = range2(p, "size", size);
    spin = range2(p, "spin", spin);
    gravity = get(p, "gravity", gravity);
    drag = get(p, "drag", drag);
    radius = get(p, "radius", radius);
    angle = get(p, "angle", angle);
    maxParticles = get(p, "maxParticles", maxParticles);
    destroyWhenDone = get(p, "destroyWhenDone", destroyWhenDone);
    // A given list replaces the old one, and a lone value counts as a list of one.
    if (auto it = p.find("colors"); it != p.end()) {
        colors.clear();
        if (it->is_array()) {
            for (const auto& c : *it) colors.push_back(Color::parse(c));
        } else {
            colors.push_back(Color::parse(*it));
        }
        if (colors.empty()) throw ContentError("field 'colors' needs at least one colour");
    }
    // Unlike 'colors', an empty list is accepted: emit() then leaves the tint at its default and
    // makes no random draw for it.
    if (auto it = p.find("palette"); it != p.end()) {
        palette.clear();
        if (!it->is_array()) throw ContentError("field 'palette' must be a list of colours");
        for (const auto& c : *it) palette.push_back(Color::parse(c));
    }
    shape = choice(p, "shape", shape,
                   {{"sphere", Shape::Sphere}, {"hemisphere", Shape::Hemisphere}, {"cone", Shape::Cone}});
    blend = choice(p, "blend", blend, {{"alpha", Blend::Alpha}, {"additive", Blend::Additive}});
    align = choice(p, "align", align, {{"camera", Align::Camera}, {"ground", Align::Ground}});
    axis = choice(p, "axis", axis, {{"up", Axis::Up}, {"forward", Axis::Forward}});
    sprite = choice(p, "sprite", sprite,
                    {{"soft", Sprite::Soft}, {"square", Sprite::Square}, {"ring", Sprite::Ring}});

    if (duration <= 0) throw ContentError("field 'duration' must be above 0");
    if (burst < 0 || rate < 0) throw ContentError("fields 'burst' and 'rate' must not be negative");
    // colorOf() divides by a particle's lifetime, so even the shortest must be above 0.
    if (lifetime.x <= 0 || lifetime.y < lifetime.x)
        throw ContentError("field 'lifetime' must be [min > 0, max >= min]");
    if (speed.y < speed.x) throw ContentError("field 'speed' must be [min, max >= min]");
    if (maxParticles <= 0) throw ContentError("field 'maxParticles' must be above 0");
}

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::update() {
    simulate(world().time().deltaTime);
}

template <class F>
void ParticleSystem::withChildren(F&& f) {
    // The list is gathered before f runs and includes this object's own systems. Those on inactive
    // objects are skipped, this one too, which is why play() and stop() handle themselves first.
    std::vector<ParticleSystem*> systems;
    object().getComponentsInChildren(systems);
    for (ParticleSystem* ps : systems)
        if (ps->object().activeInHierarchy()) f(*ps);
}

void ParticleSystem::play() {
    restart();
    withChildren([this](ParticleSystem& ps) {
        if (&ps != this) ps.restart();
    });
}

void ParticleSystem::stop() {
    halt();
    withChildren([](ParticleSystem& ps) { ps.halt(); });
}

// Emits nothing itself: with cycleStarted_ cleared, simulate() waits out startDelay from zero and
// then releases the burst.
void ParticleSystem::restart() {
    particles_.clear();
    playing_ = true;
    hasPlayed_ = true;
    cycleStarted_ = false;
    elapsed_ = cycleTime_ = emitDebt_ = 0;
}

// hasPlayed_ stays set, so a stopped system with destroyWhenDone has its object destroyed by the
// next simulate().
void ParticleSystem::halt() {
    playing_ = false;
    particles_.clear();
}

Color ParticleSystem::colorAt(float t) const {
    if (colors.empty()) return Color{};
    if (colors.size() == 1) return colors[0];
    // Position along the list of colours: with three colours, t = 0.75 gives x = 1.5, so i = 1 and
    // f = 0.5, halfway from the second to the third. At t = 1 the cap on i keeps i + 1 inside the
    // list, and f = 1 yields the last colour.
    float x = std::clamp(t, 0.0f, 1.0f) * float(colors.size() - 1);
    size_t i = std::min(size_t(x), colors.size() - 2);
    float f = x - float(i);
    const Color &a = colors[i], &b = colors[i + 1];
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

Color ParticleSystem::colorOf(const Particle& p) const {
    Color c = colorAt(p.age / p.lifetime);
    return {c.r * p.tint.r, c.g * p.tint.g, c.b * p.tint.b, c.a * p.tint.a};
}

void ParticleSystem::simulate(float dt) {
    if (dt < 0) dt = 0;
    // Where a particle flies is only ever drawn; its age alone says when it dies.
    const bool moves = world().drawn();
    // The share of velocity kept this step: drag 0.5 over 0.1 s keeps 0.95. The floor at 0 stops a
    // long frame from reversing the flight.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, and i stays put so that the moved one is aged in
            // this pass too. Particle order is therefore not stable.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (moves) {
            p.velocity.y -= gravity * p.scale * dt;
            p.velocity *= keep;
            p.position += p.velocity * dt;
            p.rotation += p.spin * dt;
        }
        ++i;
    }

    if (playing_) {
        if (!cycleStarted_) {
            elapsed_ += dt;
            // The small tolerance absorbs rounding in the summed frame times. With no delay, the
            // first call emits the burst even when dt is 0.
            if (elapsed_ + 1e-6f >= startDelay) {
                cycleStarted_ = true;
                cycleTime_ = 0;
                emit(burst);
            }
        } else {
            cycleTime_ += dt;
            // Carries the fraction of a particle between frames: rate 10 at 0.25 s makes 2.5, so 2
            // leave and 0.5 stays; the next frame has 3. Particles refused by the cap are not owed
            // later.
            emitDebt_ += rate * dt;
            int n = int(emitDebt_);
            emitDebt_ -= float(n);
            emit(n);
            if (cycleTime_ + 1e-6f >= duration) {
                if (loop) {
                    // Keeping the overshoot holds the loop's rhythm: with duration 1, a cycle time
                    // of 1.25 goes on from 0.25.
                    cycleTime_ -= duration;
                    emit(burst);
                } else {
                    playing_ = false;
                }
            }
        }
    }

    // hasPlayed_ spares a system that was never started, and isPlaying() waits for the last living
    // particle.
    if (destroyWhenDone && hasPlayed_ && !isPlaying() && !object().destroyPending())
        world().destroy(&object());
}

void ParticleSystem::emit(int count) {
    // What exceeds the cap is dropped before a random number is drawn, in drawn and undrawn worlds
    // alike.
    count = std::min(count, maxParticles - int(particles_.size()));
    if (count <= 0) return;
    Random& rnd = world().random();
    if (!world().drawn()) {
        // A world nothing draws keeps only each particle's life, but takes the same numbers from
        // the game's generator in the same order as below: what follows draws from it too.
        for (int i = 0; i < count; ++i) {
            rnd.value();                            // around the axis
            rnd.value();                            // away from the axis
            rnd.value();                            // how far out
            if (shape == Shape::Cone) rnd.value();  // around the cone's base
            rnd.value();                            // speed
            Particle p;
            p.lifetime = rnd.range(lifetime.x, lifetime.y);
            rnd.value();  // rotation
            rnd.value();  // spin
            if (!palette.empty()) p.tint = palette[size_t(rnd.between(0, int(palette.size()) - 1))];
            particles_.push_back(p);
        }
        return;
    }
    const Vec3 origin = object().position();
    // Shapes are built around +y; a forward-facing system turns them onto +z first.
    const Quat rot =
        axis == Axis::Forward ? object().rotation() * Quat::euler({90, 0, 0}) : object().rotation();
    const Vec3 s = object().lossyScale();
    // One factor for the whole effect, so uneven scaling enlarges it without stretching it: (1, 2,
    // -3) gives 3.
    const float k = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    for (int i = 0; i < count; ++i) {
        Vec3 dir, offset;
        float phi = rnd.range(0, 2 * kPi);
        if (shape == Shape::Cone) {
            float cosA = std::cos(std::clamp(angle, 0.0f, 180.0f) * kDeg2Rad);
            // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone's
            // cap instead of crowding them at the axis. Here s is the matching sine, hiding the
            // scale above.
            float c = rnd.range(cosA, 1), s = std::sqrt(std::max(0.0f, 1 - c * c));
            dir = {s * std::cos(phi), c, s * std::sin(phi)};
            // The square root spreads starting points evenly over the base disc; without it they
            // would bunch at the centre. The cube root below does the same for a ball's volume.
            float r = radius * std::sqrt(rnd.value());
            float phi2 = rnd.range(0, 2 * kPi);
            offset = {r * std::cos(phi2), 0, r * std::sin(phi2)};
        } else {
            float c = rnd.range(-1, 1), s = std::sqrt(std::max(0.0f, 1 - c * c));
            dir = {s * std::cos(phi), c, s * std::sin(phi)};
            // Mirrored before the offset is taken from it, so both starting point and flight lie
            // in the upper half.
            if (shape == Shape::Hemisphere) dir.y = std::abs(dir.y);
            offset = dir * (radius * std::cbrt(rnd.value()));
        }
        Particle p;
        p.position = origin + rot * (offset * k);
        p.velocity = rot * dir * (rnd.range(speed.x, speed.y) * k);
        // Stored per particle because simulate() scales gravity by it, even if the object is
        // resized later.
        p.scale = k;
        p.lifetime = rnd.range(lifetime.x, lifetime.y);
        p.rotation = rnd.range(0, 360);
        p.spin = rnd.range(spin.x, spin.y);
        if (!palette.empty()) p.tint = palette[size_t(rnd.between(0, int(palette.size()) - 1))];
        particles_.push_back(p);
    }
}

}  // namespace engine
