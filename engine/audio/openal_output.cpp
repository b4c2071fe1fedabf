/*
 * Plays audio clips through OpenAL, with one voice, and so at most one AL source, for each sound.
 * The caller passes the full list of playing and paused sources to sync, which starts, adjusts,
 * refills and drops voices until the device matches it; playOnce adds voices outside that list,
 * which sync removes once they stop. Short clips are decoded into one buffer per clip that voices
 * share, while long ones pass through a small queue of buffers owned by their voice. Voices and
 * buffers belong to one AL context, which must be current before any AL call touches them.
 */
#include "engine/audio/openal_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/log.h"
#ifdef __EMSCRIPTEN__
#include <AL/al.h>
#include <AL/alc.h>
#else
#include "engine/platform/al_calls.h"
#endif

namespace engine::audio {

namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Has the signature ALSA expects of an error handler; the empty body is what swallows the
// messages.
void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// OpenAL Soft and the ALSA library it opens write their own lines to the terminal when there is no
// sound card; the game says that in one line of its own. A user's ALSOFT_LOGLEVEL is kept.
void quietAudioLibraries() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // The same library OpenAL Soft loads later: its error handler stays set for it.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        // The library handle is never closed, so the library stays loaded with this handler in
        // place.
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(ignoreAlsa);
    }
#endif
}

// Two channels give stereo and any other count mono. Samples are 16-bit in both cases.
ALenum formatOf(const ClipInfo& info) {
    return info.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

}  // namespace

// Owns the device, the context and everything made in it. Buffers are found by the address of
// their AudioClip, so a clip must stay alive and in place as long as this object uses it.
struct OpenAlOutput::Impl {
    // The buffers circulate: played ones are taken off the source's queue, refilled from the
    // decoder and queued again. `ended` is set once the decoder has nothing more to give.
    struct Stream {
        std::unique_ptr<VorbisStream> decoder;
        ALuint buffers[kStreamBuffers] = {};
        std::vector<int16_t> scratch;
        bool loop = false;
        bool ended = false;
    };
    // Stands for one sound. A source of 0 means the device had none to give; the voice still holds
    // its place in the list. Destroying a Voice frees no AL objects, so release must come first.
    struct Voice {
        const void* key = nullptr;  // null for a one-shot of the UI
        uint64_t generation = 0;
        const AudioClip* clip = nullptr;
        ALuint source = 0;
        std::unique_ptr<Stream> stream;
        bool seen = false;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::string name;
    std::map<const AudioClip*, ALuint> buffers;  // 0: the clip could not be decoded
    std::vector<std::unique_ptr<Voice>> voices;
    bool suspended = false;

    // Voices go before the shared buffers, because AL refuses to delete a buffer still attached to
    // a source. The context is made not current before it is destroyed. It also runs when open
    // gives up halfway, hence the null checks.
    ~Impl() {
        current();
        while (!voices.empty()) {
            release(*voices.back());
            voices.pop_back();
        }
        for (auto& [clip, b] : buffers)
            if (b) alDeleteBuffers(1, &b);
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }

    // Several worlds (tests) may each hold a device: every call works on its own context.
    void current() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // Decodes on first use and remembers the result. A failure is remembered as 0, so a broken
    // clip is decoded and logged once and not on every play.
    ALuint bufferFor(const AudioClip& clip) {
        if (auto it = buffers.find(&clip); it != buffers.end()) return it->second;
        ALuint b = 0;
        ClipInfo info;
        std::vector<int16_t> pcm;
        std::string error;
        if (!decodeVorbis(clip.file, info, pcm, error)) {
            log::error("audio clip '" + clip.path + "': " + error);
        } else {
            alGenBuffers(1, &b);
            // AL wants the size in bytes: 2000 samples of int16_t are 4000.
            alBufferData(b, formatOf(info), pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), info.rate);
            if (alGetError() != AL_NO_ERROR) {
                log::error("audio clip '" + clip.path + "': the device refused its samples");
                if (b) alDeleteBuffers(1, &b);
                b = 0;
            }
        }
        buffers[&clip] = b;
        return b;
    }

    // Decodes the next piece of a stream into `buffer`; a looping stream wraps to its start.
    bool fill(Stream& s, ALuint buffer) {
        const ClipInfo& info = s.decoder->info();
        s.scratch.resize(size_t(kStreamFrames) * size_t(info.channels));
        int got = 0;
        bool wrapped = false;
        // The decoder may return less than asked, so reading goes on until the piece is full.
        // Counts are in frames but scratch holds samples: after 1000 stereo frames the next read
        // writes at sample 2000.
        while (got < kStreamFrames) {
            int n = s.decoder->read(s.scratch.data() + got * info.channels, kStreamFrames - got);
            if (n > 0) {
                got += n;
                wrapped = false;
                continue;
            }
            // At the end: a loop starts over (once per empty read, so a broken file cannot spin).
            if (!s.loop || wrapped || !s.decoder->seek(0)) break;
            // A successful read clears the flag, so a loop shorter than one piece can wrap several
            // times within it, while two empty reads in a row end it.
            wrapped = true;
        }
        // A short last piece still counts as filled. Only the next call, which gets no frames at
        // all, marks the stream as ended.
        if (got == 0) {
            s.ended = true;
            return false;
        }
        alBufferData(buffer, formatOf(info), s.scratch.data(), ALsizei(size_t(got) * info.channels * 2),
                     info.rate);
        return true;
    }

