#include "game/ui/over_panel.h"

#include "engine/world.h"
#include "game/ads/ads_events.h"
#include "game/battle/draw_energys.h"
#include "game/data/data_events.h"
#include "game/data/data_manager.h"
#include "game/data/level_range.h"
#include "game/shell/game_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_seams.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/text_field.h"

namespace game {

OverPanel::OverPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager)
    : BasePanel(std::move(packageName), uiPanelTypeype, uiManager) {}

void OverPanel::OnInitPannel() {
    c_state = &needController("c_state");
    gold_txt = need<uikit::TextField>("gold_txt");
    btn_ads = need<uikit::Button>("btn_ads");
    btn_get = need<uikit::Button>("btn_get");
    btn_ads->onClick([] { ui_seams::GameShowReward(AdsEvents::GameOver_get_Gold_ads); });
    btn_get->onClick([this] { OnAddGold(1); });
    world().bus().addListener(AdsEvents::GameOver_get_Gold_ads, aliveToken(), [this] { OnFinishGold(); });
}

void OverPanel::OnShown() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->isFireGame = false;
    OnScaleShow();
    if (gm->Over_State == 1) {
        c_state->setSelectedIndex(kPageVictory);
        add_gold = DataManager::LevelRecord(gm->game_Level).GoldSucc;
    } else if (gm->Over_State == 2) {
        c_state->setSelectedIndex(kPageDefeat);
        add_gold = DataManager::LevelRecord(gm->game_Level).GoldFail;
    }
    gold_txt->setText(std::to_string(add_gold));
    need<uikit::Button>("btn_totalgold")->setTitle(std::to_string(DataManager::OnChangeGold(0)));
    for (int i = -1; i <= 1; ++i)
        need<uikit::Object>("txt_" + std::to_string(i + 2))->setText(std::to_string(gm->game_Level + i));
    OnTips();
    OnAddGameOver();
}

void OverPanel::OnTips() {
    engine::Preferences& prefs = world().prefs();
    auto n = int32_t(DataManager::cfg_GameTips_list().size());
    if (!prefs.hasKey(kTipIndexKey)) prefs.setInt(kTipIndexKey, 0);
    int32_t next = prefs.getInt(kTipIndexKey, 0) + 1;
    // A cursor beyond the table (a shorter table than last run's, or a damaged value) starts over.
    if (next > n || next < 1) next = 1;
    prefs.setInt(kTipIndexKey, next);
    need<uikit::TextField>("txt_des")->setText("小提示：" + DataManager::TipRecord(next).Des);
}

void OverPanel::OnAddGameOver() {
    engine::Preferences& prefs = world().prefs();
    prefs.setInt(DataEvents::Data_GameOver_Number, prefs.getInt(DataEvents::Data_GameOver_Number, 0) + 1);
}

void OverPanel::OnFinishGold() {
    OnAddGold(2);
}

void OverPanel::OnAddGold(int _number) {
    if (paid_) return;
    paid_ = true;
    DataManager::OnChangeGold(_number * add_gold);
    OnBack();
}

void OverPanel::OnOverState() {
    GameManager* gm = GameManager::Instance();
    if (!gm || c_state->selectedIndex() != kPageVictory) return;
    // Past the level table the last row plays again; the count itself stops at the range's end.
    gm->game_Level = data::ClampLevel(int64_t(gm->game_Level) + 1);
    world().prefs().setInt(DataEvents::Data_Game_Level, gm->game_Level);
}

void OverPanel::OnBack() {
    // The rebuild below disposes this panel: held until the return is done.
    auto keep = shared_from_this();
    std::weak_ptr<const void> token = aliveToken();
    engine::World& w = world();
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    OnOverState();
    _uiManager->MainUIManager();
    if (DrawEnergys* drawing = DrawEnergys::Instance()) drawing->OnCleanList();
    gm->OnCreateScene();
    if (w.bus().hasEvent(AdsEvents::GameOver_get_Gold_ads))
        w.bus().removeListener(AdsEvents::GameOver_get_Gold_ads, token);
    if (w.prefs().getInt(DataEvents::Data_GameOver_Number, 0) > 2 || gm->game_ads_time >= 120)
        ui_seams::ShowFullscreenVideo();
    ui_seams::ChangeBGM(0, 100);
    ui_seams::ReadAudioState();
    ui_seams::DeleteClip();
}

}  // namespace game
