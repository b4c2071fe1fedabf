#pragma once
// The settings overlay of the home panels: the sound and fight camera switches and back. Four test
// buttons (level up and down, next battlefield, free upgrade) are wired but hidden at every opening.

#include <memory>

#include "game/ui/base_panel.h"

namespace uikit {
class Button;
}

namespace game {

class SetPanel : public BasePanel {
public:
    SetPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager);

    std::shared_ptr<uikit::Button> btn_audio;    // selected: sound off
    std::shared_ptr<uikit::Button> btn_vitate;   // no vibration switch is offered
    std::shared_ptr<uikit::Button> btn_framing;  // selected: the fight camera keeps the wide view

    void OnInitPannel() override;
    void OnShown() override;
    bool OnBackKey() override { return backToHome(); }

private:
    void OnChengAudioVitate();
    void OnAudioChanged();
    void changeLevel(int delta);
};

}  // namespace game
