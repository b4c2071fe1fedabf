#pragma once
// What the game's sounds play on, held by the game that runs them (its game manager): the music
// source, the music tracks (0 home, 1 battle) and the audio manager playing them.

#include <string>
#include <vector>

#include "engine/audio_source.h"
#include "engine/shared_interface.h"

namespace engine {
class World;
}

namespace game {
class AudioSourceManager;
}

namespace game::audio {

class MusicDeck {
public:
    // The deck of the current world; null while no game runs (none made yet, or gone with its world).
    static MusicDeck* Current() { return current_.get(); }
    static void setCurrent(MusicDeck* deck) { current_ = deck; }

    virtual engine::World& world() const = 0;
    // Null while there is none.
    virtual engine::AudioSource* musicSource() const = 0;
    virtual const std::vector<std::string>& musicTracks() const = 0;
    // Null until it is made.
    virtual AudioSourceManager* soundManager() const = 0;

protected:
    ~MusicDeck() = default;

private:
    static inline engine::SharedInterface<MusicDeck> current_;
};

}  // namespace game::audio