    // Swaps played buffers for fresh ones. Once the stream has ended they are taken off and not
    // queued again, so the queue drains and the source stops by itself.
    void pump(Voice& v) {
        if (!v.stream) return;
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
            if (!v.stream->ended && fill(*v.stream, b)) alSourceQueueBuffers(v.source, 1, &b);
        }
    }

    // `st` is null for a one-shot, which then starts at 0 with the default pitch and no loop. On
    // false the voice may already hold an AL source, which release gives back.
    bool start(Voice& v, const SourceState* st, const AudioClip& clip, float gain, bool play) {
        // Clears any earlier error, so that the check below speaks only for alGenSources.
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            v.source = 0;
            return false;  // out of voices: this one stays silent
        }
        // Flat sound: the game has no positional audio.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0);
        alSourcef(v.source, AL_GAIN, gain);
        double position = st ? st->position : 0.0;
        if (st) alSourcef(v.source, AL_PITCH, st->pitch);
        if (clip.streamed()) {
            std::string error;
            auto s = std::make_unique<Stream>();
            s->decoder = VorbisStream::open(clip.file, error);
            if (!s->decoder) {
                log::error("audio clip '" + clip.path + "': " + error);
                return false;
            }
            // Set before the first fill, which needs it to decide whether to wrap at the end.
            s->loop = st && st->loop;
            // Seeks in frames: 2.5 seconds at 44100 Hz is frame 110250.
            if (position > 0) s->decoder->seek(int64_t(position * s->decoder->info().rate));
            alGenBuffers(kStreamBuffers, s->buffers);
            // A clip near its end may not fill every buffer. The unused ones stay out of the queue
            // and are deleted with the stream.
            for (ALuint b : s->buffers)
                if (fill(*s, b)) alSourceQueueBuffers(v.source, 1, &b);
            v.stream = std::move(s);
        } else {
            ALuint b = bufferFor(clip);
            if (!b) return false;
            alSourcei(v.source, AL_BUFFER, ALint(b));
            alSourcei(v.source, AL_LOOPING, st && st->loop ? AL_TRUE : AL_FALSE);
            // A position at or past the end is not applied, and the clip then plays from its
            // start.
            if (position > 0 && position < clip.length()) alSourcef(v.source, AL_SEC_OFFSET, float(position));
        }
        // A scene source held back here stays in AL_INITIAL, and a later sync starts it.
        if (play && !suspended) alSourcePlay(v.source);
        return true;
    }

    // The source is stopped and its buffers detached before the stream's buffers are deleted, as
    // AL refuses to delete buffers in use. A clip's shared buffer is left alone for other voices.
    // A second call finds nothing to do.
    void release(Voice& v) {
        if (v.source) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
            v.source = 0;
        }
        if (v.stream) alDeleteBuffers(kStreamBuffers, v.stream->buffers);
        v.stream.reset();
    }

    // A voice without a source counts as stopped.
    ALint stateOf(const Voice& v) const {
        ALint state = AL_STOPPED;
        if (v.source) alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        return state;
    }

    // Compares addresses only. One-shots share the null key, so callers pass a real one.
    Voice* find(const void* key) const {
        for (const auto& v : voices)
            if (v->key == key) return v.get();
        return nullptr;
    }
};

OpenAlOutput::OpenAlOutput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenAlOutput::~OpenAlOutput() = default;

std::unique_ptr<OpenAlOutput> OpenAlOutput::open(const std::string& device, std::string& error) {
#ifndef __EMSCRIPTEN__
    // Opened here, the first time a device is wanted: a run that plays no sound never loads it.
    if (!media::open(media::Library::Al, error)) return nullptr;
#endif
    quietAudioLibraries();
    // From here on each early return destroys impl, which closes whatever was opened so far.
    auto impl = std::make_unique<Impl>();
    // Null asks OpenAL for the system's default device.
    impl->device = alcOpenDevice(device.empty() ? nullptr : device.c_str());
    if (!impl->device) {
        error = device.empty() ? "no output device could be opened"
                               : "the device '" + device + "' could not be opened";
        return nullptr;
    }
    impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        error = "the device opened but refused a context";
        return nullptr;
    }
    const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    impl->name = name ? name : "the default device";
    alListenerf(AL_GAIN, 1.0f);
    return std::unique_ptr<OpenAlOutput>(new OpenAlOutput(std::move(impl)));
}

const std::string& OpenAlOutput::deviceName() const {
    return impl_->name;
}

