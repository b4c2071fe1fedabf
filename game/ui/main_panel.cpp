/*
 * Runs the home screen: it shows level, gold and army attributes from the game model and turns
 * taps, finished videos and development keys into calls on that model. OnInitPannel finds the
 * widgets and binds the handlers, OnShown fills them in, and OnUpdate works out the state of the
 * upgrade block again each frame. total_gold and upNeedGold are copies for display; the model
 * decides whether a purchase goes through. When the model announces changed progress, showProgress
 * redraws the texts. Starting a battle swaps the home panels for the battle ones before the fight
 * begins.
 */
#include "game/ui/main_panel.h"

#include <cmath>

#include "engine/log.h"
#include "engine/particles.h"
#include "engine/world.h"
#include "game/ads/ads_events.h"
#include "game/audio/audio_source_manager.h"
#include "game/battle/battle_flow.h"
#include "game/battle/battle_stage.h"
#include "game/data/data_manager.h"
#include "game/data/res_path.h"
#include "game/data/text_keys.h"
#include "game/rules/game_model.h"
#include "game/rules/model_events.h"
#include "game/ui/ui_manager.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/graph.h"
#include "uikit/text_field.h"

namespace game {

namespace {

// The current world's home panel, weakly: a disposed panel set reads as none.
struct MainPanelSlot {
    std::weak_ptr<uikit::Object> panel;
};

}  // namespace

MainPanel::MainPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager)
    : BasePanel(std::move(packageName), uiPanelTypeype, uiManager) {}

// No world, no slot, an expired panel and a disposed one all give null, so callers need a single
// check. The static_cast holds because OnInitPannel stores a MainPanel in the slot.
MainPanel* MainPanel::Instace() {
    engine::World* w = engine::World::current();
    MainPanelSlot* slot = w ? w->findService<MainPanelSlot>() : nullptr;
    if (!slot) return nullptr;
    auto p = slot->panel.lock();
    if (!p || p->isDisposed()) return nullptr;
    return static_cast<MainPanel*>(p.get());
}

void MainPanel::OnInitPannel() {
    // Registered here rather than in the constructor: weak_from_this needs the finished object.
    world().service<MainPanelSlot>().panel = weak_from_this();
    // The key actions capture this; the table is a member, so it goes with the panel.
    developmentKeys_ = makeDevelopmentKeys();

    btn_stargame = need<uikit::Button>("btn_stargame");
    btn_power = need<uikit::Button>("btn_power");
    btn_energy = need<uikit::Button>("btn_energy");
    btn_gold = need<uikit::Button>("btn_totalgold");
    txt_Level = need<uikit::TextField>("txt_Level");
    btn_power->setSoundVolumeScale(0);
    btn_energy->setSoundVolumeScale(0);

    need<uikit::Button>("btn_set")->onClick([this] { ToOtherPanel(UIPanelType::SetPanel, false, true); });
    btn_gold->onClick([this] { ToOtherPanel(UIPanelType::AddGoldPanel, false, true); });
    need<uikit::Button>("btn_replays")->onClick([this] {
        ToOtherPanel(UIPanelType::ReplaysPanel, false, true);
    });
    btn_stargame->onClick([this] { OnStartGame(); });
    // Kept: the upgrade block is refreshed every frame.
    btn_up = need<uikit::Button>("btn_power/btn_up");
    btn_free = need<uikit::Button>("btn_power/btn_free");
    btn_up->setClick([this] { OnGoldUp(); });
    // The tap only asks for the video. The upgrade is granted in OnFinishShuXing once the message
    // of the same name arrives.
    btn_free->setClick([] {
        engine::log::info("升级=====广告升级");
        showReward(AdsEvents::ShuXing_Up_ads);
    });
    need<uikit::Button>("btn_energy/btn_up")->onClick([] { showReward(AdsEvents::Add_Power_ads); });

    engine::MessageBus& bus = world().bus();
    bus.addListener(AdsEvents::ShuXing_Up_ads, aliveToken(), [this] { OnFinishShuXing(); });
    bus.addListener(AdsEvents::Add_Power_ads, aliveToken(), [this] { OnFinishAddPower(); });
    // Whoever changed the progress (a debug key, a reward paid after its panel closed), the home
    // screen shows it.
    bus.addListener(rules::ModelEvents::Progress_Changed, aliveToken(), [this] { showProgress(); });
}

