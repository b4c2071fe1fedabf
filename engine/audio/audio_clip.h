#pragma once
// One sound file as the engine knows it: where it is, how long it plays, and whether it streams.
// Short clips are decoded whole the first time a device plays them; long ones (music) stream.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/vorbis.h"

namespace engine::audio {

struct AudioClip {
    // Clips longer than this stream from their file instead of being decoded whole.
    static constexpr double kStreamAboveSeconds = 8.0;

    std::string path;  // resource path, "Audios/kaishi"
    std::filesystem::path file;
    ClipInfo info;

    double length() const { return info.seconds(); }
    bool streamed() const { return length() > kStreamAboveSeconds; }
    // The last part of the resource path: "kaishi" for "Audios/kaishi".
    std::string name() const;
};

}  // namespace engine::audio
