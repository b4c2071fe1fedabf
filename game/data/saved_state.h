#pragma once
// The saved player state: the one place that names the stored keys and reads or writes them. The
// keys and their meanings are those of every earlier save, so old saves load unchanged.

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Preferences;
}

namespace game::data {

class SavedState {
public:
    explicit SavedState(engine::Preferences& prefs) : prefs_(prefs) {}

    // The tip shown last on the result panel; not one of DataEvents' keys.
    static inline const std::string kTipIndexKey = "Game_tip_index";

    // Writes the first-run default of every int key the store lacks; never overwrites.
    void seedDefaults();

    // An absent int key reads 0 (the level: the first level).
    int32_t gold() const;
    // Adds (negative spends) and returns the new total, held at the 32-bit limits.
    int32_t addGold(int32_t delta);
    // Held inside the level range: a hand-edited save may hold any 32-bit number.
    int32_t level() const;
    void setLevel(int32_t level);

    int32_t goldUpgrades() const;
    int32_t videoUpgrades() const;
    int32_t totalUpgrades() const;
    // One more gold (or video) upgrade, and the total written as gold + video; the counters stop at
    // the 32-bit limit instead of wrapping.
    void countUpgrade(bool byGold);
    // The upgrade step the soldiers fight at (the battle command's --upgrade).
    void setTotalUpgrades(int32_t total);

    int32_t finishedBattles() const;
    // One more result shown; stops at the 32-bit limit.
    void countFinishedBattle();

    // The unit types whose "new unit" card has been shown, bit k for type k (1..30).
    static inline const std::string kNewUnitsSeenKey = "Data_NewUnit_Seen";
    bool newUnitSeen(int32_t type) const;
    void markNewUnitSeen(int32_t type);

    std::optional<int32_t> tipCursor() const;
    void setTipCursor(int32_t tip);

    // 1 means on; any other stored value means off.
    bool soundOn() const;
    void setSoundOn(bool on);
    bool vibrationOn() const;
    void setVibrationOn(bool on);
    // Beside the sound switch (which silences everything when off): music, and effects (one-shot
    // sounds, fight sounds, the UI's click), each on unless switched off.
    bool musicOn() const;
    void setMusicOn(bool on);
    bool effectsOn() const;
    void setEffectsOn(bool on);
    // The fight camera frames the soldiers still standing, on unless switched off.
    bool framingOn() const;
    void setFramingOn(bool on);
    // Larger text, off unless switched on.
    bool largeText() const;
    void setLargeText(bool on);
    // The language the player chose (a string table's tag); empty: follow the system.
    std::string language() const;
    void setLanguage(const std::string& tag);

    // The offline-earnings keys: whole seconds, and the rate, both decimal strings ("" when absent).
    std::string offlineSince() const;
    void setOfflineSince(const std::string& seconds);
    std::string offlineRate() const;

private:
    engine::Preferences& prefs_;
};

// One step up, held at the 32-bit limit.
constexpr int32_t SaturatedIncrement(int32_t v) {
    return v == INT32_MAX ? v : v + 1;
}

}  // namespace game::data