// Const, yet it hands out the mutable model: that belongs to the world, not to the panel's own
// state.
rules::GameModel& MainPanel::model() const {
    return rules::GameModel::Of(world());
}

void MainPanel::showProgress() {
    // OnHide leaves the progress listener in place, so the message can reach a hidden panel. Gold
    // and attributes are read afresh in OnShown.
    if (!isShowing()) return;
    if (txt_Level)
        txt_Level->setTextKey(std::string(data::text::HomeLevel), {std::to_string(model().level())});
    total_gold = model().gold();
    if (btn_gold) btn_gold->setTitle(std::to_string(total_gold));
    showAttributes();
}

void MainPanel::OnShown() {
    // Seconds during which a player short of gold still sees the offer page; OnPlayerUp counts
    // them down.
    show_huiTime = 2.0f;
    OnGetGameLevel();
    OnChangeGold(0);
    OnGetShuXing();
}

void MainPanel::OnUpdate() {
    OnPlayerUp();
    // Read after the upgrade block is refreshed, so gold added by a key changes the block on the
    // next update.
    developmentKeys_.update(world().input());
}

void MainPanel::OnHide() {
    engine::MessageBus& bus = world().bus();
    if (bus.hasEvent(AdsEvents::Add_Power_ads)) bus.removeListener(AdsEvents::Add_Power_ads, aliveToken());
    if (bus.hasEvent(AdsEvents::ShuXing_Up_ads)) bus.removeListener(AdsEvents::ShuXing_Up_ads, aliveToken());
}

void MainPanel::OnChangeGold(int32_t addgold) {
    // The model returns the new total, which keeps the copy in step with it even when 0 is added.
    total_gold = model().addGold(addgold);
    if (btn_gold) btn_gold->setTitle(std::to_string(total_gold));
}

// Unlike showProgress, this also resets the power budget, so a mere change of progress leaves the
// budget alone. Without a battlefield neither the label nor the budget is touched.
void MainPanel::OnGetGameLevel() {
    battle::BattleStage* stage = battle::BattleStage::Current();
    if (!stage) return;
    if (txt_Level)
        txt_Level->setTextKey(std::string(data::text::HomeLevel), {std::to_string(model().level())});
    battle::ResetPower(*stage);
}

bool MainPanel::upgradesMaxed() const {
    return model().upgradesMaxed();
}

// Derives the whole upgrade block from the model and total_gold, so it can be called at any time,
// as after a purchase. Before OnInitPannel has found the buttons it does nothing.
void MainPanel::OnPlayerUp() {
    if (!btn_power || !btn_up || !btn_free) return;
    if (!c_state) c_state = btn_power->controller("c_state");
    if (!c_state) throw engine::ContentError("ui://MainPanel/Main: btn_power has no controller \"c_state\"");

    // Past the table's last step nothing is on sale: no price, both upgrades off.
    if (upgradesMaxed()) {
        // Clears the old price too, since the log lines print this field.
        upNeedGold = 0;
        btn_up->setTitle("");
        c_state->setSelectedIndex(kPageMax);
        btn_up->setEnabled(false);
        btn_free->setEnabled(false);
        return;
    }
    // Needed because the maximum state switches the button off, and this branch must be able to
    // bring it back.
    btn_free->setEnabled(true);
    upNeedGold = model().upgradePrice();
    btn_up->setTitle(std::to_string(upNeedGold));
    show_huiTime -= world().time().deltaTime;
    // Short of gold the button looks disabled but still answers a tap with the reason.
    const bool shortOfGold = total_gold < upNeedGold;
    // Gold equal to the price is enough: with 150 gold and a price of 150 the button is not
    // grayed, with 149 it is.
    btn_up->setGrayed(shortOfGold);
    btn_up->setEnabled(true);
    if (shortOfGold) {
        // With 100 gold and a price of 150, a freshly opened panel shows the offer page for about
        // two seconds, then the short page.
        c_state->setSelectedIndex(show_huiTime > 0 ? kPageOffer : kPageShort);
    } else {
        // Once the upgrade was affordable the delay is used up: if a purchase leaves too little
        // gold for the next step, the short page comes at once.
        show_huiTime = 0;
        c_state->setSelectedIndex(kPageOffer);
    }
}

