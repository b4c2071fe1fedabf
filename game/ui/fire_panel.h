#pragma once
// The screen of one battle: the drawing phase (unit choice, power bar, undo, fight button) and the
// fight phase (enemies left), watched every frame until one army is gone; then the result panel.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/color.h"
#include "engine/development_keys.h"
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
    void OnHide() override;

    static constexpr float kNewUnitSeconds = 3.0f;
    // The first battle's finger guide: one stroke, then a pause (seconds).
    static constexpr float kGuideStrokeSeconds = 1.4f, kGuideCycleSeconds = 2.0f;

    // Pages of "c_figth".
    static constexpr int kPageDrawing = 0, kPageFight = 1;

    // The fight button: the fight's cue, the fight page, and the fight runs.
    void OnStartFight();
    // What this panel does with the fight's verdict (its jingle, then the result panel).
    const battle::WatchHooks& fightHooks() const { return watchHooks; }

private:
    void OnSelect();
    // Opens the result panel over this one, unless it is already open (one mask per result).
    void OpenOverPanel();
    // While drawing: a card the budget cannot pay for is dimmed, its cost in red.
    void refreshCards();
    // The budget could not pay: the power bar shakes and a tip says why (at most once a tip's time).
    void sayShortOfPower();
    // The level opens a unit the player has not been shown: its card, once.
    void showNewUnit();
    // The finger that draws a line on the player's half, on a fresh install's first battle.
    void startGuide();
    void moveGuide();
    void endGuide();
    // The result key (in panel_debug_keys.cpp, with the home panel's).
    engine::DevelopmentKeys makeDevelopmentKeys();

    uikit::Controller* c_figth = nullptr;
    uikit::Controller* c_select = nullptr;
    std::shared_ptr<uikit::Button> btn_stargame;
    std::shared_ptr<uikit::ProgressBar> bar;
    std::shared_ptr<uikit::Slider> fight_bar;
    std::shared_ptr<uikit::Button> btn_cx;
    battle::WatchHooks watchHooks;
    std::array<engine::Color, 4> costColour_{};  // each card's cost as the package colours it
    float barX_ = 0;                             // where the bar rests between shakes
    uint64_t shake_ = 0;
    int shortSeen_ = 0;    // the drawing's refused placements already answered
    float tipWait_ = 0;    // seconds until another tip may say it
    float shakeWait_ = 0;  // and until the bar may shake again
    std::shared_ptr<uikit::Component> guide_;
    float guideTime_ = 0;
    engine::DevelopmentKeys developmentKeys_;

public:
    // How the card of a unit the budget cannot pay for looks.
    static constexpr float kDimmedAlpha = 0.5f;
    static inline const engine::Color kShortCostColour{1.0f, 0.27f, 0.27f, 1.0f};
    static constexpr float kTipSeconds = 1.5f, kShakeSeconds = 0.45f;
    static constexpr float kTipGap = 8;  // design units between the drawing hint and the power tip
};

}  // namespace game
