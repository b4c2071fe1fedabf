/*
 * Reads and writes the player's state directly in the preferences store; nothing is cached, so
 * each getter sees the latest write. seedDefaults should run before the other calls, because
 * several getters read an absent key as 0, which is not the first-run value. Counters and gold are
 * computed in 64 bits or through SaturatedIncrement, so they stop at the 32-bit limits. Switches
 * are stored as integers, and the newer ones carry their default in the getter instead of in the
 * seeded table.
 */
#include "game/data/saved_state.h"

#include <algorithm>
#include <limits>
#include <map>

#include "engine/preferences.h"
#include "game/data/data_events.h"
#include "game/data/level_range.h"

namespace game::data {

namespace {

using Kind = engine::Preferences::Kind;

constexpr int32_t kSoundOn = 1, kSoundOff = 0, kVibrationOn = 1;
// The seen-cards bits of a 32-bit int: bit 31 would make the stored value negative.
constexpr int32_t kLastUnitBit = 30;

// The key is held by reference, so the string it names has to outlive the table.
struct IntDefault {
    const std::string& key;
    int32_t value;
};

// In the order the first run writes them.
const IntDefault kDefaults[] = {
    {DataEvents::Data_audio_state, kSoundOn},  {DataEvents::Data_vitate_state, kVibrationOn},
    {DataEvents::Data_Total_Gold, 0},          {DataEvents::Data_Game_Level, kFirstLevel},
    {DataEvents::Data_GameOver_Number, 0},     {DataEvents::Data_UpGrade_Total_Number, 1},
    {DataEvents::Data_UpGrade_Gold_Number, 1}, {DataEvents::Data_UpGrade_ads_Number, 0},
};

}  // namespace

// Declares the kind of each listed key to the store first, then fills in the missing defaults.
// Keys without a seeded default, such as the language and the music switch, are declared but stay
// absent.
void SavedState::seedDefaults() {
    // A key of the wrong kind ("7" for a level) is damage, not a value to read as 0.
    std::map<std::string, Kind> kinds = {{DataEvents::Data_player_offline_time, Kind::String},
                                         {DataEvents::Data_shouyi_money, Kind::String},
                                         {DataEvents::Data_language, Kind::String},
                                         {DataEvents::Data_music_state, Kind::Int},
                                         {DataEvents::Data_effects_state, Kind::Int},
                                         {DataEvents::Data_large_text, Kind::Int},
                                         {DataEvents::Data_framing_state, Kind::Int}};
    // Takes the int keys from the defaults table, so a new entry there is both declared and seeded
    // without a second edit.
    for (const IntDefault& d : kDefaults) kinds.emplace(d.key, Kind::Int);
    prefs_.expect(kinds);
    // The test is for presence, not value: a stored 0, such as sound switched off, survives later
    // runs.
    for (const IntDefault& d : kDefaults)
        if (!prefs_.hasKey(d.key)) prefs_.setInt(d.key, d.value);
}

int32_t SavedState::gold() const {
    return prefs_.getInt(DataEvents::Data_Total_Gold);
}

int32_t SavedState::addGold(int32_t delta) {
    // A wrapped sum would turn a rich player's gold negative; hold it at the limits instead.
    int64_t sum = int64_t(gold()) + delta;
    // With 2147483600 gold, adding 100 gives 2147483700 in 64 bits, which is held at 2147483647. A
    // negative total is kept as it is; whether the player can afford a purchase is not checked
    // here.
    sum = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    prefs_.setInt(DataEvents::Data_Total_Gold, int32_t(sum));
    return int32_t(sum);
}

int32_t SavedState::level() const {
    // Clamped on reading as well as in setLevel, because the stored number may not have come from
    // setLevel. A stored 0 or -5 reads as level 1.
    return ClampLevel(prefs_.getInt(DataEvents::Data_Game_Level, kFirstLevel));
}

void SavedState::setLevel(int32_t level) {
    prefs_.setInt(DataEvents::Data_Game_Level, ClampLevel(level));
}

int32_t SavedState::goldUpgrades() const {
    return prefs_.getInt(DataEvents::Data_UpGrade_Gold_Number);
}

int32_t SavedState::videoUpgrades() const {
    return prefs_.getInt(DataEvents::Data_UpGrade_ads_Number);
}

int32_t SavedState::totalUpgrades() const {
    // Absent (a store never seeded), the soldiers fight at the first step.
    return prefs_.getInt(DataEvents::Data_UpGrade_Total_Number, 1);
}

// Steps one counter and derives the total from both. With 3 gold and 2 video upgrades, a gold
// upgrade stores 4 and a total of 6. Because the total is recomputed and not stepped, a value
// written by setTotalUpgrades lasts only until the next call.
void SavedState::countUpgrade(bool byGold) {
    int32_t g = goldUpgrades(), d = videoUpgrades();
    if (byGold)
        g = SaturatedIncrement(g);
    else
        d = SaturatedIncrement(d);
    prefs_.setInt(byGold ? DataEvents::Data_UpGrade_Gold_Number : DataEvents::Data_UpGrade_ads_Number,
                  byGold ? g : d);
    // Both counters can be near the 32-bit limit, so they are added in 64 bits and the sum is
    // capped.
    int64_t total = std::min<int64_t>(int64_t(g) + d, std::numeric_limits<int32_t>::max());
    prefs_.setInt(DataEvents::Data_UpGrade_Total_Number, int32_t(total));
}

void SavedState::setTotalUpgrades(int32_t total) {
    prefs_.setInt(DataEvents::Data_UpGrade_Total_Number, total);
}

int32_t SavedState::finishedBattles() const {
    return prefs_.getInt(DataEvents::Data_GameOver_Number);
}

void SavedState::countFinishedBattle() {
    prefs_.setInt(DataEvents::Data_GameOver_Number, SaturatedIncrement(finishedBattles()));
}

bool SavedState::newUnitSeen(int32_t type) const {
    // The range tests come first and short-circuit, so the shift is not evaluated for a negative
    // or too large type. Type 3 tests bit value 8; a type outside 1..30 reads as not seen.
    return type >= 1 && type <= kLastUnitBit && (prefs_.getInt(kNewUnitsSeenKey, 0) & (1 << type)) != 0;
}

void SavedState::markNewUnitSeen(int32_t type) {
    if (type < 1 || type > kLastUnitBit) return;
    // Adds the bit to those already stored: with type 1 seen the value is 2, and marking type 3
    // makes it 10. Marking a type twice changes nothing.
    prefs_.setInt(kNewUnitsSeenKey, prefs_.getInt(kNewUnitsSeenKey, 0) | (1 << type));
}

std::optional<int32_t> SavedState::tipCursor() const {
    // Keeps "no tip shown yet" apart from a stored cursor of 0, which getInt alone could not tell.
    if (!prefs_.hasKey(kTipIndexKey)) return std::nullopt;
    return prefs_.getInt(kTipIndexKey, 0);
}

void SavedState::setTipCursor(int32_t tip) {
    prefs_.setInt(kTipIndexKey, tip);
}

bool SavedState::soundOn() const {
    // No default is given here, so on a store that was never seeded the sound reads as off,
    // although seedDefaults would write it as on.
    return prefs_.getInt(DataEvents::Data_audio_state) == kSoundOn;
}

void SavedState::setSoundOn(bool on) {
    prefs_.setInt(DataEvents::Data_audio_state, on ? kSoundOn : kSoundOff);
}

bool SavedState::vibrationOn() const {
    return prefs_.getInt(DataEvents::Data_vitate_state) == kVibrationOn;
}

void SavedState::setVibrationOn(bool on) {
    prefs_.setInt(DataEvents::Data_vitate_state, on ? kVibrationOn : 0);
}

// The newer switches are written only when the player flips them: an absent key is their default.
bool SavedState::musicOn() const {
    return prefs_.getInt(DataEvents::Data_music_state, 1) == 1;
}

void SavedState::setMusicOn(bool on) {
    prefs_.setInt(DataEvents::Data_music_state, on ? 1 : 0);
}

bool SavedState::effectsOn() const {
    return prefs_.getInt(DataEvents::Data_effects_state, 1) == 1;
}

void SavedState::setEffectsOn(bool on) {
    prefs_.setInt(DataEvents::Data_effects_state, on ? 1 : 0);
}

bool SavedState::framingOn() const {
    // Any nonzero value counts as on here, while the music and effects switches accept only 1.
    return prefs_.getInt(DataEvents::Data_framing_state, 1) != 0;
}

void SavedState::setFramingOn(bool on) {
    prefs_.setInt(DataEvents::Data_framing_state, on ? 1 : 0);
}

bool SavedState::largeText() const {
    return prefs_.getInt(DataEvents::Data_large_text, 0) == 1;
}

void SavedState::setLargeText(bool on) {
    prefs_.setInt(DataEvents::Data_large_text, on ? 1 : 0);
}

std::string SavedState::language() const {
    return prefs_.getString(DataEvents::Data_language);
}

void SavedState::setLanguage(const std::string& tag) {
    prefs_.setString(DataEvents::Data_language, tag);
}

std::string SavedState::offlineSince() const {
    return prefs_.getString(DataEvents::Data_player_offline_time);
}

void SavedState::setOfflineSince(const std::string& seconds) {
    prefs_.setString(DataEvents::Data_player_offline_time, seconds);
}

std::string SavedState::offlineRate() const {
    return prefs_.getString(DataEvents::Data_shouyi_money);
}

}  // namespace game::data
