#pragma once
// The gold bonus overlay of the home panels: the price of the next gold upgrade for a video, then
// a 31-second cool-down that runs on the game manager, also while the panel is closed.

#include <cstdint>
#include <memory>

#include "game/ui/base_panel.h"

namespace uikit {
class Button;
class TextField;
}  // namespace uikit

namespace game {

class AddGoldPanel : public BasePanel {
public:
    AddGoldPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager);

    int32_t gold_number = 0;

    void OnInitPannel() override;
    void OnShown() override;
    bool OnBackKey() override { return backToHome(); }
    void OnUpdate() override;
    void OnHide() override;

private:
    void OnFinish();

    std::shared_ptr<uikit::Button> btn_ads;
    std::shared_ptr<uikit::TextField> txt_gold;
};

}  // namespace game
