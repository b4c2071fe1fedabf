#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/openal_output.h"
#include "engine/audio_source.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine::audio {

namespace {

// Marks a world whose frame already steps its audio system (one may be installed over another).
struct AudioFrameHook {};

}  // namespace

AudioSystem::AudioSystem(World& world) : world_(world) {
    if (world.findService<AudioFrameHook>()) return;
    world.service<AudioFrameHook>();
    // Systems join between frames: the service may be made while the world runs its systems.
    world.mainQueue().post([w = &world] {
        w->addSystem(Phase::LateUpdate, [](World& self) {
            if (AudioSystem* a = self.findService<AudioSystem>()) a->step();
        });
    });
}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::openDevice(const std::string& device) {
    if (output_) return true;
    std::string error;
    output_ = OpenAlOutput::open(device, error);
    if (!output_) {
        log::warn("audio: no sound device (" + error + "); the game plays silently");
        return false;
    }
    output_->setSuspended(suspended_);
    log::info("audio: playing on " + output_->deviceName());
    return true;
}

void AudioSystem::setSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    if (output_) output_->setSuspended(suspended);
}

const AudioClip* AudioSystem::clip(std::string_view path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second.get();
    auto c = std::make_unique<AudioClip>();
    c->path = std::string(path);
    c->file = world_.resources().root() / (c->path + ".ogg");
    // Its format and length are all a clip needs until it is heard: read from the pages where the
    // file is plain, else from the decoder, which also names what is wrong.
    std::string error;
    std::unique_ptr<VorbisStream> stream;
    if (ClipInfo info; probeVorbis(c->file, info) && info.frames > 0) {
        c->info = info;
    } else if ((stream = VorbisStream::open(c->file, error)) && stream->info().frames > 0) {
        c->info = stream->info();
    } else {
        log::error("audio clip '" + c->path + "': " + (stream ? c->file.string() + ": no samples" : error));
        c.reset();
    }
    return clips_.emplace(std::string(path), std::move(c)).first->second.get();
}

void AudioSystem::playUiSound(std::string_view clipPath, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume <= 0) return;
    const AudioClip* c = clip(clipPath);
    if (!c) return;
    ++uiSoundsPlayed_;
    if (output_ && !suspended_) output_->playOnce(*c, volume);
}

void AudioSystem::step() {
    // A game in the background stands still, its sounds with it.
    double dt = suspended_ ? 0.0 : double(world_.time().unscaledDeltaTime);
    std::vector<AudioSource*>& sources = sources_;
    world_.componentsOf(sources);
    for (AudioSource* s : sources) s->advance(dt);
    if (!output_) return;
    std::vector<OpenAlOutput::SourceState> states;
    states.reserve(sources.size());
    for (AudioSource* s : sources) {
        if (!s->isPlaying() && !s->isPaused()) continue;
        const AudioClip* c = clip(s->clip);
        if (!c) continue;
        states.push_back({s, s->generation(), c, s->isPaused(), s->loop, std::clamp(s->volume, 0.0f, 1.0f),
                          std::clamp(s->pitch, 0.05f, 4.0f), s->time()});
    }
    output_->sync(states);
}

}  // namespace engine::audio
