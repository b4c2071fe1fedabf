/*
 * Runs a source's playback as a small state machine on the world's clock. play() takes the clip's
 * length from the audio service and starts from zero; advance() then moves the position and wraps
 * or stops at that length. The other calls change the flags that advance() reads.
 */
#include "engine/audio_source.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_system.h"
#include "engine/json_util.h"
#include "engine/world.h"

namespace engine {

void AudioSource::load(const nlohmann::json& p) {
    clip = json_util::get<std::string>(p, "clip", clip);
    volume = json_util::get<float>(p, "volume", volume);
    pitch = json_util::get<float>(p, "pitch", pitch);
    loop = json_util::get<bool>(p, "loop", loop);
    playOnAwake = json_util::get<bool>(p, "playOnAwake", playOnAwake);
}

void AudioSource::awake() {
    // The audio system steps every source from the next frame on.
    world().service<audio::AudioSystem>();
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    stop();
}

double AudioSource::clipLength() const {
    if (clip.empty()) return 0;
    const audio::AudioClip* c = world().service<audio::AudioSystem>().clip(clip);
    return c ? c->length() : 0;
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    // Resuming keeps the position and the generation. With another clip set, or when not paused,
    // the call falls through to a fresh start.
    if (playing_ && paused_ && playingClip_ == clip) {
        paused_ = false;
        return;
    }
    playing_ = paused_ = false;
    position_ = 0;
    playingLength_ = clipLength();
    if (playingLength_ <= 0) return;  // the missing clip was logged by the audio system
    playing_ = true;
    fresh_ = true;
    playingClip_ = clip;
    ++generation_;
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unPause() {
    paused_ = false;
}

void AudioSource::stop() {
    playing_ = paused_ = fresh_ = false;
    position_ = 0;
}

void AudioSource::advance(double seconds) {
    if (!playing_) return;
    // A new clip set on a playing source silences it until it is played again.
    if (clip != playingClip_) {
        stop();
        return;
    }
    // Tested before the pause, so a source paused right after play() still uses up its fresh step.
    if (fresh_) {
        fresh_ = false;
        return;
    }
    if (paused_) return;
    const double length = playingLength_;
    // A negative pitch counts as zero: the position holds and the source goes on playing.
    position_ += seconds * std::max(0.0f, pitch);
    if (position_ < length) return;
    // One step may overshoot by several lengths: position 5 in a clip of 2 seconds wraps to 1.
    if (loop && length > 0)
        position_ = std::fmod(position_, length);
    else
        stop();
}

}  // namespace engine
