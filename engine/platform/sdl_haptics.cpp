/*
 * Finds the first haptic device that can rumble and lends it to the world's haptics. open() loads
 * SDL, starts its haptic subsystem and probes the devices; connect() then hands out a callback
 * that ends in rumble().
 */
#include "engine/platform/sdl_haptics.h"

#include "engine/haptics.h"
#include "engine/log.h"
#include "engine/platform/sdl_calls.h"

namespace engine::platform {

struct SdlHaptics::Device {
    SDL_Haptic* haptic = nullptr;
    ~Device() {
        // The device is closed before the subsystem it belongs to is shut down.
        if (haptic) SDL_HapticClose(haptic);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
};

SdlHaptics::SdlHaptics(std::unique_ptr<Device> device) : device_(std::move(device)) {}

SdlHaptics::~SdlHaptics() = default;

std::shared_ptr<SdlHaptics> SdlHaptics::open() {
    if (std::string error; !media::open(media::Library::Sdl, error)) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    // Made only once the subsystem has started, so its destructor balances that start on every
    // return below, with or without a device.
    auto d = std::make_unique<Device>();
    for (int i = 0; i < SDL_NumHaptics() && !d->haptic; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            d->haptic = h;
            log::info(std::string("haptics: rumble on ") +
                      (SDL_HapticName(i) ? SDL_HapticName(i) : "a device"));
        } else {
            SDL_HapticClose(h);
        }
    }
    if (!d->haptic) return nullptr;
    return std::shared_ptr<SdlHaptics>(new SdlHaptics(std::move(d)));
}

bool SdlHaptics::rumble(float strength, int milliseconds) {
    return SDL_HapticRumblePlay(device_->haptic, strength, Uint32(milliseconds)) == 0;
}

void SdlHaptics::connect(Haptics& haptics) {
    // The callback shares ownership of this object, so it cannot outlive the device.
    haptics.setDevice(
        [self = shared_from_this()](float strength, int ms) { return self->rumble(strength, ms); });
}

}  // namespace engine::platform
