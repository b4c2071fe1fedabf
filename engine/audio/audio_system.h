#pragma once
// The world's audio: the clips it has loaded, the clock of every audio source, the UI's sounds, and
// the output device when one is open. Headless and offscreen runs open none: the sources run the
// same and nothing is heard. One per world (a service).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {
class AudioSource;
class World;
}  // namespace engine

namespace engine::audio {

class OpenAlOutput;

class AudioSystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the output device (the system's default when `device` is empty). Without one a single
    // log line says so and the game plays silently; false then.
    bool openDevice(const std::string& device = {});
    bool hasDevice() const { return output_ != nullptr; }
    OpenAlOutput* output() { return output_.get(); }

    // The game is in the background: everything audible pauses, and resumes with it.
    void setSuspended(bool suspended);
    bool suspended() const { return suspended_; }

    // The clip at a resource path ("Audios/kaishi" -> Audios/kaishi.ogg), or null with one log line
    // per path when it is missing or broken.
    const AudioClip* clip(std::string_view path);

    // A sound of the UI (a button's click) not tied to a scene object, at `volume` (0 to 1); the
    // UI kit's sound player.
    void playUiSound(std::string_view clipPath, float volume);
    uint64_t uiSoundsPlayed() const { return uiSoundsPlayed_; }

    // One frame: every source's clock moves by the frame's real seconds, then the device follows.
    void step();

private:
    World& world_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;  // null: could not load
    std::unique_ptr<OpenAlOutput> output_;
    // The frame's sources and what the device is told of them, kept from frame to frame.
    std::vector<AudioSource*> sources_;
    bool suspended_ = false;
    uint64_t uiSoundsPlayed_ = 0;
};

}  // namespace engine::audio
