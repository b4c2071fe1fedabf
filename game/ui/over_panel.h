#pragma once
// The result of a battle: victory or defeat, the reward (once, or twice for a video), the level
// strip and a tip; paying returns home with a new battlefield.

#include <cstdint>
#include <memory>

#include "game/data/saved_state.h"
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

class OverPanel : public BasePanel {
public:
    OverPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager);

    void OnInitPannel() override;
    void OnShown() override;

    // Pays `_number` times the reward, then returns home.
    void OnAddGold(int _number);

    static inline const std::string& kTipIndexKey = data::SavedState::kTipIndexKey;
    // Pages of "c_state".
    static constexpr int kPageDefeat = 0, kPageVictory = 1;

private:
    void OnFinishGold();
    void OnTips();
    void OnAddGameOver();
    void OnOverState();
    void OnBack();
    rules::GameModel& model() const;

    uikit::Controller* c_state = nullptr;
    std::shared_ptr<uikit::TextField> gold_txt;
    int32_t add_gold = 0;
    std::shared_ptr<uikit::Button> btn_ads;
    std::shared_ptr<uikit::Button> btn_get;
    bool returned_ = false;  // the return home runs once, whichever button or reward asks
};

}  // namespace game
