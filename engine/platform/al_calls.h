#pragma once
// OpenAL as the game calls it, for the files that call it only: each name stands for the
// function looked up when the library opened, so media::open(media::Library::Al) must have
// succeeded before the first call (see media_libraries.h).

#include "engine/platform/media_libraries.h"

#ifndef __EMSCRIPTEN__

#include <AL/al.h>
#include <AL/alc.h>

// clang-format off: one function a line
#define TF_AL_FUNCTIONS(X)    \
    X(alBufferData)           \
    X(alDeleteBuffers)        \
    X(alDeleteSources)        \
    X(alGenBuffers)           \
    X(alGenSources)           \
    X(alGetError)             \
    X(alGetSourcei)           \
    X(alListenerf)            \
    X(alSource3f)             \
    X(alSourcePause)          \
    X(alSourcePlay)           \
    X(alSourceQueueBuffers)   \
    X(alSourceStop)           \
    X(alSourceUnqueueBuffers) \
    X(alSourcef)              \
    X(alSourcei)              \
    X(alcCloseDevice)         \
    X(alcCreateContext)       \
    X(alcDestroyContext)      \
    X(alcGetCurrentContext)   \
    X(alcGetString)           \
    X(alcMakeContextCurrent)  \
    X(alcOpenDevice)
// clang-format on

namespace engine::media {

// Functions of OpenAL.
struct AlFunctions {
    TF_AL_FUNCTIONS(TF_MEDIA_SLOT)
};
// Filled by open(Library::Al); null until then.
extern AlFunctions al;

}  // namespace engine::media

// The .cpp that fills the table sees the real names.
#ifndef TF_MEDIA_TABLES_ONLY
#define alBufferData (::engine::media::al.alBufferData)
#define alDeleteBuffers (::engine::media::al.alDeleteBuffers)
#define alDeleteSources (::engine::media::al.alDeleteSources)
#define alGenBuffers (::engine::media::al.alGenBuffers)
#define alGenSources (::engine::media::al.alGenSources)
#define alGetError (::engine::media::al.alGetError)
#define alGetSourcei (::engine::media::al.alGetSourcei)
#define alListenerf (::engine::media::al.alListenerf)
#define alSource3f (::engine::media::al.alSource3f)
#define alSourcePause (::engine::media::al.alSourcePause)
#define alSourcePlay (::engine::media::al.alSourcePlay)
#define alSourceQueueBuffers (::engine::media::al.alSourceQueueBuffers)
#define alSourceStop (::engine::media::al.alSourceStop)
#define alSourceUnqueueBuffers (::engine::media::al.alSourceUnqueueBuffers)
#define alSourcef (::engine::media::al.alSourcef)
#define alSourcei (::engine::media::al.alSourcei)
#define alcCloseDevice (::engine::media::al.alcCloseDevice)
#define alcCreateContext (::engine::media::al.alcCreateContext)
#define alcDestroyContext (::engine::media::al.alcDestroyContext)
#define alcGetCurrentContext (::engine::media::al.alcGetCurrentContext)
#define alcGetString (::engine::media::al.alcGetString)
#define alcMakeContextCurrent (::engine::media::al.alcMakeContextCurrent)
#define alcOpenDevice (::engine::media::al.alcOpenDevice)
#endif

#endif
