#pragma once
// The result of a battle: victory or defeat, the reward (once, or twice for a video), the level
// strip and a tip; paying returns home with a new battlefield.

#include <cstdint>
#include <memory>

#include "game/ui/base_panel.h"

namespace uikit {
class Button;
class Controller;
class TextField;
}  // namespace uikit

namespace game {

class OverPanel : public BasePanel {
public:
    OverPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager);

    void OnInitPannel() override;
    void OnShown() override;

    // Pays `_number` times the reward, then returns home.
    void OnAddGold(int _number);

    static inline const std::string kTipIndexKey = "Game_tip_index";
    // Pages of "c_state".
    static constexpr int kPageDefeat = 0, kPageVictory = 1;

private:
    void OnFinishGold();
    void OnTips();
    void OnAddGameOver();
    void OnOverState();
    void OnBack();

    uikit::Controller* c_state = nullptr;
    std::shared_ptr<uikit::TextField> gold_txt;
    int32_t add_gold = 0;
    std::shared_ptr<uikit::Button> btn_ads;
    std::shared_ptr<uikit::Button> btn_get;
    bool paid_ = false;  // a reward is paid once, whichever way it comes
};

}  // namespace game
