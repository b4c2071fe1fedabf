#pragma once
// The fight is heard: sword hits, bow releases, stone impacts and deaths, each on one of a few
// voices of their own, a little higher or lower every time. When every voice sounds, a new sound is
// dropped. Only while the fight runs and the sound switch is on. One per world (a service).

#include <cstdint>
#include <random>
#include <vector>

#include "engine/audio_source.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {
class World;
}

namespace game {

enum class FightSound { SwordHit, BowRelease, StoneImpact, Death };

class FightSounds {
public:
    static constexpr int kVoices = 8;
    static constexpr float kMinPitch = 0.9f;
    static constexpr float kMaxPitch = 1.12f;

    explicit FightSounds(engine::World& world);

    // The sound in the current world, if it has a fight running.
    static void Play(FightSound sound);
    // False when it is not heard: no fight, sound switched off, or every voice busy.
    bool play(FightSound sound);

    int sounding() const;
    uint64_t played() const { return played_; }
    uint64_t dropped() const { return dropped_; }

private:
    engine::AudioSource* freeVoice();

    engine::World& world_;
    engine::ObjectRef root_;
    std::vector<engine::Ref<engine::AudioSource>> voices_;
    // Its own random numbers: the battle's draws stay those of its seed, heard or not.
    std::minstd_rand random_{20240601u};
    uint64_t played_ = 0;
    uint64_t dropped_ = 0;
};

}  // namespace game
