#pragma once
// The desktop's media libraries, SDL2 (window, input, haptics), libepoxy (OpenGL ES) and OpenAL
// (sound), are opened when they are first wanted, not when the program starts: a headless run, a
// battle nobody watches and a validation load none of them, and loading them with the dozens of
// libraries they bring costs a headless battle more than building its armies. Each function the
// game calls is looked up once, when its library opens. The files that call them include
// sdl_calls.h, gl_calls.h or al_calls.h, whose names stand for the looked-up functions, so their
// code reads as plain SDL, GL and AL; a function missing from those lists fails the link.
//
// The browser build links its own SDL, WebGL and OpenAL and has none of this.

#include <string>

namespace engine::media {

enum class Library { Sdl, Gl, Al };

// Opens `library` and looks up all its functions, the first time; later calls answer at once. False,
// with why (the library's file, the function it lacks), when it cannot: nothing of it is used then.
bool open(Library library, std::string& error);

}  // namespace engine::media

// Each function's slot: its own type, looked up by its own name.
#define TF_MEDIA_SLOT(name) decltype(&::name) name = nullptr;
