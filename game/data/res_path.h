#pragma once
// Resource paths the game names in code. Res_Common is writable, the rest fixed.

#include <string>

namespace game::data {

class ResPath {
public:
    ResPath() = delete;

    static inline std::string Res_Common = "ui://Res_Common/";
    // Folder of object templates; kept for the designers' reference, nothing loads through it.
    static inline const std::string prefabsPath = "Prefabs/";

    static inline const std::string audiosPath = "Audios/";
    static inline const std::string clip_oh_no = audiosPath + "oh_no";
    static inline const std::string clip_tiaotou = audiosPath + "tiaotou";
    static inline const std::string kaishi = audiosPath + "kaishi";
    static inline const std::string kaizhan = audiosPath + "kaizhan";
    static inline const std::string shengji = audiosPath + "shengji";
    static inline const std::string shengli = audiosPath + "shengli";
    static inline const std::string shibai = audiosPath + "shibai";

    static inline const std::string configsPath = "Configs/";
    static inline const std::string LevelBasePath = configsPath + "LevelBase";
    static inline const std::string BingLockBasePath = configsPath + "BingLockBase";
};

}  // namespace game::data

namespace game {
using data::ResPath;
}  // namespace game
