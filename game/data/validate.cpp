/*
 * Checks a whole asset folder and prints one line per fault, ending in a status of 0 only when
 * there is none. All JSON is parsed once into a shared map; from it the configuration tables are
 * read as records, object trees are checked as raw JSON, and some trees are resolved with their
 * includes to look for spawn points and required objects. Last, the trees without faults of their
 * own are really built in headless worlds. One fault counter runs through all of it, and the order
 * matters: raw tree checks decide what is built, and battlefields are read before the levels that
 * must fit them.
 */
#include "game/data/validate.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/component_registry.h"
#include "engine/content_error.h"
#include "engine/content_limits.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/data/data_manager.h"
#include "game/data/formats.h"
#include "game/data/records.h"
#include "game/data/validate_texts.h"
#include "game/register.h"
#include "uikit/validate.h"

namespace game::data {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The battlefields are the files Scenes/scene1 to Scenes/scene6; readBattlefields forms the names
// from this count.
constexpr int kBattlefields = 6;
// Raising this also needs a longer multiplier array in checkUnits, which is indexed up to this
// count, and the messages that say 1 to 4.
constexpr int kUnitTypes = 4;
using engine::limits::kMaxNesting;

// Writes each fault at once, so the report follows the order of the checks. The count moves with
// each line; validateContent compares it before and after a tree to see whether that tree is
// broken, and derives the final status from it, so a fault written directly to the stream would go
// unnoticed.
struct Faults {
    std::ostream& out;
    size_t count = 0;

