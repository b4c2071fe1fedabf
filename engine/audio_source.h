#pragma once
// A source that plays one clip (looping or once) at a volume and pitch. Its state runs on the
// world's clock, so a headless run sees a clip end after its length just as a device would; the
// audio system (engine/audio/) makes it audible when a device is open.

#include <cstdint>
#include <string>

#include "engine/component.h"

namespace engine {

class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";

    std::string clip;  // resource path of the clip, "Audios/..."
    float volume = 1;  // 0 to 1
    float pitch = 1;   // playback speed: 2 plays an octave up in half the time
    bool loop = false;
    bool playOnAwake = false;

    void load(const nlohmann::json& p) override;
    void awake() override;
    // A disabled source falls silent and forgets where it was, as a stopped one.
    void onDisable() override;

    // A paused source continues where it was; otherwise the clip starts from its beginning. A
    // disabled source, or one whose clip cannot be loaded, stays silent.
    void play();
    void pause();
    void unPause();
    void stop();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return playing_ && paused_; }
    // Seconds into the clip.
    double time() const { return position_; }
    // Seconds of the clip (at pitch 1); 0 without a loadable clip.
    double clipLength() const;

    // For the audio system: a count that changes with every fresh start, and the step of the clock.
    uint64_t generation() const { return generation_; }
    void advance(double seconds);

private:
    bool playing_ = false;
    bool paused_ = false;
    bool fresh_ = false;  // started since the last clock step: that step does not move it yet
    double position_ = 0;
    std::string playingClip_;
    double playingLength_ = 0;  // of playingClip_, taken when it started: a clip's length never changes
    uint64_t generation_ = 0;
};

}  // namespace engine
