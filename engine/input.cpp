#include "engine/input.h"

namespace engine {

bool Input::keyDown(std::string_view name) const {
    return down_.find(name) != down_.end();
}
bool Input::keyHeld(std::string_view name) const {
    return held_.find(name) != held_.end();
}

void Input::pressKey(const std::string& name) {
    if (held_.insert(name).second) down_.insert(name);
}

void Input::releaseKey(const std::string& name) {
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

void Input::endFrame() {
    down_.clear();
    pointerDown_ = pointerUp_ = false;
    pointerOverUI_ = false;
    wheel_ = 0;
}

}  // namespace engine
