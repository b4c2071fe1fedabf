#pragma once
// Keys of the player texts the code shows (packages name theirs in their text nodes, tips in the tip
// table). `validate` checks that every table has each of them: a key used in code belongs here.

#include <array>
#include <string_view>

namespace game::data::text {

inline constexpr std::string_view NotEnoughGold = "tip.not_enough_gold";
inline constexpr std::string_view NotEnoughPower = "tip.not_enough_power";
inline constexpr std::string_view BackAgainToQuit = "tip.back_again_to_quit";
inline constexpr std::string_view ArmyLevel = "home.army_level";  // {0}: the upgrade step
// By unit type 1 to 4, on the card of a newly opened unit.
inline constexpr std::array<std::string_view, 4> UnitNames = {"unit.1", "unit.2", "unit.3", "unit.4"};
inline constexpr std::string_view HomeLevel = "home.level";      // {0}: the level
inline constexpr std::string_view UnitUnlock = "fire.unlock";    // {0}: the level that unlocks it
inline constexpr std::string_view ResultTip = "result.tip";      // {0}: the tip's text
inline constexpr std::string_view SettingsOn = "settings.on";    // a switch that is on
inline constexpr std::string_view SettingsOff = "settings.off";  // and off
inline constexpr std::string_view AdvertBadge = "advert.badge";
inline constexpr std::string_view AdvertSkip = "advert.skip";
inline constexpr std::string_view AdvertRewardIn = "advert.reward_in";  // {0}: seconds left
inline constexpr std::string_view AdvertSkipIn = "advert.skip_in";      // {0}: seconds left
inline constexpr std::string_view AdvertRewardEarned = "advert.reward_earned";
inline constexpr std::string_view WindowTitle = "app.title";
inline constexpr std::string_view SettingsVersion = "settings.version";  // {0}: the version

inline constexpr std::array kUsedByCode = {
    NotEnoughGold,  NotEnoughPower, BackAgainToQuit,    ArmyLevel,   UnitNames[0],
    UnitNames[1],   UnitNames[2],   UnitNames[3],       HomeLevel,   UnitUnlock,
    ResultTip,      SettingsOn,     SettingsOff,        AdvertBadge, AdvertSkip,
    AdvertRewardIn, AdvertSkipIn,   AdvertRewardEarned, WindowTitle, SettingsVersion};

// The browser page's texts (app/web/index.html; the web platform stops with the last two).
inline constexpr std::array<std::string_view, 8> kUsedByPage = {
    "app.title",   "web.loading",      "web.loading_mb",   "web.starting",
    "web.stopped", "web.cannot_start", "web.context_lost", "web.closed"};

}  // namespace game::data::text
