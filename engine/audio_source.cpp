#include "engine/audio_source.h"

#include <nlohmann/json.hpp>

#include "engine/json_util.h"

namespace engine {

void AudioSource::load(const nlohmann::json& p) {
    clip = json_util::get<std::string>(p, "clip", clip);
    volume = json_util::get<float>(p, "volume", volume);
    loop = json_util::get<bool>(p, "loop", loop);
    playOnAwake = json_util::get<bool>(p, "playOnAwake", playOnAwake);
}

void AudioSource::awake() {
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::play() {
    playing_ = true;
    paused_ = false;
}

}  // namespace engine