// Marks all voices unseen, matches each listed source to its voice by key, then drops the keyed
// voices nobody claimed. The list must be complete on each call: a source left out is silenced.
void OpenAlOutput::sync(const std::vector<SourceState>& sources) {
    Impl& m = *impl_;
    m.current();
    for (auto& v : m.voices) v->seen = false;
    for (const SourceState& st : sources) {
        Impl::Voice* v = m.find(st.key);
        // A changed generation or clip means a new playback. A voice at generation 3 whose source
        // now reports 4 is released and started afresh, even with the same clip.
        if (v && (v->generation != st.generation || v->clip != st.clip)) {
            m.release(*v);
            std::erase_if(m.voices, [v](const auto& p) { return p.get() == v; });
            v = nullptr;
        }
        if (!v) {
            auto fresh = std::make_unique<Impl::Voice>();
            fresh->key = st.key;
            fresh->generation = st.generation;
            fresh->clip = st.clip;
            // The result is not needed: a voice that failed to start is kept, so the attempt is
            // not repeated each frame for the same generation.
            m.start(*fresh, &st, *st.clip, st.gain, !st.paused);
            v = fresh.get();
            m.voices.push_back(std::move(fresh));
        }
        v->seen = true;
        if (!v->source) continue;
        alSourcef(v->source, AL_GAIN, st.gain);
        alSourcef(v->source, AL_PITCH, st.pitch);
        // Streams loop by rewinding the decoder in fill. AL_LOOPING on the source would repeat the
        // queued buffers instead, and they would never come free for refilling.
        if (v->stream)
            v->stream->loop = st.loop;
        else
            alSourcei(v->source, AL_LOOPING, st.loop ? AL_TRUE : AL_FALSE);
        ALint state = m.stateOf(*v);
        // A paused source uses up no buffers, so there is nothing to refill and the rest is
        // skipped.
        if (st.paused || m.suspended) {
            if (state == AL_PLAYING) alSourcePause(v->source);
            continue;
        }
        m.pump(*v);
        if (state == AL_PAUSED || state == AL_INITIAL) {
            alSourcePlay(v->source);
        } else if (state == AL_STOPPED && v->stream && !v->stream->ended) {
            // The queue ran dry (a long frame): the stream goes on from where it was.
            m.pump(*v);
            alSourcePlay(v->source);
        }
    }
    // A keyed voice stays while its source is listed, even after it stops, so that a finished
    // sound is not started again. One-shots have no source to list them and go when they stop.
    std::erase_if(m.voices, [&m](const std::unique_ptr<Impl::Voice>& v) {
        bool gone = v->key ? !v->seen : m.stateOf(*v) == AL_STOPPED;
        if (gone) m.release(*v);
        return gone;
    });
}

// Safe only for clips that outlive the voice, which keeps the pointer and not a copy.
void OpenAlOutput::playOnce(const AudioClip& clip, float gain) {
    Impl& m = *impl_;
    m.current();
    auto v = std::make_unique<Impl::Voice>();
    v->clip = &clip;
    // A failed one-shot is not kept, but its AL source may exist already and must be given back.
    if (!m.start(*v, nullptr, clip, gain, true)) {
        m.release(*v);
        return;
    }
    m.voices.push_back(std::move(v));
}

// The flag also keeps start and sync from playing anything until it is cleared.
void OpenAlOutput::setSuspended(bool suspended) {
    Impl& m = *impl_;
    m.current();
    m.suspended = suspended;
    for (auto& v : m.voices) {
        if (!v->source) continue;
        if (suspended && m.stateOf(*v) == AL_PLAYING) alSourcePause(v->source);
        // Sources come back with the next frame's sync; the UI's one-shots have none, so here.
        if (!suspended && !v->key && m.stateOf(*v) == AL_PAUSED) alSourcePlay(v->source);
    }
}

// Counts voices that got no AL source too.
size_t OpenAlOutput::voiceCount() const {
    return impl_->voices.size();
}

// None covers both an unknown key and a voice without an AL source.
OpenAlOutput::VoiceState OpenAlOutput::stateOf(const void* key) const {
    impl_->current();
    const Impl::Voice* v = impl_->find(key);
    if (!v || !v->source) return VoiceState::None;
    switch (impl_->stateOf(*v)) {
        case AL_INITIAL:
            return VoiceState::Initial;
        case AL_PLAYING:
            return VoiceState::Playing;
        case AL_PAUSED:
            return VoiceState::Paused;
        default:
            return VoiceState::Stopped;
    }
}

// Includes buffers already played but not yet taken off by pump.
int OpenAlOutput::queuedBuffers(const void* key) const {
    impl_->current();
    const Impl::Voice* v = impl_->find(key);
    if (!v || !v->source) return 0;
    ALint queued = 0;
    alGetSourcei(v->source, AL_BUFFERS_QUEUED, &queued);
    return queued;
}

// Makes no AL call, so it needs no current context. A stream that has ended still counts until its
// voice is released.
bool OpenAlOutput::streaming(const void* key) const {
    const Impl::Voice* v = impl_->find(key);
    return v && v->stream;
}

}  // namespace engine::audio
