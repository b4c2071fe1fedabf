/*
 * Builds game content in memory, damages it in a chosen way, writes it to a temporary folder and
 * checks what validateContent returns and prints for it. soundContent() gives a map of JSON
 * documents that passes, and a FaultCase edits a fresh copy of it. validate() turns the map, plus
 * raw text where a file must not be well-formed JSON, into files and captures the code and the
 * output. expectFault() joins these steps for the tables of cases. The cases reach into the
 * content by index, so reordering rows, components or children in soundContent() changes what they
 * break.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "game/data/validate.h"
#include "support/temp_dir.h"

using nlohmann::json;

namespace {

// A broken copy of the small content and the one line validate must print for it.
using Files = std::map<std::string, json>;
// The line is looked up as a substring of the output, so a case may give just the part that
// matters, such as a message without its file name.
struct FaultCase {
    const char* name;
    // Edits the map in place. It may change a field, erase an entry so that its file is never
    // written, or add a file, as the second "zh" table does.
    std::function<void(Files&)> breakIt;
    const char* line;
};

// The smallest content the game accepts: two levels, four unit types, three upgrade rows, two tips,
// and six battlefields of three spawn points each (scene3 takes its points from an included template).
std::map<std::string, json> soundContent() {
    // Keys are paths below the content root without an extension; validate() appends ".json" when
    // it writes them.
    std::map<std::string, json> files;
    // Just the number and the layout differ between levels, so a case can break one field of one
    // row while the other row stays valid.
    auto level = [](int n, const char* layout) {
        return json{{"Level", n},        {"Power", 8},         {"BuBing", "100,10"}, {"GongJianShou", "60,9"},
                    {"DunPai", "200,6"}, {"PaoBing", "80,25"}, {"GoldSucc", 40},     {"GoldFail", 15},
                    {"AllPos", layout}};
    };
    // With three spawn points, elements 0 to 2 may place a soldier. "1,2,3,0,-1" has five elements
    // and still passes, because 0 and -1 place nobody.
    files["Configs/LevelBase"] = {{"LevelBase", {level(1, "0,1,1"), level(2, "1,2,3,0,-1")}}};
    json units = json::array();
    // The IDs must be exactly 1 to 4, in this order: the case for a missing type erases index 3
    // and expects ID 4 to be reported.
    for (int id = 1; id <= 4; ++id)
        units.push_back({{"ID", id},
                         {"Des", "兵"},
                         {"Power", id},
                         {"UnLock", id},
                         {"FireTime", 1.5},
                         {"FireDis", 1.4},
                         {"Speed", 2},
                         {"Attack1", 1},
                         {"Attack2", 0.3},
                         {"Attack3", 1},
                         {"Attack4", 1}});
    files["Configs/BingLockBase"] = {{"BingLockBase", units}};
    json ups = json::array();
    // Both counters run from 1 without gaps and the prices come out as 40, 50 and 60. The gap and
    // duplicate cases change one counter of one row.
    for (int n = 1; n <= 3; ++n)
        ups.push_back({{"TNumber", n},
                       {"GoldNumber", n},
                       {"Gold", 30 + 10 * n},
                       {"BuBing", "100,12"},
                       {"GongJianShou", "60,10"},
                       {"DunPai", "240,8"},
                       {"PaoBing", "90,30"}});
    files["Configs/PlayerUpBase"] = {{"PlayerUpBase", ups}};
    // Des holds a text key, not the text itself. "tips.1" and "tips.2" must therefore exist in the
    // shipped string tables that are loaded further down.
    files["Configs/GameTips"] = {
        {"GameTips", {{{"ID", 1}, {"Des", "tips.1"}}, {{"ID", 2}, {"Des", "tips.2"}}}}};

    // The innermost braces make an object and the next ones an array around the components. The
    // renderer must stay at index 1, where several cases change its type, mesh or colour.
    json marker = {{"components", {{{"type", "BoxCollider"}}, {{"type", "MeshRenderer"}}}}};
    files["Props/marker"] = marker;
    // The children have a name and a template but no components of their own, so a fault in
    // Props/marker reaches the battlefields through the include.
    auto points = [] {
        json kids = json::array();
        for (int i = 0; i < 3; ++i)
            kids.push_back({{"name", "pos_0" + std::to_string(i)}, {"template", "Props/marker"}});
        return kids;
    };
    // The root is called "weizhi" because scene3 includes it without giving a name, and a
    // battlefield must have a child of that name.
    files["Props/points"] = {{"name", "weizhi"}, {"children", points()}};
    for (int s = 1; s <= 6; ++s) {
        // Having one scene with included points lets a case shorten Props/points and see scene3
        // alone reported, while the other five keep three points of their own.
        json weizhi =
            s == 3 ? json{{"template", "Props/points"}} : json{{"name", "weizhi"}, {"children", points()}};
        // The ground is child 0 and the spawn points are child 1; the missing-include and
        // renamed-points cases rely on these positions.
        files["Scenes/scene" + std::to_string(s)] = {
            {"name", "scene" + std::to_string(s)},
            {"children",
             {{{"name", "ground"}, {"tag", "Plane"}, {"components", {{{"type", "BoxCollider"}}}}}, weizhi}}};
    }
    // Both scenes get a copy of this object. In Scenes/Start it must come first, since the
    // emptied-camera case clears the components of objects[0].
    json camera = {{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}};
    files["Scenes/Start"] = {{"objects",
                              {camera,
                               {{"name", "StartGame"}, {"components", {{{"type", "StartGame"}}}}},
                               {{"name", "DrawEnergys"}, {"components", {{{"type", "DrawEnergys"}}}}},
                               {{"name", "A_Star"}, {"components", {{{"type", "PathGrid"}}}}}}}};
    // StepGame has to stay the last object: the launch scene's case reaches it with back().
    files["Scenes/Launch"] = {
        {"objects", {camera, {{"name", "StepGame"}, {"components", {{{"type", "StepGame"}}}}}}}};
    // The component list has one entry, which the manager cases either empty or give an AudioClips
    // value of the wrong type.
    files["GameManager"] = {{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}};
    // The game manager builds the home screen as it is made: the shipped UI packages, and the string
    // tables their texts name.
    for (const char* folder : {"UI", "Strings"})
        for (const auto& entry : std::filesystem::directory_iterator(testing_support::repoAssets() / folder))
            if (entry.path().extension() == ".json")
                files[std::string(folder) + "/" + entry.path().stem().string()] =
                    json::parse(std::ifstream(entry.path()));
    return files;
}

// The shipped fonts, which every content needs to draw its texts.
std::map<std::string, std::string> shippedFonts() {
    // Unlike the keys of soundContent(), these keep the file extension, because the bytes are
    // written out as they are and not as JSON.
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(testing_support::repoAssets() / "Fonts")) {
        // Binary mode keeps the font bytes unchanged on platforms that translate line endings in
        // text mode.
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        out["Fonts/" + entry.path().filename().string()] = bytes.str();
    }
    return out;
}

// The code is 0 when the content passes and 1 when it has faults; out holds everything the
// validator printed, for searching and for failure messages.
struct Report {
    int code;
    std::string out;
};

// The raw map takes full file names and plain text, for what a json value cannot express: broken
// syntax, a number out of range, or a file that is not JSON.
Report validate(const std::map<std::string, json>& files,
                const std::map<std::string, std::string>& raw = {}) {
    // A new folder for each call, so files from an earlier case cannot hide an entry that this
    // case erased.
    testing_support::TempDir dir;
    for (const auto& [path, d] : files) dir.write(path + ".json", d.dump(2));
    for (const auto& [path, bytes] : shippedFonts())
        if (!raw.count(path)) dir.write(path, bytes);
    // Written after the JSON files, so a raw "Configs/GameTips.json" replaces the sound table of
    // the same name.
    for (const auto& [path, text] : raw) dir.write(path, text);
    // The click sound the UI packages name; only its presence is checked.
    if (files.count("UI/AudioClips") && !raw.count("Audios/Button.ogg")) dir.write("Audios/Button.ogg", "");
    std::ostringstream out;
    int code = game::data::validateContent(dir.path(), out);
    return {code, out.str()};
}

// The sound content broken as the case says: validation fails, printing the case's line.
Report expectFault(const FaultCase& c) {
    SCOPED_TRACE(c.name);
    // A new copy for each case; with a shared one the faults would add up and a later line could
    // come from an earlier case.
    Files files = soundContent();
    c.breakIt(files);
    Report r = validate(files);
    EXPECT_EQ(r.code, 1);
    // A search and not a comparison, since one edit may cause further lines. The checks are EXPECT
    // because an ASSERT returns without a value and cannot be used in a function that returns a
    // Report.
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    return r;
}

// The base for the fault cases: if this fails, a code of 1 there no longer shows that the edit was
// what caused it.
TEST(Validate, SoundContentPasses) {
    Report r = validate(soundContent());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("validate: ok"), std::string::npos) << r.out;
}

// Runs on the repository's own assets in place, so an error in a shipped table, scene or text
// fails the tests too.
TEST(Validate, TheShippedContentPasses) {
    std::ostringstream out;
    EXPECT_EQ(game::data::validateContent(testing_support::repoAssets(), out), 0) << out.str();
}

TEST(Validate, EachFaultIsOneLineNamingFileRecordAndField) {
    // The json& return type matters: without it the lambda would return a copy, and the edits
    // would never reach the map.
    auto levels = [](Files& f) -> json& { return f["Configs/LevelBase"]["LevelBase"]; };
    // Row indices in the lines count from 0 while keys such as Level count from 1, so LevelBase[1]
    // is Level 2. For the layout "0,0,0,1" the soldier stands at element 3, but the points are 0
    // to 2. Removing one point from Props/points leaves scene3 with 0 and 1, so element 2 of level
    // 1's "0,1,1" no longer fits. A Level of 2147483647 must give one line for the whole gap, not
    // one for each missing number.
    const FaultCase cases[] = {
        {"empty layout element", [&](Files& f) { levels(f)[1]["AllPos"] = "1,,2"; },
         "Configs/LevelBase.json: LevelBase[1] (Level 2): AllPos: element 1 is empty"},
        {"gap in levels", [&](Files& f) { levels(f)[1]["Level"] = 3; },
         "Configs/LevelBase.json: Level 2: Level: missing; keys must run from 1 to 3 without gaps"},
        {"levels not from 1", [&](Files& f) { levels(f)[0]["Level"] = 0; },
         "Configs/LevelBase.json: LevelBase[0]: Level: 0 is below 1"},
        {"layout past the spawn points", [&](Files& f) { levels(f)[0]["AllPos"] = "0,0,0,1"; },
         "Configs/LevelBase.json: LevelBase[0] (Level 1): AllPos: element 3 places a soldier but "
         "Scenes/scene1, "
         "Scenes/scene2, Scenes/scene3, Scenes/scene4, Scenes/scene5, Scenes/scene6 have only 3 spawn "
         "points"},
        {"one battlefield short", [](Files& f) { f["Props/points"]["children"].erase(2); },
         "AllPos: element 2 places a soldier but Scenes/scene3 has only 2 spawn points"},
        {"unit type 5 in a layout", [&](Files& f) { levels(f)[0]["AllPos"] = "5"; },
         "Configs/LevelBase.json: LevelBase[0] (Level 1): AllPos: element 0 is 5"},
        {"no enemy", [&](Files& f) { levels(f)[0]["AllPos"] = "0,-1"; },
         "Configs/LevelBase.json: LevelBase[0] (Level 1): AllPos: places no enemy soldier"},
        {"bad stat pair", [&](Files& f) { levels(f)[1]["DunPai"] = "200"; },
         "Configs/LevelBase.json: LevelBase[1] (Level 2): DunPai: \"200\" needs hit points and attack"},
        {"wrong JSON type", [&](Files& f) { levels(f)[1]["GoldSucc"] = "40"; },
         "Configs/LevelBase.json: LevelBase[1]: GoldSucc: expected an integer, found string"},
        {"misspelt key", [&](Files& f) { levels(f)[1]["GoldSuc"] = 40; },
         "Configs/LevelBase.json: LevelBase[1] (Level 2): GoldSuc: unknown key"},
        {"missing unit type", [](Files& f) { f["Configs/BingLockBase"]["BingLockBase"].erase(3); },
         "Configs/BingLockBase.json: ID 4: ID: unit type missing"},
        {"unit type 5", [](Files& f) { f["Configs/BingLockBase"]["BingLockBase"][3]["ID"] = 5; },
         "Configs/BingLockBase.json: BingLockBase[3] (ID 5): ID: 5 is not a unit type"},
        {"zero attack period", [](Files& f) { f["Configs/BingLockBase"]["BingLockBase"][0]["FireTime"] = 0; },
         "Configs/BingLockBase.json: BingLockBase[0] (ID 1): FireTime: the attack period must be above 0"},
        {"gold-upgrade gap", [](Files& f) { f["Configs/PlayerUpBase"]["PlayerUpBase"][1]["GoldNumber"] = 4; },
         "Configs/PlayerUpBase.json: GoldNumber 2: GoldNumber: missing"},
        {"duplicate upgrade total",
         [](Files& f) { f["Configs/PlayerUpBase"]["PlayerUpBase"][2]["TNumber"] = 2; },
         "Configs/PlayerUpBase.json: PlayerUpBase[2]: TNumber: duplicate key 2 (also PlayerUpBase[1])"},
        {"tip gap", [](Files& f) { f["Configs/GameTips"]["GameTips"][1]["ID"] = 3; },
         "Configs/GameTips.json: ID 2: ID: missing"},
        {"no tips", [](Files& f) { f["Configs/GameTips"]["GameTips"] = json::array(); },
         "Configs/GameTips.json: -: ID: the table has no rows"},
        {"own list absent",
         [](Files& f) {
             // The file stays valid JSON with a list in it, but under another table's name, so the
             // fault is the missing list and not a syntax error.
             f["Configs/GameTips"] = {{"LevelBase", json::array()}};
         },
         "Configs/GameTips.json: GameTips: -: the list is missing"},
        {"configuration file missing", [](Files& f) { f.erase("Configs/BingLockBase"); },
         "Configs/BingLockBase.json: (whole file): -: the configuration file is missing"},
        {"unknown component", [](Files& f) { f["Props/marker"]["components"][1]["type"] = "MeshRender"; },
         "Props/marker.json: (root): components[1]: unknown component type 'MeshRender'"},
        {"missing include", [](Files& f) { f["Scenes/scene2"]["children"][0]["template"] = "Props/rock"; },
         "Scenes/scene2.json: scene2/ground: template: \"Props/rock\" is missing or not valid JSON"},
        {"include cycle", [](Files& f) { f["Props/marker"]["template"] = "Props/points"; },
         "Props/points.json: weizhi/pos_00: template: \"Props/marker\" includes Props/points again"},
        {"battlefield without spawn points",
         [](Files& f) { f["Scenes/scene5"]["children"][1]["name"] = "points"; },
         "Scenes/scene5.json: scene5: weizhi: the battlefield has no child \"weizhi\""},
        {"battlefield missing", [](Files& f) { f.erase("Scenes/scene6"); },
         "Scenes/scene6.json: (whole file): -: the battlefield template is missing"},
        // Each of these once passed here and then stopped the game or the battle.
        {"a key far past the last row", [&](Files& f) { levels(f)[1]["Level"] = 2147483647; },
         "Configs/LevelBase.json: Level 2 to 2147483646: Level: missing; keys must run from 1 to 2147483647"},
        {"component type not a name", [](Files& f) { f["Props/marker"]["components"][1]["type"] = 5; },
         "Props/marker.json: (root): components[1]: a component needs a \"type\" name"},
        {"emptied camera", [](Files& f) { f["Scenes/Start"]["objects"][0]["components"] = json::array(); },
         "Scenes/Start.json: MainCamera: Camera: the game needs an active object tagged \"MainCamera\" with "
         "a "
         "Camera component"},
        {"mesh of the wrong type", [](Files& f) { f["Props/marker"]["components"][1]["mesh"] = 3; },
         "Props/marker.json: Props/marker: object 'marker': MeshRenderer: field 'mesh' must be box"},
        {"colour of the wrong type", [](Files& f) { f["Props/marker"]["components"][1]["color"] = true; },
         "Props/marker.json: Props/marker: object 'marker': MeshRenderer:"},
        {"manager without its component", [](Files& f) { f["GameManager"]["components"] = json::array(); },
         "GameManager.json: -: GameManager: the game needs an active object with a GameManager component"},
        {"manager property of the wrong type",
         [](Files& f) { f["GameManager"]["components"][0]["AudioClips"] = 5; },
         "GameManager.json: GameManager: object 'GameManager': GameManager: field 'AudioClips' has the wrong "
         "type"},
        {"template including itself", [](Files& f) { f["Props/marker"]["template"] = "Props/marker"; },
         "Props/marker.json: (root): template: \"Props/marker\" includes Props/marker again"},
        // Once passed: the game then sat on the launch scene for ever without a line.
        {"launch scene without its step",
         [](Files& f) { f["Scenes/Launch"]["objects"].back()["components"] = json::array(); },
         "Scenes/Launch.json: -: StepGame: the game needs an active object with a StepGame component"},
    };
    // expectFault() checks the case's own line; the returned report is used here to check that the
    // closing count is printed as well.
    for (const FaultCase& c : cases)
        EXPECT_NE(expectFault(c).out.find("fault(s)"), std::string::npos)
            << c.name << ": a summary closes the report";
}

TEST(Validate, PlayerTextsNeedTheirKeyInEveryTableAndAGlyphForEveryCharacter) {
    // Returns a reference into the map, for the same reason as the level helper above: the edits
    // must land in the files being written.
    auto zh = [](Files& f) -> json& { return f["Strings/zh"]["texts"]; };
    // The cases cover the places a key can come from: a UI package, the code itself and a tip row.
    // The others compare the tables with each other and their characters with the fonts.
    const FaultCase cases[] = {
        {"a package's key missing from one table", [&](Files& f) { zh(f).erase("home.battle"); },
         "UI/MainPanel.json: Main/btn_stargame/title: textKey: 'home.battle' is missing from "
         "Strings/zh.json"},
        {"a key the code shows", [&](Files& f) { f["Strings/en"]["texts"].erase("tip.not_enough_gold"); },
         "(code): -: key: 'tip.not_enough_gold' is missing from Strings/en.json"},
        {"a tip's key", [](Files& f) { f["Configs/GameTips"]["GameTips"][1]["Des"] = "tips.none"; },
         "Configs/GameTips.json: ID 2: Des: 'tips.none' is missing from Strings/en.json"},
        {"a lost placeholder", [&](Files& f) { zh(f)["home.level"] = "关卡"; },
         "Strings/zh.json: texts: home.level: its {n} placeholders differ from Strings/en.json's"},
        {"a character the fonts lack", [&](Files& f) { zh(f)["home.battle"] = "\u0F00"; },
         "Strings/zh.json: texts: home.battle: -: the shipped fonts have no glyph for U+0F00"},
        {"two tables of one language", [](Files& f) { f["Strings/zh2"] = f["Strings/zh"]; },
         "Strings/zh2: language: 'zh' has another table already"},
    };
    for (const FaultCase& c : cases) expectFault(c);
    // The raw "{}" takes the place of the shipped font list. It parses, so what gets reported is
    // the absent "faces" entry and not broken JSON.
    Report r = validate(soundContent(), {{"Fonts/fonts.json", "{}"}});
    EXPECT_NE(r.out.find("Fonts/fonts.json: -: faces: "), std::string::npos) << r.out;
}

TEST(Validate, AbsurdNestingIsOneFaultNotAStackOverflow) {
    // Built as text because a json value nested this deep would have to be written by a recursive
    // dump, which could exhaust the test's own stack.
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += "{\"children\": [";
    deep += "{}";
    // Closes in reverse order, array before object, so the text is well formed and depth is its
    // one fault.
    for (int i = 0; i < 20000; ++i) deep += "]}";
    Report r = validate(soundContent(), {{"Props/deep.json", deep}});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("Props/deep.json: "), std::string::npos);
    // The path between file name and message is not pinned, hence two searches. The failure
    // message is cut to 2000 characters because the output could be very long.
    EXPECT_NE(r.out.find("objects nest deeper than 64 levels"), std::string::npos) << r.out.substr(0, 2000);
}

TEST(Validate, EveryJsonFileMustParse) {
    Report r = validate(soundContent(),
                        {{"UI/Main.json", "{\"package\": \"Main\",}"}, {"UI/readme.txt", "not json"}});
    // The comma before the closing brace is what makes UI/Main.json invalid; the text file beside
    // it must not add a line of its own.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("UI/Main.json: (whole file): -: not valid JSON"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("readme"), std::string::npos) << "only JSON files are read";
    // A number past the double range is a fault of the file, as torn text is.
    r = validate(soundContent(), {{"Configs/GameTips.json", R"({"GameTips": [{"ID": 1e400, "Des": "x"}]})"}});
    // 1e400 is beyond the largest double, about 1.8e308, so the parser rejects the number although
    // its syntax is correct.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("Configs/GameTips.json: (whole file): -: not valid JSON"), std::string::npos)
        << r.out;
}

}  // namespace
