#pragma once
// The settings overlay of the home panels: the sound switch (off silences everything), music,
// effects and vibration on their own, the fight camera's framing, the language, larger text, and
// back. Four test buttons (level up and down, next battlefield, free upgrade) are wired but hidden
// at every opening.

#include <memory>
#include <string>
#include <vector>

#include "game/data/saved_state.h"
#include "game/ui/base_panel.h"

namespace uikit {
class Button;
}

namespace game {

class SetPanel : public BasePanel {
public:
    SetPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager);

    // Every switch shows selected for off, as the sound switch always has.
    std::shared_ptr<uikit::Button> btn_audio;
    std::shared_ptr<uikit::Button> btn_vitate;

    void OnInitPannel() override;
    void OnShown() override;
    bool OnBackKey() override { return backToHome(); }

private:
    void OnChengAudioVitate();
    void OnAudioChanged();
    struct Switch {
        const char* child;
        bool (data::SavedState::*get)() const;
        void (data::SavedState::*set)(bool);
        void (SetPanel::*changed)();  // after each flip by the player
    };
    static const std::vector<Switch>& switches();
    void bindSwitch(const Switch& s);
    void showSwitches();
    void onSoundSwitches();
    void onVibration();
    void onLargeText();
    void onLanguage();
    void changeLevel(int delta);
};

}  // namespace game
