/*
 * Connects a world's UI clicks to its audio system and describes what is being heard as the
 * "audio" section of the world's dump. install hands over both hooks as callbacks, so dumpAudio
 * gathers its figures anew whenever the section is asked for, from the music deck, the audio
 * manager and the world's services. Parts that are absent show as null or zero, so the section
 * keeps its keys.
 */
#include "game/register.h"

#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/haptics.h"
#include "engine/world.h"
#include "game/audio/audio_source_manager.h"
#include "game/audio/fight_sounds.h"
#include "game/audio/music_deck.h"
#include "game/audio/vibration_controller.h"
#include "game/rules/game_model.h"
#include "uikit/stage.h"

namespace game::audio {

namespace {

nlohmann::json musicJson(const MusicDeck& deck) {
    const engine::AudioSource* m = deck.musicSource();
    if (!m) return nullptr;
    // The track is reported by its index, found by comparing names with the clip. It stays null
    // when the clip is not in the list, and of equal names the last one wins.
    nlohmann::json track = nullptr;
    const std::vector<std::string>& tracks = deck.musicTracks();
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i] == m->clip) track = i;
    return {{"enabled", m->enabled()}, {"playing", m->isPlaying()}, {"paused", m->isPaused()},
            {"track", track},          {"volume", m->volume},       {"position", m->time()}};
}

nlohmann::json dumpAudio(engine::World& world) {
    engine::audio::AudioSystem& system = world.service<engine::audio::AudioSystem>();
    nlohmann::json out = nlohmann::json::object();
    MusicDeck* deck = MusicDeck::Current();
    AudioSourceManager* manager = deck ? deck->soundManager() : nullptr;
    out["music"] = deck ? musicJson(*deck) : nlohmann::json(nullptr);
    out["clip"] = nullptr;
    out["clips"] = 0;
    if (manager) {
        // The time left is held at zero: a 2 s clip at 0.5 s reports 1.5, and a position past the
        // end does not turn it negative.
        if (engine::AudioSource* c = manager->audioSourceClip.get())
            out["clip"] = {{"name", c->object().name()},
                           {"playing", c->isPlaying()},
                           {"time_left", std::max(0.0, c->clipLength() - c->time())}};
        if (engine::SceneObject* audios = manager->parent.get()) out["clips"] = audios->childCount();
    }
    out["ui_volume"] = world.service<uikit::Stage>().soundVolume();
    out["ui_sounds"] = system.uiSoundsPlayed();
    out["sound_switch"] = rules::GameModel::Of(world).saved().soundOn();
    out["haptics"] = world.service<engine::Haptics>().count();
    if (FightSounds* fight = world.findService<FightSounds>())
        out["fight"] = {
            {"sounding", fight->sounding()}, {"played", fight->played()}, {"dropped", fight->dropped()}};
    else
        out["fight"] = {{"sounding", 0}, {"played", 0}, {"dropped", 0}};
    out["device"] = system.hasDevice();
    return out;
}

}  // namespace

void registerComponents(engine::ComponentRegistry& registry) {
    registry.add<VibrationController>();
}

void install(engine::World& world) {
    // The callback below keeps a reference to this system, so the system must live as long as the
    // stage may call it.
    engine::audio::AudioSystem& system = world.service<engine::audio::AudioSystem>();
    // The UI kit's button clicks play through the world's audio.
    world.service<uikit::Stage>().setSoundPlayer(
        [&system](const uikit::SoundItem& sound, float volume) { system.playUiSound(sound.file, volume); });
    world.addDumpSection("audio", [&world] { return dumpAudio(world); });
}

}  // namespace game::audio
