#pragma once
// The real game on the repository's assets, headless, run from launch to the home screen; the
// panels are driven through their buttons and the message bus as a player and the adverts would.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/battle/draw_energys.h"
#include "game/battle/scene_manage.h"
#include "game/data/data_events.h"
#include "game/data/saved_state.h"
#include "game/register.h"
#include "game/shell/game_manager.h"
#include "game/ui/base_panel.h"
#include "game/ui/tip_box_ui.h"
#include "game/ui/ui_manager.h"
#include "support/temp_dir.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/stage.h"

namespace ui_test {

using game::DataEvents;
using game::GameManager;
using game::UIPanelType;

class GameUI : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;
    std::unique_ptr<engine::World> world;

    void SetUp() override {
        engine::log::setQuiet(true);
        engine::log::clear();
    }
    void TearDown() override { world.reset(); }

    // Saved values the run starts with (a returning player), before launch.
    std::function<void(engine::Preferences&)> savedState;
    // The assets the game runs on (a mutated copy, for content faults).
    std::filesystem::path assets = testing_support::repoAssets();

    // Launch to the home screen: the manager is built and the first battlefield stands.
    void launch(uint64_t seed = 7) {
        world = std::make_unique<engine::World>(engine::WorldConfig{assets, "", seed});
        // The game's own texts are the Chinese entries: the panels are read in Chinese whatever
        // the machine's language.
        game::data::SavedState(world->prefs()).setLanguage("zh");
        if (savedState) savedState(world->prefs());
        game::install(*world);
        world->loadScene(game::kFirstScene);
        run(2.2f);
        ASSERT_NE(GameManager::Instance(), nullptr) << lastError();
        ASSERT_NE(ui(), nullptr) << lastError();
    }
    void run(float seconds) {
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) world->step(kDt);
    }
    void frame() { world->step(kDt); }

    GameManager& gm() { return *GameManager::Instance(); }
    game::UIManager* ui() {
        GameManager* m = GameManager::Instance();
        return m ? m->currentUiManager.get() : nullptr;
    }
    uikit::Stage& stage() { return world->service<uikit::Stage>(); }
    game::BasePanel* panel(UIPanelType type) { return ui()->UIPanelDict.find(type); }
    size_t masks() { return ui()->PanelMasks.size(); }
    int prefs(const std::string& key) { return world->prefs().getInt(key, -1); }

    // A node of a panel's content by path ("btn_power/btn_up").
    template <class T = uikit::Object>
    std::shared_ptr<T> node(UIPanelType type, const std::string& path) {
        game::BasePanel* p = panel(type);
        if (!p || !p->contentPane()) return nullptr;
        return p->contentPane()->childByPath<T>(path);
    }
    std::shared_ptr<uikit::Button> button(UIPanelType type, const std::string& path) {
        return node<uikit::Button>(type, path);
    }
    std::string textOf(UIPanelType type, const std::string& path) {
        auto n = node(type, path);
        return n ? n->text() : "<missing " + path + ">";
    }
    int page(UIPanelType type, const std::string& controller, const std::string& owner = "") {
        game::BasePanel* p = panel(type);
        uikit::Component* c = p->contentPane().get();
        if (!owner.empty()) c = p->contentPane()->childByPath<uikit::Component>(owner).get();
        return c && c->controller(controller) ? c->controller(controller)->selectedIndex() : -1;
    }
    // A player's click: only a shown, enabled button takes it.
    void click(UIPanelType type, const std::string& path) {
        auto b = button(type, path);
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->shown()) << path << " is not shown";
        ASSERT_TRUE(b->enabled()) << path << " is disabled";
        b->performClick();
        frame();
    }
    // What the advertising manager does once a video's reward is granted.
    void reward(const std::string& event) {
        world->bus().broadcast(event);
        frame();
    }
    size_t lan() {
        game::DrawEnergys* d = game::DrawEnergys::Instance();
        return d && d->LanParent ? d->LanParent->childCount() : 0;
    }
    size_t hong() {
        game::SceneManage* s = game::SceneManage::Instance.get();
        return s && s->HongParent ? s->HongParent->childCount() : 0;
    }
    // From home into the drawing phase of a battle.
    void startBattle() {
        click(UIPanelType::MainPanel, "btn_stargame");
        ASSERT_TRUE(ui()->IsGameUIManager);
    }
    // One blue soldier of type 1 on the player's half.
    void drawSoldier(float x = 0, float z = -5) {
        game::DrawEnergys* d = game::DrawEnergys::Instance();
        ASSERT_NE(d, nullptr);
        d->OnCreatePeople({x, 0, z});
        frame();
    }
    // Takes the red army off the field (as if the player's army had won).
    void clearRedArmy() {
        game::SceneManage* s = game::SceneManage::Instance.get();
        ASSERT_NE(s, nullptr);
        std::vector<engine::SceneObject*> red = s->HongParent->children();
        for (engine::SceneObject* child : red) world->destroy(child);
        frame();
    }
    // The texts of the tip boxes on screen, oldest first.
    std::vector<std::string> tipTexts() {
        std::vector<std::string> out;
        for (const uikit::Object* o : stage().root().drawOrder())
            if (auto* tip = dynamic_cast<const game::TipBoxUI*>(o); tip && !tip->isDisposed())
                out.push_back(tip->child("title")->text());
        return out;
    }
    std::string lastError() {
        for (const auto& line : engine::log::tail(50))
            if (line.find("error") != std::string::npos) return line;
        return {};
    }
};

}  // namespace ui_test
