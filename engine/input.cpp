/*
 * Turns fed key, pointer and touch events into held states, which last until a release, and
 * one-frame edges, which endFrame clears. One finger at a time may drive the pointer, through the
 * same pointer calls a mouse uses.
 */
#include "engine/input.h"

namespace engine {

bool Input::keyDown(std::string_view name) const {
    return down_.find(name) != down_.end();
}
bool Input::keyHeld(std::string_view name) const {
    return held_.find(name) != held_.end();
}

void Input::pressKey(const std::string& name) {
    // Pressing a key already held inserts nothing, so key repeat makes no new edge.
    if (held_.insert(name).second) down_.insert(name);
}

void Input::releaseKey(const std::string& name) {
    // The down edge stays, so a key tapped within one frame is still seen.
    held_.erase(name);
}

void Input::pointerPress(Vec2 at) {
    pointer_ = at;
    if (!pointerHeld_) pointerDown_ = true;
    pointerHeld_ = true;
}

void Input::pointerMove(Vec2 at) {
    pointer_ = at;
}

void Input::pointerRelease() {
    if (pointerHeld_) pointerUp_ = true;
    pointerHeld_ = false;
}

void Input::touchDown(int64_t id, Vec2 at) {
    for (Touch& t : touches_)
        if (t.id == id) return touchMove(id, at);
    touches_.push_back({id, at});
    // This finger is then only listed: it does not become the pointer later, even once the pointer
    // is free.
    if (pointerHeld_) return;
    pointerByTouch_ = true;
    pointerTouch_ = id;
    pointerPress(at);
}

void Input::touchMove(int64_t id, Vec2 at) {
    for (Touch& t : touches_)
        if (t.id == id) t.at = at;
    if (pointerByTouch_ && id == pointerTouch_) pointerMove(at);
}

void Input::touchUp(int64_t id) {
    std::erase_if(touches_, [id](const Touch& t) { return t.id == id; });
    if (!pointerByTouch_ || id != pointerTouch_) return;
    pointerByTouch_ = false;
    pointerTouch_ = -1;
    pointerRelease();
}

void Input::releaseTouches() {
    touches_.clear();
    if (pointerByTouch_) pointerRelease();
    pointerByTouch_ = false;
    pointerTouch_ = -1;
}

void Input::endFrame() {
    down_.clear();
    pointerDown_ = pointerUp_ = false;
    pointerOverUI_ = false;
    wheel_ = 0;
}

}  // namespace engine
