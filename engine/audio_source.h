#pragma once
// A source that plays one clip (looping or once) at a volume. The mixer that makes it audible is a
// separate piece; the source keeps what should be heard.

#include <string>

#include "engine/component.h"

namespace engine {

class AudioSource : public Component {
public:
    static constexpr const char* kTypeName = "AudioSource";

    std::string clip;  // resource path of the clip, "Audios/..."
    float volume = 1;  // 0 to 1
    bool loop = false;
    bool playOnAwake = false;

    void load(const nlohmann::json& p) override;
    void awake() override;

    void play();
    void pause() { paused_ = true; }
    void unPause() { paused_ = false; }
    void stop() { playing_ = paused_ = false; }
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }

private:
    bool playing_ = false;
    bool paused_ = false;
};

}  // namespace engine