void MainPanel::OnGoldUp() {
    need<uikit::Button>("btn_power/btn_up")->setSoundVolumeScale(0);
    engine::log::info("升级=====金币升级 ==" + std::to_string(upNeedGold) + "   " +
                      std::to_string(total_gold));
    // The model checks table and gold itself, so the displayed copies, possibly a frame old,
    // cannot decide a purchase. A maxed table needs no message here, as OnPlayerUp shows that
    // state.
    switch (model().buyGoldUpgrade()) {
        case rules::UpgradeResult::Maxed:
            return;
        case rules::UpgradeResult::ShortOfGold:
            OnSendTipBoxUI(data::text::NotEnoughGold);
            return;
        case rules::UpgradeResult::Bought:
            break;
    }
    // The gold title follows the model's announcement.
    OnPlayerUp();
    AddEffect();
}

// A refused upgrade plays no effect. After a granted one AddEffect also redraws the attributes,
// and the price follows with the next update.
void MainPanel::OnFinishShuXing() {
    if (model().takeVideoUpgrade()) AddEffect();
}

void MainPanel::OnFinishAddPower() {
    engine::log::info("免费加能量=====");
    model().grantPower();
    // One grant uses the button up; this class does not enable it again.
    if (btn_energy) btn_energy->setEnabled(false);
}

// Nothing happens when the model refuses the step. Otherwise gold, price and attributes are
// redrawn here, without waiting for an announcement.
void MainPanel::OnUpLevelTest() {
    if (!model().freeGoldUpgrade()) return;
    OnChangeGold(0);
    OnPlayerUp();
    AddEffect();
}

// The first upgrade creates the effect and hands it to the graph holder; later ones replay the
// particles of that same object. If the reference has become empty, the effect is built again. It
// also refreshes the attribute texts, so callers must change the model first.
void MainPanel::AddEffect() {
    if (AudioSourceManager* a = audio()) a->OnPlayClip(ResPath::shengji, 100);
    engine::SceneObject* effect = go_effect.get();
    if (!effect) {
        auto holder = need<uikit::Graph>("btn_power/effect");
        effect = world().instantiate("Effects/shengji");
        effect->setLocalPosition({0, 0, 100});
        effect->setLocalScale({500, 500, 500});
        effect->setLocalEulerAngles({-90, 0, 0});
        holder->setNativeObject(effect);
        go_effect = effect;
    } else if (auto* particles = effect->getComponent<engine::ParticleSystem>()) {
        particles->play();
    }
    OnGetShuXing();
}

void MainPanel::OnGetShuXing() {
    engine::log::info("_upNumber============" + std::to_string(model().saved().totalUpgrades()));
    showAttributes();
}

// Shows the current values beside what the next step adds. With no next step the current values
// stand in for it, so each difference is 0 and the gain texts are empty.
void MainPanel::showAttributes() {
    rules::Attributes shown = model().attributes();
    need<uikit::TextField>("btn_power/txt_gongji")->setText(std::to_string(shown.attack));
    need<uikit::TextField>("btn_power/txt_fangyu")->setText(std::to_string(shown.defence));
    need<uikit::TextField>("btn_power/txt_shengming")->setText(std::to_string(shown.health));
    // What the next upgrade, bought or watched, adds; nothing past the table's last step.
    const rules::Attributes next = model().nextUpgradeAttributes().value_or(shown);
    // From attack 10 to 12 the text is "+2"; a difference of 0 or less gives an empty text.
    auto gain = [](int32_t d) { return d > 0 ? "+" + std::to_string(d) : std::string(); };
    need<uikit::TextField>("btn_power/txt_gongji_up")->setText(gain(next.attack - shown.attack));
    need<uikit::TextField>("btn_power/txt_fangyu_up")->setText(gain(next.defence - shown.defence));
    need<uikit::TextField>("btn_power/txt_shengming_up")->setText(gain(next.health - shown.health));
    need<uikit::TextField>("btn_power/txt_upcount")
        ->setTextKey(std::string(data::text::ArmyLevel), {std::to_string(model().saved().totalUpgrades())});
}

void MainPanel::OnStartGame() {
    // The home panels go with the switch, this one included: held until the call ends.
    auto keep = shared_from_this();
    engine::log::info("开始游戏");
    if (AudioSourceManager* a = audio()) a->OnPlayClip(ResPath::kaishi, 100);
    battle::BattleStage* stage = battle::BattleStage::Current();
    // Checked before the panels are switched: without a battlefield the home screen stays up.
    if (!stage) return;
    _uiManager->GameUIManager();
    // No outcome yet, and the camera to the fight view.
    battle::BeginBattle(*stage);
}

}  // namespace game
