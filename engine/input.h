#pragma once
// What the player does this frame: keys by name ("Escape", "A", "F3"...), the primary pointer (the
// first touch or the left mouse button) and every finger on the screen, in screen pixels, origin
// top left.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace engine {

class Input {
public:
    // Queries, valid for the whole frame.
    bool keyDown(std::string_view name) const;  // went down this frame
    bool keyHeld(std::string_view name) const;
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerDown() const { return pointerDown_; }  // went down this frame
    bool pointerUp() const { return pointerUp_; }      // went up this frame
    Vec2 pointerPosition() const { return pointer_; }
    // Notches of the mouse wheel this frame, positive away from the player (zooming in).
    float wheel() const { return wheel_; }
    // True while the pointer belongs to an overlay or the UI this frame: a press one of them took
    // (until its release), or a pointer over a touchable element. Claimed in the input phase, before
    // the updates, and forgotten at the end of each frame. An input system that finds the pointer
    // already claimed by one that ran before it (a full-screen advert above the UI) leaves it alone.
    bool pointerOverUI() const { return pointerOverUI_; }

    // The fingers on the screen, in the order they came down. The first one to come down while the
    // pointer was free is the pointer too; the others are only here (a pinch's second finger).
    struct Touch {
        int64_t id = 0;
        Vec2 at{};
    };
    const std::vector<Touch>& touches() const { return touches_; }
    void setPointerOverUI(bool over) { pointerOverUI_ = over; }

    // Feeding, by the platform back end or an automation script, before the frame steps.
    void pressKey(const std::string& name);
    void releaseKey(const std::string& name);
    void pointerPress(Vec2 at);
    void pointerMove(Vec2 at);
    void pointerRelease();
    void scroll(float notches) { wheel_ += notches; }
    // A finger by the platform's id: down (again: a move), moved, lifted; lifting every finger at
    // once (the window hidden) releases the pointer too when a finger held it.
    void touchDown(int64_t id, Vec2 at);
    void touchMove(int64_t id, Vec2 at);
    void touchUp(int64_t id);
    void releaseTouches();
    // Called once the frame has stepped: this frame's edges are forgotten.
    void endFrame();

private:
    std::set<std::string, std::less<>> held_, down_;
    bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;
    bool pointerOverUI_ = false;
    Vec2 pointer_{};
    float wheel_ = 0;
    std::vector<Touch> touches_;
    int64_t pointerTouch_ = -1;  // the finger that holds the pointer; -1: none does
    bool pointerByTouch_ = false;
};

// The drawable surface in pixels; headless runs keep a portrait phone size for ray casts.
struct Screen {
    int width = 540;
    int height = 1080;
    float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
};

// The window's (or the browser page's) title and the language tag of what it shows, in the player's
// language; a platform shows them when they change.
struct Caption {
    std::string title = "Tinyfront";
    std::string language;
};

}  // namespace engine
