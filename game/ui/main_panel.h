#pragma once
// The home screen between battles: level, gold and the army's attributes; upgrades for gold or a
// video, extra power for a video, the settings, gold bonus and recent battles overlays, and the battle
// start.

#include <cstdint>
#include <memory>

#include "engine/development_keys.h"
#include "engine/ref.h"
#include "game/ui/base_panel.h"

namespace uikit {
class Button;
class Controller;
class TextField;
}  // namespace uikit

namespace game {

namespace rules {
class GameModel;
}

class MainPanel : public BasePanel {
public:
    MainPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager);

    // The home panel built last in the current world; null once the home panels are gone.
    static MainPanel* Instace();

    std::shared_ptr<uikit::Button> btn_stargame;
    std::shared_ptr<uikit::Button> btn_power;
    std::shared_ptr<uikit::Button> btn_up, btn_free;  // of btn_power
    std::shared_ptr<uikit::Button> btn_energy;
    std::shared_ptr<uikit::Button> btn_gold;
    std::shared_ptr<uikit::TextField> txt_Level;
    int32_t total_gold = 0;
    int32_t upNeedGold = 0;
    float show_huiTime = 0;
    engine::ObjectRef go_effect;

    void OnInitPannel() override;
    void OnShown() override;
    void OnUpdate() override;
    void OnHide() override;

    // Adds to the saved gold (0 refreshes) and shows the new total.
    void OnChangeGold(int32_t addgold);
    // "L n" and the level's power budget for the next battle.
    void OnGetGameLevel();
    // A gold upgrade without payment (a hidden test button).
    void OnUpLevelTest();

    // True once the upgrade table holds no next step: the block shows its maximum state.
    bool upgradesMaxed() const;

    // Pages of "c_state": the gold upgrade on offer, short of gold, nothing left to buy.
    static constexpr int kPageOffer = 0, kPageShort = 1, kPageMax = 2;

private:
    void OnPlayerUp();
    void OnGetShuXing();
    void AddEffect();
    void OnFinishShuXing();
    void OnFinishAddPower();
    void OnGoldUp();
    void OnStartGame();
    // The three attributes of the current upgrade step.
    void showAttributes();
    // Level, gold and attributes as the model has them now.
    void showProgress();
    rules::GameModel& model() const;
    // The gold keys (in panel_debug_keys.cpp, with the battle panel's).
    engine::DevelopmentKeys makeDevelopmentKeys();

    uikit::Controller* c_state = nullptr;  // btn_power's, found on first use
    engine::DevelopmentKeys developmentKeys_;
};

}  // namespace game
