#pragma once
// The records of the four configuration files, one public property per JSON key, and the root
// object every configuration file has. Keys a file leaves out read as 0 or empty.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game::data {

// One level.
struct LevelBase {
    int32_t Level = 0;
    int32_t Power = 0;
    std::string BuBing;
    std::string GongJianShou;
    std::string DunPai;
    std::string PaoBing;
    int32_t GoldSucc = 0;
    int32_t GoldFail = 0;
    std::string AllPos;
};

// One unit type.
struct BingLockBase {
    int32_t ID = 0;
    std::string Des;
    int32_t Power = 0;
    int32_t UnLock = 0;
    float FireTime = 0;
    float FireDis = 0;
    float Speed = 0;
    float Attack1 = 0;
    float Attack2 = 0;
    float Attack3 = 0;
    float Attack4 = 0;
};

// One upgrade step.
struct PlayerUpBase {
    int32_t TNumber = 0;
    int32_t GoldNumber = 0;
    int32_t Gold = 0;
    std::string BuBing;
    std::string GongJianShou;
    std::string DunPai;
    std::string PaoBing;
};

// One tip.
struct GameTips {
    int32_t ID = 0;
    std::string Des;
};

// The four lists a configuration file may carry.
enum class RootList { LevelBase, BingLockBase, PlayerUpBase, GameTips };

// The name of a list, which is also its JSON key: "LevelBase"...
const char* RootListName(RootList list);
// The JSON keys of a record of that list, in property order.
const std::vector<std::string>& RecordKeys(RootList list);

// The root object of a configuration file. Each file fills only its own list.
struct DataJsonRoot {
    std::optional<std::vector<data::LevelBase>> LevelBase;
    std::optional<std::vector<data::BingLockBase>> BingLockBase;
    std::optional<std::vector<data::PlayerUpBase>> PlayerUpBase;
    std::optional<std::vector<data::GameTips>> GameTips;
};

// Reads `text` as a root object and maps its list `own` onto records; the other lists are not
// looked at. Throws engine::ContentError naming `file`, the record and the field when the text is
// not a JSON object, the list is absent or not a list, or a record or field has the wrong type.
DataJsonRoot ReadDataJsonRoot(std::string_view text, std::string_view file, RootList own);

// One record from its JSON object; `where` ("Configs/LevelBase: LevelBase[3]") prefixes errors.
data::LevelBase ReadLevelBase(const nlohmann::json& record, const std::string& where);
data::BingLockBase ReadBingLockBase(const nlohmann::json& record, const std::string& where);
data::PlayerUpBase ReadPlayerUpBase(const nlohmann::json& record, const std::string& where);
data::GameTips ReadGameTips(const nlohmann::json& record, const std::string& where);

}  // namespace game::data
