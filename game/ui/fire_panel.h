#pragma once
// The screen of one battle: the drawing phase (unit choice, power bar, undo, fight button) and the
// fight phase (enemies left), watched every frame until one army is gone; then the result panel.

#include <memory>

#include "game/battle/battle_watch.h"
#include "game/ui/base_panel.h"

namespace uikit {
class Button;
class Controller;
class ProgressBar;
class Slider;
}  // namespace uikit

namespace game {

class FirePanel : public BasePanel {
public:
    FirePanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager);

    void OnInitPannel() override;
    void OnShown() override;
    void OnUpdate() override;

    // Pages of "c_figth".
    static constexpr int kPageDrawing = 0, kPageFight = 1;

private:
    void OnSelect();
    void OnStartFight();
    // Opens the result panel over this one, unless it is already open (one mask per result).
    void OpenOverPanel();

    uikit::Controller* c_figth = nullptr;
    uikit::Controller* c_select = nullptr;
    std::shared_ptr<uikit::Button> btn_stargame;
    std::shared_ptr<uikit::ProgressBar> bar;
    std::shared_ptr<uikit::Slider> fight_bar;
    std::shared_ptr<uikit::Button> btn_cx;
    battle::WatchHooks watchHooks;
};

}  // namespace game
