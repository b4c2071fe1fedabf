/*
 * Gives each battle test its own world, built from files and table rows that the fixture writes
 * itself. SetUp writes the JSON templates to a temporary folder, opens a world on that folder,
 * fills the configuration tables, installs the game and creates the manager, in that order, since
 * each step relies on the ones before. A test then places soldiers with spawn(), advances time
 * with step() or stepSeconds() and looks at the world. TearDown drops the world before its folder.
 * Derived fixtures can replace the assets or the tables through the two virtual methods.
 */
#pragma once
// A small headless world for the battle tests: its own tiny assets (soldiers with a four-state
// controller, projectiles, effects, a battlefield), hand-made tables, and a game manager whose own
// frame hooks stay off so nothing builds behind the test's back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content_error.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/battle/people.h"
#include "game/data/data_events.h"
#include "game/data/data_manager.h"
#include "game/register.h"
#include "game/shell/game_manager.h"

namespace battle_test {

namespace fs = std::filesystem;
using engine::Vec3;
using nlohmann::json;

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read straight afterwards.
inline void writeJson(const fs::path& file, const json& j) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << j.dump(2);
}

// Indexed by soldier type minus one: type 1 is bubing, type 4 is paobing. The template files and
// spawn() both build their names from this list, so the order must match the rows of units.
inline const char* const kNames[] = {"bubing", "gongjianshou", "dunpaibing", "paobing"};

// Filled by position in units, so a change in the order of these fields silently moves the numbers
// to other columns.
struct UnitRow {
    int power;
    float fireTime, fireDis, speed;
    float a1, a2, a3, a4;
};

class BattleWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    fs::path assets;
    std::unique_ptr<engine::World> world;
    game::GameManager* manager = nullptr;

    // Unit rows by type 1..4; distinct multipliers so a wrong column shows.
    UnitRow units[4] = {
        {5, 1.0f, 2.0f, 2.0f, 1.1f, 1.2f, 1.3f, 1.4f},
        {3, 1.5f, 8.0f, 2.0f, 2.1f, 2.2f, 2.3f, 2.4f},
        {4, 1.2f, 2.0f, 1.5f, 3.1f, 3.2f, 3.3f, 3.4f},
        {6, 3.0f, 9.0f, 1.5f, 4.1f, 4.2f, 4.3f, 4.4f},
    };

    void SetUp() override {
        engine::log::setQuiet(true);
        // The process id and the test name keep tests that run in parallel processes out of each
        // other's folders. A folder left by an earlier run with the same name is removed first.
        assets =
            fs::temp_directory_path() / ("tf_battle_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(assets);
        writeAssets();
        world = std::make_unique<engine::World>(engine::WorldConfig{assets, "", 7});
        // The rows must be in place before the manager is created below, because its start may
        // already read them.
        fillTables();
        game::install(*world);
        engine::SceneObject* gm = world->createObject("GameManager");
        try {
            gm->addComponent<game::GameManager>();
        } catch (const engine::ContentError&) {
            // Its UI and audio want assets this small world lacks; the battle state is set first.
        }
        manager = game::GameManager::Instance();
        // A fatal failure in SetUp makes the framework skip the test body, so tests can use
        // manager without checking it.
        ASSERT_NE(manager, nullptr);
        manager->setEnabled(false);
        manager->game_Level = 1;
    }

    void TearDown() override {
        // The world goes first, while the files it was opened on still exist.
        world.reset();
        fs::remove_all(assets);
    }

    // A fresh world, for each case of a table.
    void reset() {
        // Pointers taken from the old world, soldiers included, are invalid afterwards. Changes to
        // units survive, and fillTables() picks them up for the new world.
        TearDown();
        SetUp();
    }

    virtual void writeAssets() {
        json states = json::array();
        const char* names[] = {"daiji", "gongji", "zuo", "shengli"};
        // State i of the list is entered when the State parameter equals i, so 0 is daiji and 3 is
        // shengli. The parameter starts at -1, which matches none of the four and leaves the
        // default state.
        for (int i = 0; i < 4; ++i) states.push_back({{"name", names[i]}, {"when", {{"State", i}}}});
        writeJson(assets / "Animations/test_soldier.json", {{"parameters", {{"State", -1}}},
                                                            {"default", "daiji"},
                                                            {"observers", {"AnimatorEvent"}},
                                                            {"states", states}});
        for (const char* team : {"lan", "hong"})
            for (const char* n : kNames) {
                std::string name = std::string(n) + "_" + team;
                // The template carries just the animator. The People component is added by
                // spawn(), so a soldier instantiated directly from the file has no battle
                // behaviour.
                writeJson(
                    assets / "Peoples" / team / (name + ".json"),
                    {{"name", name},
                     {"components", {{{"type", "Animator"}, {"controller", "Animations/test_soldier"}}}}});
            }
        writeJson(assets / "Effects/jian.json",
                  {{"name", "jian"},
                   {"components",
                    {{{"type", "Missile"}},
                     {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.1, 0.1, 0.6}}},
                     {{"type", "Rigidbody"}, {"useGravity", false}}}}});
        writeJson(assets / "Effects/shitou.json",
                  {{"name", "shitou"}, {"components", {{{"type", "Missile"}}}}});
        // Bare named objects are enough here: a test can find out that an effect appeared by
        // counting its name.
        for (const char* fx : {"siwang_hong", "siwang_lan", "zhadan", "shengli"})
            writeJson(assets / "Effects" / (std::string(fx) + ".json"), {{"name", fx}});
    }

    // Assigns each row under its key, so filling again replaces the rows rather than adding to
    // them.
    virtual void fillTables() {
        using namespace game::data;
        for (int t = 1; t <= 4; ++t) {
            auto r = std::make_shared<BingLockBase>();
            const UnitRow& u = units[t - 1];
            r->ID = t;
            r->Power = u.power;
            r->UnLock = 1;
            r->FireTime = u.fireTime;
            r->FireDis = u.fireDis;
            r->Speed = u.speed;
            r->Attack1 = u.a1;
            r->Attack2 = u.a2;
            r->Attack3 = u.a3;
            r->Attack4 = u.a4;
            DataManager::cfg_BingLockBase_list()[t] = r;
        }
        for (int level = 1; level <= 2; ++level) {
            auto r = std::make_shared<LevelBase>();
            r->Level = level;
            r->Power = 10 * level;
            // The first number grows with the level and the second stays: level 1 gives "100,10",
            // level 2 gives "200,10".
            r->BuBing = std::to_string(100 * level) + ",10";
            r->GongJianShou = std::to_string(60 * level) + ",8";
            r->DunPai = std::to_string(200 * level) + ",6";
            r->PaoBing = std::to_string(80 * level) + ",25";
            r->AllPos = level == 1 ? "0,1,0,4" : "2,0,3";
            DataManager::cfg_LevelBase_list()[level] = r;
        }
        for (int step = 1; step <= 3; ++step) {
            auto r = std::make_shared<PlayerUpBase>();
            r->TNumber = step;
            r->GoldNumber = step;
            // Each step has its own numbers, so a value tells which row it came from: step 2 gives
            // "102,12".
            r->BuBing = std::to_string(100 + step) + "," + std::to_string(10 + step);
            r->GongJianShou = std::to_string(60 + step) + ",9";
            r->DunPai = std::to_string(240 + step) + ",7";
            r->PaoBing = std::to_string(90 + step) + ",30";
            DataManager::cfg_PlayerUpBase_number_list()[step] = r;
        }
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->step(kDt);
    }
    // The half rounds to the nearest frame. Without it a quotient just below a whole number would
    // lose one: 5.99 would become 5 frames instead of 6.
    void stepSeconds(float seconds) { step(int(seconds / kDt + 0.5f)); }

    // A soldier as the army components make one, before its first frame.
    game::People* spawn(const std::string& tag, int type, const Vec3& at, float blood = 100,
                        float attack = 10) {
        // Every tag but "hong" gets the lan template, while the object keeps the tag exactly as
        // passed. The type must be 1 to 4, as it indexes kNames without a check.
        std::string team = tag == "hong" ? "hong" : "lan";
        engine::SceneObject* o = world->instantiate("Peoples/" + team + "/" + kNames[type - 1] + "_" + team);
        o->setPosition(at);
        // The values below are set before the next step, so the component's first frame already
        // sees its type, tag, blood and attack.
        auto* p = o->addComponent<game::People>();
        p->bing_type = type;
        o->setTag(tag);
        p->blood = blood;
        p->attack = attack;
        return p;
    }

    size_t countNamed(const std::string& name) const {
        size_t n = 0;
        for (const auto& o : world->objects())
            if (!o->isDestroyed() && o->name() == name) ++n;
        return n;
    }
};

}  // namespace battle_test
