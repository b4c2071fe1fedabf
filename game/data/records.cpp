/*
 * Turns configuration text into typed records and reports whatever does not fit as an
 * engine::ContentError that says where it was found. ReadDataJsonRoot parses the text, picks out
 * the requested list and hands each element to the reader for its record type. Those readers share
 * readRecord, which walks the fields with forEachField and lets the overloads of read choose the
 * check and conversion. The same walk produces the key lists, and nothing is converted between
 * JSON types except numbers into float fields.
 */
#include "game/data/records.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/content_error.h"
#include "engine/resources.h"

namespace game::data {
namespace {

using nlohmann::json;

// Builds messages such as "Configs/LevelBase: LevelBase[3]: Power: expected an integer, found
// string". It never returns, so the callers need no return after a failed check.
[[noreturn]] void fail(const std::string& where, const char* key, const std::string& what) {
    throw engine::ContentError(where + ": " + key + ": " + what);
}

// An absent key returns early and leaves the field at the 0 it was initialised with. A number
// written with a fraction, even 1.0, is not an integer here and is refused.
void read(const json& o, const std::string& where, const char* key, int32_t& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_number_integer())
        fail(where, key, std::string("expected an integer, found ") + it->type_name());
    // Unsigned values above int64 are held as uint64; both compare safely through their own type.
    if (it->is_number_unsigned()) {
        // Literals without a minus sign are held as unsigned. 3000000000 fits uint64 but is above
        // 2147483647, so it is refused here before the cast could change it.
        auto v = it->get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            fail(where, key, "integer " + it->dump() + " is out of the 32-bit range");
        out = static_cast<int32_t>(v);
        return;
    }
    auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        fail(where, key, "integer " + it->dump() + " is out of the 32-bit range");
    out = static_cast<int32_t>(v);
}

void read(const json& o, const std::string& where, const char* key, float& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_number()) fail(where, key, std::string("expected a number, found ") + it->type_name());
    double v = it->get<double>();
    // The range is checked while the value is still a double, because casting one outside the
    // float range is undefined. 1e39 is a valid double but is refused here.
    if (v > std::numeric_limits<float>::max() || v < -std::numeric_limits<float>::max())
        fail(where, key, "number " + it->dump() + " is out of the float range");
    out = static_cast<float>(v);
}

void read(const json& o, const std::string& where, const char* key, std::string& out) {
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_string()) fail(where, key, std::string("expected a string, found ") + it->type_name());
    out = it->get<std::string>();
}

void requireObject(const json& o, const std::string& where) {
    if (!o.is_object())
        throw engine::ContentError(where + ": expected a record object, found " + o.type_name());
}

template <class Record>
std::vector<std::string> keysOf() {
    // The record is created only to be walked: the visitor uses the key names and ignores the
    // values.
    std::vector<std::string> keys;
    Record r;
    forEachField(r, [&](const char* key, auto&) { keys.emplace_back(key); });
    return keys;
}

template <class Record>
Record readRecord(const json& o, const std::string& where) {
    // Without this check a stray 5 in a list would pass as a record of defaults, since find on a
    // JSON value that is not an object returns end.
    requireObject(o, where);
    Record r;
    // The field's type selects the overload of read, so a record field of a new type needs its own
    // overload before this compiles.
    forEachField(r, [&](const char* key, auto& field) { read(o, where, key, field); });
    return r;
}

template <class Record, class Reader>
std::vector<Record> readList(const json& list, std::string_view file, RootList own, Reader reader) {
    std::vector<Record> out;
    out.reserve(list.size());
    // The index in the error prefix counts from 0, so the fourth level is "LevelBase[3]".
    for (size_t i = 0; i < list.size(); ++i)
        out.push_back(
            reader(list[i], std::string(file) + ": " + RootListName(own) + "[" + std::to_string(i) + "]"));
    return out;
}

}  // namespace

const char* RootListName(RootList list) {
    switch (list) {
        case RootList::LevelBase:
            return "LevelBase";
        case RootList::BingLockBase:
            return "BingLockBase";
        case RootList::PlayerUpBase:
            return "PlayerUpBase";
        case RootList::GameTips:
            return "GameTips";
    }
    return "";
}

// Each key list is built once, on the first call, and lives until the program ends, so callers may
// keep the returned reference.
const std::vector<std::string>& RecordKeys(RootList list) {
    static const std::vector<std::string> level = keysOf<data::LevelBase>();
    static const std::vector<std::string> bing = keysOf<data::BingLockBase>();
    static const std::vector<std::string> up = keysOf<data::PlayerUpBase>();
    static const std::vector<std::string> tips = keysOf<data::GameTips>();
    switch (list) {
        case RootList::LevelBase:
            return level;
        case RootList::BingLockBase:
            return bing;
        case RootList::PlayerUpBase:
            return up;
        case RootList::GameTips:
            return tips;
    }
    return tips;
}

data::LevelBase ReadLevelBase(const json& o, const std::string& where) {
    return readRecord<data::LevelBase>(o, where);
}

data::BingLockBase ReadBingLockBase(const json& o, const std::string& where) {
    return readRecord<data::BingLockBase>(o, where);
}

data::PlayerUpBase ReadPlayerUpBase(const json& o, const std::string& where) {
    return readRecord<data::PlayerUpBase>(o, where);
}

data::GameTips ReadGameTips(const json& o, const std::string& where) {
    return readRecord<data::GameTips>(o, where);
}

DataJsonRoot ReadDataJsonRoot(std::string_view text, std::string_view file, RootList own) {
    json root;
    try {
        root = engine::parseJson(text);
    } catch (const json::exception& e) {  // torn text and out-of-range numbers (1e400) alike
        throw engine::ContentError(std::string(file) + ": not valid JSON: " + e.what());
    }
    if (!root.is_object())
        throw engine::ContentError(std::string(file) + ": expected a root object, found " + root.type_name());
    const char* name = RootListName(own);
    auto it = root.find(name);
    // A missing list is an error, unlike a missing field. An empty list is accepted and gives a
    // vector with no elements, which still differs from the unset optionals of the other lists.
    if (it == root.end())
        throw engine::ContentError(std::string(file) + ": " + name + ": the list is missing");
    if (!it->is_array())
        throw engine::ContentError(std::string(file) + ": " + name + ": expected a list, found " +
                                   it->type_name());

    DataJsonRoot out;
    // Each list has its own element type and member, so a new RootList value needs a case here as
    // well as in RootListName and RecordKeys.
    switch (own) {
        case RootList::LevelBase:
            out.LevelBase = readList<data::LevelBase>(*it, file, own, ReadLevelBase);
            break;
        case RootList::BingLockBase:
            out.BingLockBase = readList<data::BingLockBase>(*it, file, own, ReadBingLockBase);
            break;
        case RootList::PlayerUpBase:
            out.PlayerUpBase = readList<data::PlayerUpBase>(*it, file, own, ReadPlayerUpBase);
            break;
        case RootList::GameTips:
            out.GameTips = readList<data::GameTips>(*it, file, own, ReadGameTips);
            break;
    }
    return out;
}

}  // namespace game::data
