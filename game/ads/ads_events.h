#pragma once
// The reward events of the rewarded videos: a panel asks for a video with one of these and pays
// when the advertising manager broadcasts it.

#include <string>

namespace game {

class AdsEvents {
public:
    static inline const std::string ShuXing_Up_ads = "ShuXing_Up_ads";
    static inline const std::string GameOver_get_Gold_ads = "GameOver_get_Gold_ads";
    static inline const std::string Add_Power_ads = "Add_Power_ads";
    static inline const std::string Add_Gold_ads = "Add_Gold_ads";
};

}  // namespace game
