/*
 * Cuts a clip's short name out of its slash-separated resource path.
 */
#include "engine/audio/audio_clip.h"

namespace engine::audio {

std::string AudioClip::name() const {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace engine::audio
