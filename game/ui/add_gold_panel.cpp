/*
 * Offers a gold bonus in return for an advert. The button hands an event name to showReward, and
 * the payout happens only when that event arrives on the world's bus, in OnFinish, which then
 * returns to the main panel. The listener is added in OnShown and removed in OnHide, while
 * OnUpdate keeps the button in step with the model's cool-down.
 */
#include "game/ui/add_gold_panel.h"

#include <cmath>

#include "engine/world.h"
#include "game/ads/ads_events.h"
#include "game/rules/game_model.h"
#include "game/ui/panel_host.h"
#include "uikit/button.h"
#include "uikit/text_field.h"

namespace game {

AddGoldPanel::AddGoldPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager)
    : BasePanel(std::move(packageName), uiPanelTypeype, uiManager) {}

void AddGoldPanel::OnInitPannel() {
    need<uikit::Button>("btn_back")->onClick([this] { ToOtherPanel(UIPanelType::MainPanel, true, false); });
    btn_ads = need<uikit::Button>("btn_ads");
    txt_gold = need<uikit::TextField>("txt_gold");
    btn_ads->onClick([] { showReward(AdsEvents::Add_Gold_ads); });
}

void AddGoldPanel::OnShown() {
    world().bus().addListener(AdsEvents::Add_Gold_ads, aliveToken(), [this] { OnFinish(); });
    // This amount is just for the label: OnFinish passes none and leaves the payout to the model.
    gold_number = rules::GameModel::Of(world()).goldBonus();
    txt_gold->setText(std::to_string(gold_number));
    OnScaleShow();
}

void AddGoldPanel::OnUpdate() {
    if (!ui::PanelHost::Current()) return;
    const rules::GameModel& model = rules::GameModel::Of(world());
    std::shared_ptr<uikit::Object> free = btn_ads->child("free");
    if (!model.goldBonusOffered()) {
        // The fraction is cut, not rounded: 12.9 shows as 12.
        btn_ads->setTitle(std::to_string(int(std::trunc(model.goldBonusCoolDown()))));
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
    // The same token that OnShown registered picks out this panel's listener.
    if (bus.hasEvent(AdsEvents::Add_Gold_ads)) bus.removeListener(AdsEvents::Add_Gold_ads, aliveToken());
}

void AddGoldPanel::OnFinish() {
    if (!ui::PanelHost::Current()) return;
    // The home panel shows the new total from the model's announcement.
    rules::GameModel::Of(world()).payGoldBonus();
    ToOtherPanel(UIPanelType::MainPanel, true, false);
}

}  // namespace game
