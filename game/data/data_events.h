#pragma once
// The keys of the saved player state in the preference store.

#include <string>

namespace game::data {

class DataEvents {
public:
    DataEvents() = delete;

    static inline const std::string Data_Total_Gold = "Data_Total_Gold";
    static inline const std::string Data_Game_Level = "Data_Game_Level";
    static inline const std::string Data_UpGrade_Total_Number = "Data_UpGrade_Total_Number";
    static inline const std::string Data_UpGrade_Gold_Number = "Data_UpGrade_Gold_Number";
    // The stored key has no underscore before "Number"; saved games use it, so it stays.
    static inline const std::string Data_UpGrade_ads_Number = "Data_UpGrade_adsNumber";
    static inline const std::string Data_player_offline_time = "Data_player_offline_time";
    static inline const std::string Data_shouyi_money = "Data_shouyi_money";
    static inline const std::string Data_audio_state = "Data_audio_state";
    static inline const std::string Data_vitate_state = "Data_vitate_state";
    static inline const std::string Data_GameOver_Number = "Data_GameOver_Number";
    // Settings beside the sound switch (which still silences everything when off): the player's
    // language tag (absent: follow the system), music and effects on their own (1 on), larger text, the fight
    // camera's framing (0 off).
    static inline const std::string Data_language = "Data_language";
    static inline const std::string Data_music_state = "Data_music_state";
    static inline const std::string Data_effects_state = "Data_effects_state";
    static inline const std::string Data_large_text = "Data_large_text";
    static inline const std::string Data_framing_state = "Data_framing_state";
};

}  // namespace game::data

namespace game {
using data::DataEvents;
}  // namespace game
