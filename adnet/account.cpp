/*
 * Looks up advert units for a single built-in application id; an unfamiliar application gives no
 * kind whatever its unit, and ids must match exactly, case included.
 */
#include "adnet/account.h"

namespace adnet {

const char* toString(VideoKind kind) {
    return kind == VideoKind::Rewarded ? "rewarded" : "full-screen";
}

bool knownApp(std::string_view appId) {
    return appId == kTestAppId;
}

std::optional<VideoKind> unitKind(std::string_view appId, std::string_view unitId) {
    if (!knownApp(appId)) return std::nullopt;
    if (unitId == kTestRewardedUnit) return VideoKind::Rewarded;
    if (unitId == kTestFullScreenUnit) return VideoKind::FullScreen;
    return std::nullopt;
}

}  // namespace adnet
