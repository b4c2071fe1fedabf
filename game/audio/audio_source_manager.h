#pragma once
// The game's music and one-shot sounds: one looping track at a time on the music deck's source (the
// game manager's), each short sound on a temporary source of its own, the jingle rules that silence the
// music around them, and the sound switch that pauses everything (the UI's click included).

#include <string>

#include "engine/audio_source.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/shared_interface.h"
#include "game/audio/music_deck.h"

namespace game {

class AudioSourceManager {
public:
    // Its UI click volume while the sound plays.
    static constexpr float kClickVolume = 0.3f;

    // `gameManager` is the deck it plays on: the game manager.
    explicit AudioSourceManager(audio::MusicDeck* gameManager);

    // The scene object "Audios": every one-shot clip's object is placed under it.
    engine::ObjectRef parent;
    engine::InterfaceRef<audio::MusicDeck> _gameManager;
    // The latest one-shot clip's source; null before the first, and once its object is gone.
    engine::Ref<engine::AudioSource> audioSourceClip;

    // PlayAudio() when the saved switch is on (1), StopAudio() otherwise.
    void ReadAudioState();
    void PlayAudio();
    void StopAudio();
    // Music volume in percent (none while the music switch is off).
    void ChangeVolume(int value);
    // Applies the music and effects switches to what sounds now (the settings call it on a change).
    void ApplySwitches();
    // Music track `_index` at `value` percent, looping, from its start, whatever the switch says.
    void ChangeBGM(int _index, int value);
    // The one-shot clip at `clipPath` at `volume` percent; nothing while the music does not play,
    // except a verdict jingle while the start jingle holds the music back.
    void OnPlayClip(const std::string& clipPath, float volume);
    void DeleteClip();

private:
    void GetAudioName(const std::string& _name, float _time);
    engine::AudioSource* music() const;
    // The start jingle holds the music back (and the sound switch is on).
    bool silencedByStartJingle() const;
    bool startJingleSilenced_ = false;
    int musicPercent_ = 100;
    float clipVolume_ = 1;
};

}  // namespace game
