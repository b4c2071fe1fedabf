#include "game/ui/add_gold_panel.h"

#include <cmath>

#include "engine/world.h"
#include "game/ads/ads_events.h"
#include "game/data/data_events.h"
#include "game/data/data_manager.h"
#include "game/shell/game_manager.h"
#include "game/ui/main_panel.h"
#include "game/ui/ui_seams.h"
#include "uikit/button.h"
#include "uikit/text_field.h"

namespace game {

AddGoldPanel::AddGoldPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager)
    : BasePanel(std::move(packageName), uiPanelTypeype, uiManager) {}

void AddGoldPanel::OnInitPannel() {
    need<uikit::Button>("btn_back")->onClick([this] { ToOtherPanel(UIPanelType::MainPanel, true, false); });
    btn_ads = need<uikit::Button>("btn_ads");
    txt_gold = need<uikit::TextField>("txt_gold");
    btn_ads->onClick([] { ui_seams::GameShowReward(AdsEvents::Add_Gold_ads); });
}

void AddGoldPanel::OnShown() {
    world().bus().addListener(AdsEvents::Add_Gold_ads, aliveToken(), [this] { OnFinish(); });
    int32_t g = world().prefs().getInt(DataEvents::Data_UpGrade_Gold_Number, 0);
    // Past the last upgrade the bonus stays at the last price (the table's last row).
    gold_number = DataManager::UpgradeByGold(g + 1).Gold;
    txt_gold->setText(std::to_string(gold_number));
    OnScaleShow();
}

void AddGoldPanel::OnUpdate() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    std::shared_ptr<uikit::Object> free = btn_ads->child("free");
    if (gm->game_ads_gold > 0) {
        btn_ads->setTitle(std::to_string(int(std::trunc(gm->game_ads_gold))));
        btn_ads->setEnabled(false);
        if (free) free->setVisible(false);
    } else {
        btn_ads->setTitle("");
        btn_ads->setEnabled(true);
        if (free) free->setVisible(true);
    }
}

void AddGoldPanel::OnHide() {
    engine::MessageBus& bus = world().bus();
    if (bus.hasEvent(AdsEvents::Add_Gold_ads)) bus.removeListener(AdsEvents::Add_Gold_ads, aliveToken());
}

void AddGoldPanel::OnFinish() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    gm->game_ads_gold = kCoolDownSeconds;
    if (MainPanel* home = MainPanel::Instace()) home->OnChangeGold(gold_number);
    ToOtherPanel(UIPanelType::MainPanel, true, false);
}

}  // namespace game
