#pragma once
// A particle system: billboards emitted from its object, simulated on the CPU every frame in game
// time (headless too, so effects play, end and replay the same in tests), drawn by the renderer. In
// a world nothing draws (WorldConfig::drawn false) particles are born and die as in a drawn one, but
// do not fly: their position, velocity and rotation are left as made.
//
// Template properties (all optional):
//   "duration": seconds of emission per cycle     "loop": emit again after each cycle
//   "playOnAwake": start when created              "startDelay": seconds before the first cycle
//   "burst": particles at the start of a cycle     "rate": particles per second during a cycle
//   "lifetime": [min, max] seconds                 "speed": [min, max] units per second
//   "size": [start, end] world units over life     "colors": ["#rrggbbaa", ...] evenly over life
//   "gravity": downward acceleration (units/s^2)   "drag": fraction of speed lost per second
//   "shape": "sphere" | "hemisphere" | "cone"      "radius": emission radius around the object
//   "angle": half angle of the cone, degrees       "spin": [min, max] degrees per second
//   "blend": "alpha" | "additive"                  "sprite": "soft" | "square" | "ring"
//   "maxParticles": cap                            "destroyWhenDone": destroy the object at the end
//   "palette": ["#..", ...] each particle takes one at random, times its colour over life (confetti)
//   "align": "camera" | "ground"  billboards face the camera, or lie flat in the object's x-z plane
//                                 (the ground for an upright effect: shock waves)
//   "axis": "up" | "forward"      the object axis hemisphere and cone emit around
// The object's scale scales the whole effect
// (radius, speed, gravity and size), so one template fits the battlefield and a UI placeholder alike.

#include <cstdint>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

struct Particle {
    Vec3 position;  // world space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float rotation = 0;  // degrees, for square sprites
    float spin = 0;
    Color tint{};     // from the palette
    float scale = 1;  // the system's scale when it was emitted
};

class ParticleSystem : public Component {
public:
    static constexpr const char* kTypeName = "ParticleSystem";
    // Its load sets only its settings: a template's effect is loaded once and copied.
    static constexpr bool kCopiedFromTemplate = true;
    enum class Shape { Sphere, Hemisphere, Cone };
    enum class Blend { Alpha, Additive };
    enum class Sprite { Soft, Square, Ring };
    enum class Align { Camera, Ground };
    enum class Axis { Up, Forward };

    float duration = 1;
    bool loop = false;
    bool playOnAwake = true;
    float startDelay = 0;
    int burst = 0;
    float rate = 0;
    Vec2 lifetime{1, 1};
    Vec2 speed{1, 1};
    Vec2 size{0.3f, 0.3f};
    std::vector<Color> colors;  // none: white
    std::vector<Color> palette;
    float gravity = 0;
    float drag = 0;
    Shape shape = Shape::Sphere;
    float radius = 0;
    float angle = 25;
    Vec2 spin{0, 0};
    Blend blend = Blend::Alpha;
    Sprite sprite = Sprite::Soft;
    Align align = Align::Camera;
    Axis axis = Axis::Up;
    int maxParticles = 1000;
    bool destroyWhenDone = false;

    void load(const nlohmann::json& p) override;
    void awake() override;
    void update() override;

    // Starts from the beginning (a system playing already restarts, its particles cleared), with
    // the systems on the objects below it. The first burst leaves on the next frame, from where the
    // object stands then.
    void play();
    // Stops emitting and clears the particles at once, here and below.
    void stop();
    // Emitting, waiting to emit, or with particles still alive.
    bool isPlaying() const { return playing_ || !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Colour and size of a particle at `t` of its life (0 to 1); colorOf adds its palette tint.
    Color colorAt(float t) const;
    Color colorOf(const Particle& p) const;
    float sizeAt(float t) const { return size.x + (size.y - size.x) * t; }

    // Advances the simulation by `dt` game seconds (update() does this every frame).
    void simulate(float dt);

private:
    void emit(int count);
    void restart();
    void halt();
    template <class F>
    void withChildren(F&& f);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool hasPlayed_ = false;
    bool cycleStarted_ = false;
    float elapsed_ = 0;  // since play(), delay included
    float cycleTime_ = 0;
    float emitDebt_ = 0;
};

}  // namespace engine