    void add(const std::string& file, const std::string& where, const std::string& field,
             const std::string& what) {
        out << file << ": " << where << ": " << field << ": " << what << "\n";
        ++count;
    }
    // A content error that already names file, record and field.
    void add(const std::string& line) {
        out << line << "\n";
        ++count;
    }
};

// Every JSON file under the asset root, by resource path ("Scenes/scene1").
struct Assets {
    // Holds only files that parsed. A resource that is not found here is either missing or
    // invalid, and the checks treat both alike. Records and trees keep pointers into these
    // documents, so the map must outlive them and stay unchanged.
    std::map<std::string, json> files;
    // Counts the files that failed to parse as well, so it can be larger than the map.
    size_t checked = 0;
};

std::string fileOf(const std::string& resource) {
    return resource + ".json";
}

Assets readAll(const fs::path& root, Faults& faults) {
    Assets a;
    std::vector<fs::path> paths;
    // The error code keeps a listing failure from throwing: the loop ends, the failure becomes a
    // fault, and the files found so far are still checked.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") paths.push_back(it->path());
    if (ec) faults.add(root.string(), "-", "-", "cannot list the asset folder: " + ec.message());
    // Directory order is unspecified; sorting gives the same report on each run.
    std::sort(paths.begin(), paths.end());
    for (const fs::path& p : paths) {
        std::string rel = fs::relative(p, root).generic_string();
        // Drops the five characters of the extension: Scenes/scene1.json becomes Scenes/scene1,
        // the form in which templates name each other.
        std::string resource = rel.substr(0, rel.size() - 5);
        ++a.checked;
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        try {
            // When parsing throws, nothing is inserted, so later checks see the file as absent.
            a.files.emplace(resource, json::parse(text.str()));
        } catch (const json::exception& e) {  // torn text and out-of-range numbers (1e400) alike
            faults.add(rel, "(whole file)", "-", std::string("not valid JSON: ") + e.what());
        }
    }
    return a;
}

// ---- configuration tables ---------------------------------------------------------------------

// The key a record is filed under, for naming it in fault lines.
int32_t keyOf(const LevelBase& r) {
    return r.Level;
}
int32_t keyOf(const BingLockBase& r) {
    return r.ID;
}
int32_t keyOf(const PlayerUpBase& r) {
    return r.TNumber;
}
int32_t keyOf(const GameTips& r) {
    return r.ID;
}

// The records of one configuration file; broken records are reported and left out.
template <class Record>
struct Rows {
    std::vector<std::pair<std::string, Record>> rows;  // record label, record
    // Every entry of the list, readable or not, so that a broken record still holds its key.
    std::vector<std::pair<std::string, const json*>> entries;
    // Set once the list is found and is an array, even an empty one. It lets the later checks tell
    // an empty table from one that could not be read and has its fault already.
    bool present = false;
};

// Reads one table in two layers. A wrong root or list ends the reading with a single fault, while
// a bad record only loses itself: its error is reported and the loop goes on. The reader gets the
// file and record label as context for the errors it throws.
template <class Record, class Reader>
Rows<Record> readRows(const Assets& a, const std::string& resource, RootList list, Reader reader,
                      Faults& faults) {
    Rows<Record> out;
    std::string file = fileOf(resource);
    auto it = a.files.find(resource);
    // A file that is missing or failed to parse has been reported already.
    if (it == a.files.end()) return out;
    const json& root = it->second;
    const char* name = RootListName(list);
    if (!root.is_object()) {
        faults.add(file, "(whole file)", "-",
                   std::string("expected a root object, found ") + root.type_name());
        return out;
    }
    auto l = root.find(name);
    if (l == root.end()) {
        faults.add(file, name, "-", "the list is missing");
        return out;
    }
    if (!l->is_array()) {
        faults.add(file, name, "-", std::string("expected a list, found ") + l->type_name());
        return out;
    }
    out.present = true;
    const auto& keys = RecordKeys(list);
    for (size_t i = 0; i < l->size(); ++i) {
        const json& entry = (*l)[i];
        std::string label = std::string(name) + "[" + std::to_string(i) + "]";
        // Stored before the reader runs, since a record that throws never reaches the end of the
        // block. The pointer leads into the parsed document held by Assets.
        out.entries.emplace_back(label, &entry);
        try {
            Record r = reader(entry, file + ": " + label);
            // The first key listed for a table has to be the field that keyOf returns, or the
            // label would pair one field's name with another's value.
            std::string named = label + " (" + keys.front() + " " + std::to_string(keyOf(r)) + ")";
            // A misspelt key reads as 0 or empty without a word; say so here.
            for (const auto& [key, value] : entry.items())
                if (std::find(keys.begin(), keys.end(), key) == keys.end())
                    faults.add(file, named, key, "unknown key (misspelt?)");
            // Unknown and missing keys are both faults but do not drop the record, so its values
            // are still checked. A misspelt key therefore gives two lines, one for the wrong name
            // and one for the absent right one.
            for (const auto& key : keys)
                if (!entry.contains(key)) faults.add(file, named, key, "missing");
            out.rows.emplace_back(named, std::move(r));
        } catch (const engine::ContentError& e) {
            faults.add(e.what());
        }
    }
    return out;
}

// The key an entry is filed under: 0 when it leaves the key out, none when it cannot be read
// (that is reported with the record).
std::optional<int32_t> entryKey(const json& entry, const char* field) {
    if (!entry.is_object()) return std::nullopt;
    auto it = entry.find(field);
    // The 0 is not a valid key; checkKeys then reports it as below 1.
    if (it == entry.end()) return 0;
    if (!it->is_number_integer()) return std::nullopt;
    try {
        int64_t v = it->get<int64_t>();
        // Read as 64 bits first so that a number too large is refused instead of cut down:
        // 4294967297 would otherwise turn into key 1.
        if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
        return static_cast<int32_t>(v);
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

// Keys must be unique and run from 1 without gaps; returns the keys seen.
template <class Record>
std::map<int32_t, std::string> checkKeys(const Rows<Record>& rows, const std::string& file, const char* field,
                                         Faults& faults, bool contiguous = true) {
    std::map<int32_t, std::string> seen;
    for (const auto& [label, entry] : rows.entries) {
        // Works on the raw entries, not on the records that were read, so a record with one bad
        // field does not also show up as a gap in the numbering.
        auto k = entryKey(*entry, field);
        if (!k) continue;
        if (*k < 1) {
            faults.add(file, label, field, std::to_string(*k) + " is below 1; numbering starts at 1");
            // Left out of the seen keys, so a 0 or a negative number has no part in the duplicate
            // and gap checks.
            continue;
        }
        // The first entry with a key keeps it, and each later one is reported against that first
        // label.
        auto [it, fresh] = seen.emplace(*k, label);
        if (!fresh)
            faults.add(file, label, field,
                       "duplicate key " + std::to_string(*k) + " (also " + it->second + ")");
    }
    if (rows.present && rows.entries.empty()) faults.add(file, "-", field, "the table has no rows");
    if (!contiguous || seen.empty()) return seen;
    // One line per gap, however wide: a key of 2147483647 is one fault, not two billion.
    int32_t last = seen.rbegin()->first;
    // Wider than the keys, because the step past key 2147483647 would overflow an int32_t.
    int64_t expected = 1;
    for (const auto& [k, label] : seen) {
        // The map runs in ascending order, so a key above the expected one closes a gap. With keys
        // 1, 2 and 5, expected is 3 on reaching 5, which gives one line for 3 to 4; with 1 and 3
        // the line names just 2.
        if (k > expected) {
            std::string keys = std::string(field) + " " + std::to_string(expected) +
                               (k - 1 > expected ? " to " + std::to_string(k - 1) : "");
            faults.add(file, keys, field,
                       "missing; keys must run from 1 to " + std::to_string(last) + " without gaps");
        }
        expected = int64_t(k) + 1;
    }
    return seen;
}

void checkStatPair(const std::string& text, const std::string& file, const std::string& label,
                   const char* field, Faults& faults) {
    try {
        // The context string makes a thrown error a complete fault line, which is why the handler
        // passes it on as it is. Zero attack is allowed, zero hit points are not.
        UnitStats s = ParseStatPair(text, file + ": " + label + ": " + field);
        if (s.blood <= 0) faults.add(file, label, field, "hit points must be above 0 (\"" + text + "\")");
        if (s.attack < 0) faults.add(file, label, field, "attack must not be negative (\"" + text + "\")");
    } catch (const engine::ContentError& e) {
        faults.add(e.what());
    }
}

template <class Record>
void checkStatPairs(const Record& r, const std::string& file, const std::string& label, Faults& faults) {
    // Unit types count from 1. StatPairOf picks the text for the type and StatPairKey the field
    // name the fault shows, so both must be asked for the same type.
    for (int32_t t = 1; t <= kUnitTypes; ++t)
        checkStatPair(StatPairOf(r, t), file, label, StatPairKey(t), faults);
}

// A count of 0 spawn points marks a battlefield that could not be used and has been reported;
// checkLevels passes over it so that one broken scene does not add a fault to each level.
struct Battlefield {
    std::string resource;
    size_t spawnPoints = 0;
};

void checkLevels(const Assets& a, const std::vector<Battlefield>& fields, Faults& faults) {
    const std::string resource = "Configs/LevelBase", file = fileOf(resource);
    auto rows = readRows<LevelBase>(a, resource, RootList::LevelBase, ReadLevelBase, faults);
    // Only the numbering matters here; the returned keys are not needed.
    checkKeys(rows, file, "Level", faults);
    for (const auto& [label, r] : rows.rows) {
        if (r.Power < 1) faults.add(file, label, "Power", "the power budget must be at least 1");
        if (r.GoldSucc < 0) faults.add(file, label, "GoldSucc", "a reward must not be negative");
        if (r.GoldFail < 0) faults.add(file, label, "GoldFail", "a reward must not be negative");
        checkStatPairs(r, file, label, faults);
        std::vector<int32_t> values;
        try {
            values = ParseLayoutValues(r.AllPos, file + ": " + label + ": AllPos");
        } catch (const engine::ContentError& e) {
            faults.add(e.what());
            // Without readable values there is no layout to compare with the spawn points, so the
            // rest is skipped for this level only.
            continue;
        }
        // An element of 1 or more places a soldier; 0 and negative values leave the place empty.
        if (std::none_of(values.begin(), values.end(), [](int32_t v) { return v >= 1; }))
            faults.add(file, label, "AllPos", "places no enemy soldier");
        // One line for every battlefield the layout overflows.
        std::string overflowed;
        // The values.size() start is beyond any real index, so the first overflow replaces it;
        // fewest uses 0 for none yet, which is free because battlefields with 0 points are
        // skipped.
        size_t firstBeyond = values.size(), fewest = 0;
        for (const Battlefield& f : fields) {
            if (f.spawnPoints == 0) continue;  // reported with the battlefield
            // Element i needs spawn point i, so the search starts at the first element without
            // one. Empty elements past the end do no harm. One soldier there is enough to list the
            // battlefield, hence the break.
            for (size_t i = f.spawnPoints; i < values.size(); ++i)
                if (values[i] >= 1) {
                    overflowed += (overflowed.empty() ? "" : ", ") + f.resource;
                    // The line gives the lowest overflowing element and the smallest spawn count
                    // of all listed battlefields. With soldiers at 22 and 27, a scene with 20
                    // points and one with 25 are both listed, with element 22 and 20 points.
                    firstBeyond = std::min(firstBeyond, i);
                    fewest = fewest == 0 ? f.spawnPoints : std::min(fewest, f.spawnPoints);
                    break;
                }
        }
        if (!overflowed.empty())
            faults.add(file, label, "AllPos",
                       "element " + std::to_string(firstBeyond) + " places a soldier but " + overflowed +
                           (overflowed.find(',') == std::string::npos ? " has" : " have") + " only " +
                           std::to_string(fewest) + " spawn points");
    }
}

void checkUnits(const Assets& a, Faults& faults) {
    const std::string resource = "Configs/BingLockBase", file = fileOf(resource);
    auto rows = readRows<BingLockBase>(a, resource, RootList::BingLockBase, ReadBingLockBase, faults);
    // The gap check is turned off because the loop at the end looks for each of the four types by
    // itself; otherwise a missing type would be reported twice.
    auto seen = checkKeys(rows, file, "ID", faults, false);
    for (const auto& [label, r] : rows.rows) {
        // Only the upper bound is tested, since checkKeys has already reported IDs below 1.
        if (r.ID > kUnitTypes)
            faults.add(file, label, "ID", std::to_string(r.ID) + " is not a unit type; the types are 1 to 4");
        if (r.Power < 1) faults.add(file, label, "Power", "a soldier must cost at least 1 power");
        if (r.FireTime <= 0) faults.add(file, label, "FireTime", "the attack period must be above 0 seconds");
        if (r.FireDis <= 0) faults.add(file, label, "FireDis", "the attack range must be above 0");
        if (r.Speed <= 0) faults.add(file, label, "Speed", "the walking speed must be above 0");
        // Puts the four separate fields in a row so that the index gives the field name: index 0
        // is Attack1.
        const float multipliers[] = {r.Attack1, r.Attack2, r.Attack3, r.Attack4};
        for (int i = 0; i < kUnitTypes; ++i)
            if (multipliers[i] < 0)
                faults.add(file, label, "Attack" + std::to_string(i + 1),
                           "a damage multiplier must not be negative");
    }
    // An unreadable table gets no missing types on top of its own fault. The keys come from the
    // raw entries, so a type whose record is broken elsewhere still counts as there.
    if (rows.present)
        for (int32_t t = 1; t <= kUnitTypes; ++t)
            if (!seen.count(t)) faults.add(file, "ID " + std::to_string(t), "ID", "unit type missing");
}

void checkUpgrades(const Assets& a, Faults& faults) {
    const std::string resource = "Configs/PlayerUpBase", file = fileOf(resource);
    auto rows = readRows<PlayerUpBase>(a, resource, RootList::PlayerUpBase, ReadPlayerUpBase, faults);
    checkKeys(rows, file, "TNumber", faults);
    // The table carries two numberings, and each must run from 1 without gaps. An empty table is
    // therefore reported once for each field.
    checkKeys(rows, file, "GoldNumber", faults);
    for (const auto& [label, r] : rows.rows) {
        // Row 1's price is never asked: the count starts at 1.
        if (r.GoldNumber >= 2 && r.Gold < 1)
            faults.add(file, label, "Gold", "an upgrade must cost at least 1 gold");
        checkStatPairs(r, file, label, faults);
    }
}

void checkTips(const Assets& a, Faults& faults) {
    const std::string resource = "Configs/GameTips", file = fileOf(resource);
    auto rows = readRows<GameTips>(a, resource, RootList::GameTips, ReadGameTips, faults);
    checkKeys(rows, file, "ID", faults);
    for (const auto& [label, r] : rows.rows)
        if (r.Des.empty()) faults.add(file, label, "Des", "the tip has no text");
}

// ---- templates and scenes ---------------------------------------------------------------------

bool isObjectTree(const std::string& resource, const json& d) {
    if (resource.rfind("Configs/", 0) == 0 || resource.rfind("UI/", 0) == 0) return false;
    if (!d.is_object()) return false;
    if (d.contains("objects")) return true;
    return d.contains("components") || d.contains("children") || d.contains("template");
}

// Checks trees as they are written, without merging includes, and goes on after a fault so that
// one run shows as many as possible. checkFile sets the file name that walk puts into its faults,
// so walk must be entered through it. The object keeps references only: the assets, the registry
// and the fault counter must outlive it.
class TreeChecker {
public:
    TreeChecker(const Assets& a, const engine::ComponentRegistry& registry, Faults& faults)
        : assets_(a), registry_(registry), faults_(faults) {}

    void checkFile(const std::string& resource, const json& d) {
        file_ = fileOf(resource);
        // A scene has a list of root objects; any other tree file is itself the single root
        // object. Both start at depth 0, with the file's own resource path as the target for the
        // cycle check.
        if (d.contains("objects")) {
            const json& objs = d["objects"];
            if (!objs.is_array()) {
                faults_.add(file_, "objects", "objects", "a scene needs an \"objects\" list");
                return;
            }
            for (size_t i = 0; i < objs.size(); ++i)
                walk(objs[i], "", "objects[" + std::to_string(i) + "]", resource, 0);
        } else {
            walk(d, "", "(root)", resource, 0);
        }
    }

private:
    // `parent` is the path of the parent object ("" for a root), `label` this entry's place in it;
    // faults name the object by its path of names where it has them.
    void walk(const json& d, const std::string& parent, const std::string& label, const std::string& self,
              int depth) {
        // Starts as the place in the list and is replaced by the name once that proves to be a
        // string. A nameless first child of Player is shown as Player/children[0].
        std::string here = parent.empty() ? label : parent + "/" + label;
        // Tested before anything else, so the recursion ends at the limit and the fault names the
        // parent, the deepest object still accepted.
        if (depth > kMaxNesting) {
            faults_.add(file_, parent, "children",
                        "objects nest deeper than " + std::to_string(kMaxNesting) + " levels");
            return;
        }
        if (!d.is_object()) {
            faults_.add(file_, here, "-", "an object entry must be a JSON object");
            return;
        }
        if (auto n = d.find("name"); n != d.end()) {
            if (n->is_string())
                here = parent.empty() ? n->get<std::string>() : parent + "/" + n->get<std::string>();
            else
                faults_.add(file_, here, "name", "must be a string");
        }
        if (auto t = d.find("tag"); t != d.end() && !t->is_string())
            faults_.add(file_, here, "tag", "must be a string");
        for (const char* flag : {"active", "persistent"})
            if (auto f = d.find(flag); f != d.end() && !f->is_boolean())
                faults_.add(file_, here, flag, "must be true or false");
        for (const char* v : {"position", "rotation", "scale"})
            if (auto f = d.find(v); f != d.end())
                if (!f->is_array() || f->size() != 3 ||
                    !std::all_of(f->begin(), f->end(), [](const json& x) { return x.is_number(); }))
                    faults_.add(file_, here, v, "must be [x, y, z]");
        if (auto inc = d.find("template"); inc != d.end()) {
            if (!inc->is_string()) {
                faults_.add(file_, here, "template", "must be a resource path");
            } else {
                std::string target = inc->get<std::string>();
                // The existence test comes first, so a missing target gets its own message and the
                // cycle search starts from a file that is there.
                if (!assets_.files.count(target))
                    faults_.add(file_, here, "template", "\"" + target + "\" is missing or not valid JSON");
                else if (includesCycle(target, self, 0))
                    faults_.add(file_, here, "template", "\"" + target + "\" includes " + self + " again");
            }
        }
        if (auto comps = d.find("components"); comps != d.end()) {
            if (!comps->is_array()) {
                faults_.add(file_, here, "components", "must be a list");
            } else {
                for (size_t i = 0; i < comps->size(); ++i) {
                    const json& c = (*comps)[i];
                    std::string field = "components[" + std::to_string(i) + "]";
                    // An entry that is not an object has no type to find; it gets the end
                    // iterator, and the test below stops at its first condition.
                    auto type = c.is_object() ? c.find("type") : c.end();
                    if (!c.is_object() || type == c.end() || !type->is_string())
                        faults_.add(file_, here, field, "a component needs a \"type\" name");
                    else if (!registry_.has(type->get<std::string>()))
                        faults_.add(file_, here, field,
                                    "unknown component type '" + type->get<std::string>() + "'");
                }
            }
        }
        if (auto kids = d.find("children"); kids != d.end()) {
            if (!kids->is_array()) {
                faults_.add(file_, here, "children", "must be a list");
            } else {
                // The child's path grows from the name found above, while self stays the file's
                // resource: a cycle is a matter of files, not of objects.
                for (size_t i = 0; i < kids->size(); ++i)
                    walk((*kids)[i], here, "children[" + std::to_string(i) + "]", self, depth + 1);
            }
        }
    }

    // Whether building `target` would come back to `self` through its includes.
    bool includesCycle(const std::string& target, const std::string& self, int depth) const {
        // The depth limit also catches loops that never touch the starting file. If A includes B,
        // and B and C include each other, the search from A never meets A and would not end
        // without it. A chain of more than 32 includes counts as a cycle too.
        if (target == self || depth > 32) return true;
        auto it = assets_.files.find(target);
        // A file that is not there ends the chain, so it cannot lead back.
        if (it == assets_.files.end()) return false;
        // Children are walked with an explicit stack and only includes recurse, so depth counts
        // the steps from file to file and not the nesting inside one.
        std::vector<const json*> stack{&it->second};
        while (!stack.empty()) {
            const json* d = stack.back();
            stack.pop_back();
            if (!d->is_object()) continue;
            if (auto inc = d->find("template"); inc != d->end() && inc->is_string())
                if (includesCycle(inc->get<std::string>(), self, depth + 1)) return true;
            if (auto kids = d->find("children"); kids != d->end() && kids->is_array())
                for (const json& k : *kids) stack.push_back(&k);
        }
        return false;
    }

    const Assets& assets_;
    const engine::ComponentRegistry& registry_;
    Faults& faults_;
    std::string file_;
};

// An object with its includes resolved, as the world builds it: the included template first, then
// the entry's own name and children on top.
struct Node {
    std::string name, tag;
    bool active = true;
    std::vector<std::string> components;  // type names
    std::vector<Node> children;
};

// Merges includes into plain nodes. A template's components and children come first and the
// entry's own are appended: two children from the template and one in the entry make three. An
// unresolvable include or child fails the whole tree, so callers never work on a partial one.
// Depth grows with includes and with child levels alike, which also ends include loops.
std::optional<Node> resolve(const Assets& a, const json& d, const std::string& source, int depth) {
    if (depth > 32 || !d.is_object()) return std::nullopt;
    Node n;
    if (auto inc = d.find("template"); inc != d.end()) {
        if (!inc->is_string()) return std::nullopt;
        std::string target = inc->get<std::string>();
        auto it = a.files.find(target);
        if (it == a.files.end()) return std::nullopt;
        auto base = resolve(a, it->second, target, depth + 1);
        if (!base) return std::nullopt;
        n = std::move(*base);
    } else {
        // An object without a template is first named after its file: Scenes/scene1 gives scene1.
        // For a path without a slash, rfind returns npos, and adding one wraps to 0, so the whole
        // string is kept.
        n.name = source.substr(source.rfind('/') + 1);
    }
    // Overrides the inherited value only when the type is right; a wrong type leaves it as it was,
    // since the raw tree check reports such fields.
    if (auto name = d.find("name"); name != d.end() && name->is_string()) n.name = name->get<std::string>();
    if (auto tag = d.find("tag"); tag != d.end() && tag->is_string()) n.tag = tag->get<std::string>();
    if (auto active = d.find("active"); active != d.end() && active->is_boolean())
        n.active = active->get<bool>();
    if (auto comps = d.find("components"); comps != d.end() && comps->is_array())
        for (const json& c : *comps)
            if (c.is_object() && c.contains("type") && c["type"].is_string())
                n.components.push_back(c["type"].get<std::string>());
    if (auto kids = d.find("children"); kids != d.end() && kids->is_array())
        for (const json& k : *kids) {
            auto child = resolve(a, k, source, depth + 1);
            if (!child) return std::nullopt;
            n.children.push_back(std::move(*child));
        }
    return n;
}

// Returns an entry for each of the battlefields, also for those that failed, which keep 0 spawn
// points. It needs the tree checks to have run, because one message points to the lines above it.
std::vector<Battlefield> readBattlefields(const Assets& a, Faults& faults) {
    std::vector<Battlefield> out;
    for (int i = 1; i <= kBattlefields; ++i) {
        Battlefield f{"Scenes/scene" + std::to_string(i), 0};
        std::string file = fileOf(f.resource);
        auto it = a.files.find(f.resource);
        if (it == a.files.end()) {
            faults.add(file, "(whole file)", "-", "the battlefield template is missing or not valid JSON");
        } else if (auto root = resolve(a, it->second, f.resource, 0); !root) {
            faults.add(file, "(root)", "template", "the battlefield cannot be built (see the lines above)");
        } else {
            // Looks only among the direct children of the root and takes the first match. Each
            // direct child of that object counts as a spawn point, active or not.
            auto w = std::find_if(root->children.begin(), root->children.end(),
                                  [](const Node& c) { return c.name == "weizhi"; });
            if (w == root->children.end())
                faults.add(file, root->name, "weizhi",
                           "the battlefield has no child \"weizhi\" with its spawn points");
            else if (w->children.empty())
                faults.add(file, root->name + "/weizhi", "children", "the battlefield has no spawn points");
            else
                f.spawnPoints = w->children.size();
        }
        out.push_back(f);
    }
    return out;
}

// Every active object of a resolved tree, depth first.
void collect(const Node& n, std::vector<const Node*>& out) {
    // An inactive object hides everything below it, even children that are active themselves.
    if (!n.active) return;
    // The pointers lead into the caller's nodes, so those vectors must not change while the list
    // is in use.
    out.push_back(&n);
    for (const Node& c : n.children) collect(c, out);
}

// What the game looks up when it starts and fights: without these it starts but cannot play.
void checkRequiredPieces(const Assets& a, Faults& faults) {
    // The conditions that are not null, and the component, must all hold for one and the same
    // object; a tag on one object and the component on another do not count.
    struct Piece {
        const char* resource;
        const char* name;  // the object's name, or null for any object
        const char* tag;   // its tag, or null for any
        const char* component;
    };
    const Piece pieces[] = {
        {"Scenes/Start", nullptr, "MainCamera", "Camera"},  {"Scenes/Start", nullptr, nullptr, "StartGame"},
        {"Scenes/Start", nullptr, nullptr, "DrawEnergys"},  {"Scenes/Start", "A_Star", nullptr, "PathGrid"},
        {"Scenes/Launch", nullptr, "MainCamera", "Camera"}, {"Scenes/Launch", nullptr, nullptr, "StepGame"},
        {"GameManager", nullptr, nullptr, "GameManager"},
    };
    // Keeps the resolved roots by resource, so a file asked for by several pieces is resolved
    // once. A key that exists also means the file has been dealt with.
    std::map<std::string, std::vector<Node>> trees;
    for (const Piece& p : pieces) {
        std::string file = fileOf(p.resource);
        auto it = a.files.find(p.resource);
        if (it == a.files.end()) {
            if (!trees.count(p.resource))
                faults.add(file, "(whole file)", "-",
                           "the game needs this file and it is missing or not valid JSON");
            // Makes an empty entry on purpose: Scenes/Start is wanted by four pieces, and the
            // entry keeps its absence from being reported four times.
            trees[p.resource];
            continue;
        }
        if (!trees.count(p.resource)) {
            std::vector<Node>& roots = trees[p.resource];
            const json& d = it->second;
            auto objs = d.is_object() ? d.find("objects") : d.end();
            if (objs != d.end() && objs->is_array()) {
                // Roots that cannot be resolved are left out and the others are still searched.
                for (const json& od : *objs)
                    if (auto n = resolve(a, od, p.resource, 0)) roots.push_back(std::move(*n));
            } else if (auto n = resolve(a, d, p.resource, 0)) {
                roots.push_back(std::move(*n));
            }
        }
        const std::vector<Node>& roots = trees[p.resource];
        if (roots.empty()) continue;  // broken trees are reported above
        std::vector<const Node*> all;
        // Only active objects are gathered, so a piece that is present but switched off is
        // reported as missing.
        for (const Node& r : roots) collect(r, all);
        bool found = std::any_of(all.begin(), all.end(), [&](const Node* n) {
            return (!p.name || n->name == p.name) && (!p.tag || n->tag == p.tag) &&
                   std::find(n->components.begin(), n->components.end(), p.component) != n->components.end();
        });
        if (!found) {
            std::string who = p.name  ? "the object \"" + std::string(p.name) + "\""
                              : p.tag ? "an active object tagged \"" + std::string(p.tag) + "\""
                                      : "an active object";
            faults.add(file,
                       p.name  ? p.name
                       : p.tag ? p.tag
                               : "-",
                       p.component, "the game needs " + who + " with a " + p.component + " component");
        }
    }
}

// Looks at the components of the file's top object only, not at children or included templates. A
// scene that keeps everything under its objects list therefore counts as not animating and is
// never stepped.
bool animates(const json& d) {
    if (!d.is_object() || !d.contains("components") || !d["components"].is_array()) return false;
    for (const auto& c : d["components"])
        if (c.is_object() && c.contains("type") && c["type"] == "Animator") return true;
    return false;
}

// A fault of the built tree, once: every template that includes a broken one fails the same way,
// and the line already names the template at fault.
struct BuildFaults {
    Faults& faults;
    std::set<std::string> seen;
    void add(const std::string& resource, const std::string& what) {
        // Only the text decides what is a repeat, not the resource. Files are visited in name
        // order, so the line carries the first resource in which the fault showed up.
        if (seen.insert(what).second) faults.add(fileOf(resource) + ": " + what);
    }
};

// The error lines logged since `before` errors had been logged, as faults of `resource`.
void addLoggedErrors(const std::string& resource, size_t before, BuildFaults& faults) {
    // The log's error count only serves as a difference, so errors from before this resource are
    // not charged to it.
    size_t fresh = engine::log::count("error: ") - before;
    if (fresh == 0) return;
    std::vector<std::string> lines = engine::log::tail(2000);
    std::vector<std::string> errors;
    // Walks from the newest line back and stops after as many errors as are new, so older ones are
    // not picked up. The list comes out reversed, and the last loop turns it round to report the
    // errors in the order they were logged.
    for (auto it = lines.rbegin(); it != lines.rend() && errors.size() < fresh; ++it)
        if (it->find("error: ") != std::string::npos) errors.push_back(*it);
    for (auto it = errors.rbegin(); it != errors.rend(); ++it) faults.add(resource, *it);
}

// Every template and scene is built once in a headless world, as the game builds it: a property
// of the wrong type, a clip that drives a missing child or a controller that names an unknown
// observer only shows against the built tree. Templates that animate run for a frame in a world
// of their own; the others are never stepped, so no game logic runs on a half-made game.
void checkBuiltTemplates(const fs::path& root, const Assets& a, const std::set<std::string>& broken,
                         Faults& faults) {
    // The setting is left on when the function returns; the errors are read back from the log's
    // count and tail.
    engine::log::setQuiet(true);
    // Each world has the tables, as the game's would: the game manager builds the home screen, which
    // shows the level's numbers, as it is made. (A world is the current one from its making on.)
    engine::World built({root, "", 1});
    game::install(built);
    // Has to run before the second world is made, because that one then becomes the current world.
    // Making, installing and loading are finished for one world before the next begins.
    DataManager::OnInitData();
    engine::World animated({root, "", 1});
    game::install(animated);
    DataManager::OnInitData();
    BuildFaults once{faults, {}};
    for (const auto& [resource, d] : a.files) {
        // A tree with faults of its own would fail here again for reasons already reported.
        if (!isObjectTree(resource, d) || broken.count(resource)) continue;
        bool stepped = animates(d);
        engine::World& world = stepped ? animated : built;
        // Taken before the build, so that both building and stepping count toward this resource.
        size_t before = engine::log::count("error: ");
        try {
            if (d.contains("objects")) {
                for (const json& od : d["objects"]) {
                    // Each root of a scene has its own handler, so one that fails does not keep
                    // the others from being built and checked.
                    try {
                        world.build(od, nullptr, resource);
                    } catch (const engine::ContentError& e) {
                        once.add(resource, e.what());
                    }
                }
            } else {
                world.instantiate(resource);
            }
            // One frame at 60 per second, reached only when the build itself did not throw.
            if (stepped) world.step(1.0f / 60.0f);
        } catch (const engine::ContentError& e) {
            once.add(resource, e.what());
            // After an exception the resource is reported by that alone, and errors it logged on
            // the way are not added. The next resource takes a fresh count, so they are not
            // charged to it either.
            continue;
        }
        addLoggedErrors(resource, before, once);
    }
}

}  // namespace

// Runs all checks in order and gives 0 for no faults and 1 otherwise, ready to serve as an exit
// status. Faults do not stop the run, except when the path is not a folder, as nothing could be
// read then.
int validateContent(const std::filesystem::path& assets, std::ostream& out) {
    Faults faults{out};
    std::error_code ec;
    if (!fs::is_directory(assets, ec)) {
        faults.add(assets.string(), "-", "-", "not an asset folder");
        out << "validate: " << faults.count << " fault(s)\n";
        return 1;
    }
    Assets a = readAll(assets, faults);
    // Reports only files that do not exist. One that exists but does not parse was reported by
    // readAll, which is why readRows can return in silence for both cases.
    for (const char* name :
         {"Configs/LevelBase", "Configs/BingLockBase", "Configs/PlayerUpBase", "Configs/GameTips"})
        if (!fs::is_regular_file(assets / fileOf(name), ec))
            faults.add(fileOf(name), "(whole file)", "-", "the configuration file is missing");

    // Must be filled with the engine's and the game's types before the first tree is checked, or
    // valid components would be reported as unknown.
    engine::ComponentRegistry registry;
    engine::registerEngineComponents(registry);
    game::registerComponents(registry);
    TreeChecker trees(a, registry, faults);
    size_t treeCount = 0;
    std::set<std::string> broken;  // trees with faults of their own are not built again
    for (const auto& [resource, d] : a.files)
        if (isObjectTree(resource, d)) {
            // A changed count after the check means this file added faults of its own, and it is
            // then kept out of the build. A file whose included template is at fault stays in.
            size_t before = faults.count;
            trees.checkFile(resource, d);
            if (faults.count != before) broken.insert(resource);
            ++treeCount;
        }

    // Comes after the tree checks and before the levels, whose layouts are measured against these
    // spawn counts.
    std::vector<Battlefield> fields = readBattlefields(a, faults);
    checkLevels(a, fields, faults);
    checkUnits(a, faults);
    checkUpgrades(a, faults);
    checkTips(a, faults);
    checkRequiredPieces(a, faults);
    checkBuiltTemplates(assets, a, broken, faults);
    // These checks return finished lines; passing them through the counter makes them part of the
    // final status.
    for (const std::string& line : uikit::validatePackages(assets)) faults.add(line);
    for (const std::string& line : validateTexts(assets, a.files)) faults.add(line);

    if (faults.count == 0)
        out << "validate: ok (" << a.checked << " JSON files, " << treeCount << " templates and scenes)\n";
    else
        out << "validate: " << faults.count << " fault(s) in " << a.checked << " JSON files\n";
    return faults.count == 0 ? 0 : 1;
}

}  // namespace game::data
