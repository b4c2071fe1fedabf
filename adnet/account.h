#pragma once
// The network's accounts: an application id and its advert units. The test account answers on
// every build, as ad networks' public test ids do; a shipped game puts its own ids in its scene.

#include <optional>
#include <string_view>

namespace adnet {

enum class VideoKind { Rewarded, FullScreen };
const char* toString(VideoKind kind);

inline constexpr const char* kTestAppId = "5100000-test";
inline constexpr const char* kTestRewardedUnit = "951000001-test";
inline constexpr const char* kTestFullScreenUnit = "951000002-test";

bool knownApp(std::string_view appId);
// The kind of the unit `unitId` of the application `appId`, or none when the account has no such unit.
std::optional<VideoKind> unitKind(std::string_view appId, std::string_view unitId);

}  // namespace adnet
