#include "game/data/haptics.h"

namespace game::data {

void Haptics::SetHook(Hook hook) {
    hook_ = std::move(hook);
}

void Haptics::Vibrate() {
    if (hook_) hook_();
}

bool Haptics::HasHook() {
    return static_cast<bool>(hook_);
}

}  // namespace game::data
