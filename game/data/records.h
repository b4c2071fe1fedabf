#pragma once
// The records of the four configuration files, one public property per JSON key, and the root
// object every configuration file has. Keys a file leaves out read as 0 or empty.
//
// Each record's fields are listed once, in the field lists below: the structs, their JSON key
// lists and their readers are all made from them, so a new field cannot be read under one name
// and checked under another.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace game::data {

// FIELD(type, name) for every key of a record, in property order.
#define TF_LEVELBASE_FIELDS(FIELD)   \
    FIELD(int32_t, Level)            \
    FIELD(int32_t, Power)            \
    FIELD(std::string, BuBing)       \
    FIELD(std::string, GongJianShou) \
    FIELD(std::string, DunPai)       \
    FIELD(std::string, PaoBing)      \
    FIELD(int32_t, GoldSucc)         \
    FIELD(int32_t, GoldFail)         \
    FIELD(std::string, AllPos)

#define TF_BINGLOCKBASE_FIELDS(FIELD) \
    FIELD(int32_t, ID)                \
    FIELD(std::string, Des)           \
    FIELD(int32_t, Power)             \
    FIELD(int32_t, UnLock)            \
    FIELD(float, FireTime)            \
    FIELD(float, FireDis)             \
    FIELD(float, Speed)               \
    FIELD(float, Attack1)             \
    FIELD(float, Attack2)             \
    FIELD(float, Attack3)             \
    FIELD(float, Attack4)

#define TF_PLAYERUPBASE_FIELDS(FIELD) \
    FIELD(int32_t, TNumber)           \
    FIELD(int32_t, GoldNumber)        \
    FIELD(int32_t, Gold)              \
    FIELD(std::string, BuBing)        \
    FIELD(std::string, GongJianShou)  \
    FIELD(std::string, DunPai)        \
    FIELD(std::string, PaoBing)

#define TF_GAMETIPS_FIELDS(FIELD) \
    FIELD(int32_t, ID)            \
    FIELD(std::string, Des)

#define TF_RECORD_MEMBER(type, name) type name{};
#define TF_RECORD_VISIT(type, name) visit(#name, r.name);

// A record type with its members and `forEachField(record, visit)`, which calls
// visit("Key", record.Key) for every field in property order.
#define TF_RECORD(Record, FIELDS)                           \
    struct Record {                                         \
        FIELDS(TF_RECORD_MEMBER)                            \
    };                                                      \
    template <class R, class Visit>                         \
    requires std::is_same_v<std::remove_const_t<R>, Record> \
    void forEachField(R& r, Visit&& visit) {                \
        FIELDS(TF_RECORD_VISIT)                             \
    }

TF_RECORD(LevelBase, TF_LEVELBASE_FIELDS)        // one level
TF_RECORD(BingLockBase, TF_BINGLOCKBASE_FIELDS)  // one unit type
TF_RECORD(PlayerUpBase, TF_PLAYERUPBASE_FIELDS)  // one upgrade step
TF_RECORD(GameTips, TF_GAMETIPS_FIELDS)          // one tip

#undef TF_RECORD
#undef TF_RECORD_VISIT
#undef TF_RECORD_MEMBER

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
