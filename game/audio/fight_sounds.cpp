/*
 * Plays short fight effects through a fixed pool of kVoices audio sources. The static Play()
 * forwards to the current world's service, or does nothing without a world; play() checks the
 * phase and the sound switches, takes an idle source from freeVoice() and starts the clip. With
 * all sources busy the new sound is dropped and counted, and those already playing go on.
 */
#include "game/audio/fight_sounds.h"

#include "engine/world.h"
#include "game/audio/music_deck.h"
#include "game/rules/game_model.h"

namespace game {

namespace {

struct Voice {
    const char* clip;
    float volume;
};

Voice voiceOf(FightSound sound) {
    switch (sound) {
        case FightSound::SwordHit:
            return {"Audios/fight_sword", 0.5f};
        case FightSound::BowRelease:
            return {"Audios/fight_bow", 0.45f};
        case FightSound::StoneImpact:
            return {"Audios/fight_stone", 0.7f};
        case FightSound::Death:
            return {"Audios/fight_death", 0.55f};
    }
    return {"", 0};
}

}  // namespace

FightSounds::FightSounds(engine::World& world) : world_(world) {}

void FightSounds::Play(FightSound sound) {
    if (engine::World* w = engine::World::current()) w->service<FightSounds>().play(sound);
}

engine::AudioSource* FightSounds::freeVoice() {
    // The pool is built on first use and again if its root object has gone; the old references are
    // cleared first.
    if (!root_) {
        engine::SceneObject* root = world_.createObject("FightSounds");
        root->setPersistent(true);
        root_ = root;
        voices_.clear();
        for (int i = 0; i < kVoices; ++i)
            voices_.emplace_back(
                world_.createObject("voice" + std::to_string(i), root)->addComponent<engine::AudioSource>());
    }
    for (auto& v : voices_)
        if (engine::AudioSource* s = v.get(); s && !s->isPlaying()) return s;
    return nullptr;
}

bool FightSounds::play(FightSound sound) {
    // These checks come before freeVoice(), so a muted sound neither builds the pool nor counts as
    // dropped.
    const rules::GameModel& model = rules::GameModel::Of(world_);
    if (!audio::MusicDeck::Current() || model.phase() != rules::Phase::Fighting) return false;
    if (!model.saved().soundOn() || !model.saved().effectsOn()) return false;
    engine::AudioSource* s = freeVoice();
    if (!s) {
        ++dropped_;
        return false;
    }
    Voice v = voiceOf(sound);
    s->clip = v.clip;
    s->volume = v.volume;
    // A fresh random pitch for each play keeps repeated hits from sounding identical.
    s->pitch = std::uniform_real_distribution<float>(kMinPitch, kMaxPitch)(random_);
    s->play();
    if (!s->isPlaying()) return false;  // the clip is missing (logged once)
    ++played_;
    return true;
}

int FightSounds::sounding() const {
    int n = 0;
    for (const auto& v : voices_)
        if (engine::AudioSource* s = v.get(); s && s->isPlaying()) ++n;
    return n;
}

}  // namespace game
