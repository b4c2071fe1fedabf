/*
 * Lets desktop code write ordinary SDL calls that go through pointers looked up at run time. One
 * list of names drives it all: it declares the slots of SdlFunctions here, and media_libraries.cpp
 * expands it again to look each name up. The defines at the end then redirect each SDL name to its
 * slot in the shared table `sdl`. They are left out where TF_MEDIA_TABLES_ONLY is set, since that
 * code needs the plain names. Under Emscripten the header declares nothing of its own.
 */
#pragma once
// SDL2 as the game calls it, for the files that call it only: each name stands for the
// function looked up when the library opened, so media::open(media::Library::Sdl) must have
// succeeded before the first call (see media_libraries.h).

#include "engine/platform/media_libraries.h"

#ifndef __EMSCRIPTEN__

#include <SDL2/SDL.h>

// clang-format off: one function a line
#define TF_SDL_FUNCTIONS(X)               \
    X(SDL_CreateRGBSurfaceWithFormatFrom) \
    X(SDL_CreateWindow)                   \
    X(SDL_Delay)                          \
    X(SDL_DestroyWindow)                  \
    X(SDL_FreeSurface)                    \
    X(SDL_GL_CreateContext)               \
    X(SDL_GL_DeleteContext)               \
    X(SDL_GL_GetDrawableSize)             \
    X(SDL_GL_MakeCurrent)                 \
    X(SDL_GL_ResetAttributes)             \
    X(SDL_GL_SetAttribute)                \
    X(SDL_GL_SetSwapInterval)             \
    X(SDL_GL_SwapWindow)                  \
    X(SDL_GetError)                       \
    X(SDL_GetKeyName)                     \
    X(SDL_GetPerformanceCounter)          \
    X(SDL_GetPerformanceFrequency)        \
    X(SDL_GetWindowFlags)                 \
    X(SDL_GetWindowSize)                  \
    X(SDL_HapticClose)                    \
    X(SDL_HapticName)                     \
    X(SDL_HapticOpen)                     \
    X(SDL_HapticRumbleInit)               \
    X(SDL_HapticRumblePlay)               \
    X(SDL_HapticRumbleSupported)          \
    X(SDL_InitSubSystem)                  \
    X(SDL_NumHaptics)                     \
    X(SDL_PollEvent)                      \
    X(SDL_PushEvent)                      \
    X(SDL_QuitSubSystem)                  \
    X(SDL_SetHint)                        \
    X(SDL_SetWindowFullscreen)            \
    X(SDL_SetWindowIcon)                  \
    X(SDL_SetWindowMinimumSize)           \
    X(SDL_SetWindowTitle)
// clang-format on

namespace engine::media {

// Functions of SDL2.
struct SdlFunctions {
    // For SDL_Delay this declares decltype(&::SDL_Delay) SDL_Delay = nullptr, so the slot's type
    // comes from SDL's own header and a call is checked like a direct one. The struct has to stand
    // above the defines below: with them in force the names would be replaced inside the
    // declarations too.
    TF_SDL_FUNCTIONS(TF_MEDIA_SLOT)
};
// Filled by open(Library::Sdl); null until then.
extern SdlFunctions sdl;

}  // namespace engine::media

// The .cpp that fills the table sees the real names.
#ifndef TF_MEDIA_TABLES_ONLY
#define SDL_CreateRGBSurfaceWithFormatFrom (::engine::media::sdl.SDL_CreateRGBSurfaceWithFormatFrom)
// SDL_Delay(16) becomes (::engine::media::sdl.SDL_Delay)(16). The preprocessor does not expand a
// name again inside its own replacement, so the member keeps its plain name. Each call reads the
// slot afresh, and calling through one that is still null is undefined. A function added to the
// list needs its line here as well, or its callers refer to the real symbol instead of the slot; a
// line here without a list entry fails to compile where it is used, as the table has no such
// member.
#define SDL_CreateWindow (::engine::media::sdl.SDL_CreateWindow)
#define SDL_Delay (::engine::media::sdl.SDL_Delay)
#define SDL_DestroyWindow (::engine::media::sdl.SDL_DestroyWindow)
#define SDL_FreeSurface (::engine::media::sdl.SDL_FreeSurface)
#define SDL_GL_CreateContext (::engine::media::sdl.SDL_GL_CreateContext)
#define SDL_GL_DeleteContext (::engine::media::sdl.SDL_GL_DeleteContext)
#define SDL_GL_GetDrawableSize (::engine::media::sdl.SDL_GL_GetDrawableSize)
#define SDL_GL_MakeCurrent (::engine::media::sdl.SDL_GL_MakeCurrent)
#define SDL_GL_ResetAttributes (::engine::media::sdl.SDL_GL_ResetAttributes)
#define SDL_GL_SetAttribute (::engine::media::sdl.SDL_GL_SetAttribute)
#define SDL_GL_SetSwapInterval (::engine::media::sdl.SDL_GL_SetSwapInterval)
#define SDL_GL_SwapWindow (::engine::media::sdl.SDL_GL_SwapWindow)
#define SDL_GetError (::engine::media::sdl.SDL_GetError)
#define SDL_GetKeyName (::engine::media::sdl.SDL_GetKeyName)
#define SDL_GetPerformanceCounter (::engine::media::sdl.SDL_GetPerformanceCounter)
#define SDL_GetPerformanceFrequency (::engine::media::sdl.SDL_GetPerformanceFrequency)
#define SDL_GetWindowFlags (::engine::media::sdl.SDL_GetWindowFlags)
#define SDL_GetWindowSize (::engine::media::sdl.SDL_GetWindowSize)
#define SDL_HapticClose (::engine::media::sdl.SDL_HapticClose)
#define SDL_HapticName (::engine::media::sdl.SDL_HapticName)
#define SDL_HapticOpen (::engine::media::sdl.SDL_HapticOpen)
#define SDL_HapticRumbleInit (::engine::media::sdl.SDL_HapticRumbleInit)
#define SDL_HapticRumblePlay (::engine::media::sdl.SDL_HapticRumblePlay)
#define SDL_HapticRumbleSupported (::engine::media::sdl.SDL_HapticRumbleSupported)
#define SDL_InitSubSystem (::engine::media::sdl.SDL_InitSubSystem)
#define SDL_NumHaptics (::engine::media::sdl.SDL_NumHaptics)
#define SDL_PollEvent (::engine::media::sdl.SDL_PollEvent)
#define SDL_PushEvent (::engine::media::sdl.SDL_PushEvent)
#define SDL_QuitSubSystem (::engine::media::sdl.SDL_QuitSubSystem)
#define SDL_SetHint (::engine::media::sdl.SDL_SetHint)
#define SDL_SetWindowFullscreen (::engine::media::sdl.SDL_SetWindowFullscreen)
#define SDL_SetWindowIcon (::engine::media::sdl.SDL_SetWindowIcon)
#define SDL_SetWindowMinimumSize (::engine::media::sdl.SDL_SetWindowMinimumSize)
#define SDL_SetWindowTitle (::engine::media::sdl.SDL_SetWindowTitle)
#endif

#endif
