#pragma once
// The OpenAL back end: one OpenAL voice for every audio source that plays or is paused, short clips
// from buffers decoded once, long ones streamed through a few queued buffers. It follows the
// sources' state each frame; it never decides anything itself. The same code serves the browser,
// whose OpenAL comes with emscripten.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::audio {

class OpenAlOutput {
public:
    // Samples per channel in one buffer of a stream, and the buffers queued at once (about 0.7 s).
    static constexpr int kStreamFrames = 8192;
    static constexpr int kStreamBuffers = 4;

    struct SourceState {
        const void* key;  // the source
        uint64_t generation;
        const AudioClip* clip;
        bool paused;
        bool loop;
        float gain;
        float pitch;
        double position;  // seconds into the clip
    };
    enum class VoiceState { None, Initial, Playing, Paused, Stopped };

    // Null, with the reason in `error`, when no device could be opened.
    static std::unique_ptr<OpenAlOutput> open(const std::string& device, std::string& error);
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    const std::string& deviceName() const;
    // Every source that plays or is paused this frame; the voices of the others end.
    void sync(const std::vector<SourceState>& sources);
    // A sound that plays once on a voice of its own (the UI's clicks).
    void playOnce(const AudioClip& clip, float gain);
    void setSuspended(bool suspended);

    // What the device is doing, for tests and the log.
    size_t voiceCount() const;
    VoiceState stateOf(const void* key) const;
    int queuedBuffers(const void* key) const;
    bool streaming(const void* key) const;

private:
    struct Impl;
    explicit OpenAlOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::audio
