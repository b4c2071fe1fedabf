#include "game/ui/fire_panel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/audio/audio_source_manager.h"
#include "game/battle/battle_flow.h"
#include "game/battle/battle_stage.h"
#include "game/battle/battle_watch.h"
#include "game/battle/draw_energys.h"
#include "game/battle/scene_manage.h"
#include "game/data/data_manager.h"
#include "game/data/res_path.h"
#include "game/data/text_keys.h"
#include "game/rules/game_model.h"
#include "game/ui/ui_manager.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/progress_bar.h"
#include "uikit/stage.h"
#include "uikit/text_field.h"

namespace game {

namespace {

size_t lanCount() {
    DrawEnergys* drawing = DrawEnergys::Instance();
    engine::SceneObject* parent = drawing ? drawing->LanParent.get() : nullptr;
    return parent ? parent->childCount() : 0;
}

size_t hongCount() {
    SceneManage* enemy = SceneManage::Instance.get();
    engine::SceneObject* parent = enemy ? enemy->HongParent.get() : nullptr;
    return parent ? parent->childCount() : 0;
}

std::string unitButton(int k) {
    return "btn_" + std::to_string(k);
}

}  // namespace

FirePanel::FirePanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager)
    : BasePanel(std::move(packageName), uiPanelTypeype, uiManager) {}

void FirePanel::OnInitPannel() {
    developmentKeys_ = makeDevelopmentKeys();
    c_figth = &needController("c_figth");
    c_select = &needController("c_select");
    bar = need<uikit::ProgressBar>("bar");
    fight_bar = need<uikit::Slider>("fight_bar");
    btn_cx = need<uikit::Button>("btn_cx");
    btn_stargame = need<uikit::Button>("btn_stargame");

    barX_ = bar->x();
    for (int k = 1; k <= 4; ++k)
        if (auto cost = need<uikit::Button>(unitButton(k))->child("txt_power"))
            costColour_[k - 1] = cost->color();

    btn_stargame->onClick([this] { OnStartFight(); });
    need<uikit::Button>("newunit")->onClick([this] { need<uikit::Object>("newunit")->setVisible(false); });
    c_select->onChanged([this] { OnSelect(); }, aliveToken());
    btn_cx->onClick([] {
        if (DrawEnergys* drawing = DrawEnergys::Instance()) drawing->BackLast();
    });

    // What the fight's verdict does here, made once rather than every frame of the fight.
    std::weak_ptr<uikit::Object> self = weak_from_this();
    watchHooks.decided = [](battle::Verdict v) {
        if (AudioSourceManager* a = audio())
            a->OnPlayClip(v == battle::Verdict::Victory ? ResPath::shengli : ResPath::shibai, 100);
    };
    watchHooks.outcome = [self](battle::Verdict) {
        auto me = std::static_pointer_cast<FirePanel>(self.lock());
        if (me && !me->isDisposed()) me->OpenOverPanel();
    };
}

void FirePanel::OnShown() {
    battle::BattleStage* stage = battle::BattleStage::Current();
    fight_bar->setMax(double(hongCount()));
    // The bar reads against this battle's whole budget, whatever the level gives.
    const int power = stage ? stage->model().power() : 0;
    bar->setMax(std::max(power, 1));
    bar->setValue(power);
    btn_stargame->setVisible(false);
    c_figth->setSelectedIndex(kPageDrawing);
    battle::OpenDrawing();
    int level = stage ? stage->model().level() : 0;
    for (int k = 1; k <= 4; ++k) {
        auto button = need<uikit::Button>(unitButton(k));
        need<uikit::Object>(unitButton(k) + "/xz")->setVisible(k == 1);
        const data::BingLockBase& unit = DataManager::BingRecord(k);
        button->setEnabled(level >= unit.UnLock);
        // What a player reads on the button: its power cost, and the level that opens it.
        if (auto cost = button->child("txt_power")) cost->setText(std::to_string(unit.Power));
        if (auto lock = button->child<uikit::TextField>("txt_lock"))
            lock->setTextKey(std::string(data::text::UnitUnlock), {std::to_string(unit.UnLock)});
    }
    if (DrawEnergys* drawing = DrawEnergys::Instance()) shortSeen_ = drawing->shortOfPower;
    refreshCards();
    showNewUnit();
    if (rules::GameModel::Of(world()).showsFirstBattleGuide()) startGuide();
}

void FirePanel::OnHide() {
    endGuide();
}

void FirePanel::endGuide() {
    if (guide_) guide_->dispose();
    guide_.reset();
}

void FirePanel::showNewUnit() {
    const std::optional<int32_t> unit = rules::GameModel::Of(world()).takeNewUnit();
    if (!unit) return;
    const int k = *unit;
    auto card = need<uikit::Object>("newunit");
    for (int u = 1; u <= 4; ++u) need<uikit::Object>("newunit/unit_" + std::to_string(u))->setVisible(u == k);
    need<uikit::TextField>("newunit/txt_unit")->setTextKey(std::string(data::text::UnitNames[k - 1]));
    card->setVisible(true);
    std::weak_ptr<uikit::Object> weak = card;
    uikit::Stage::current().tweens().delayedCall(*card, kNewUnitSeconds, [weak] {
        if (auto c = weak.lock()) c->setVisible(false);
    });
}

void FirePanel::startGuide() {
    uikit::Stage& stage = uikit::Stage::current();
    guide_ = stage.createObject("GuidePanel", "Main");
    guide_->makeFullScreen();
    guide_->addRelation(stage.root(), uikit::RelationType::Size);
    // It only shows: the finger's own touch must reach the ground below.
    guide_->setTouchable(false);
    if (auto window = guide_->child("window")) window->setVisible(false);
    for (const char* part : {"finger", "trail"})
        if (auto node = guide_->child(part)) node->setVisible(true);
    guide_->setSortingOrder(5);
    stage.root().addChild(guide_);
    guideTime_ = 0;
    moveGuide();
}

void FirePanel::moveGuide() {
    auto finger = guide_ ? guide_->child("finger") : nullptr;
    engine::Camera* camera = world().mainCamera();
    if (!finger || !camera) return;
    guideTime_ += world().time().unscaledDeltaTime;
    const float t = std::fmod(guideTime_, kGuideCycleSeconds);
    const float k = std::min(1.0f, t / kGuideStrokeSeconds);
    // Along a line across the player's half, as a finger would draw the first rank.
    const engine::Vec3 from{-4, 0, -3.5f}, to{4, 0, -3.5f};
    const engine::Vec3 at = camera->worldToScreenPoint(engine::Vec3::lerp(from, to, k), world().screen());
    const engine::Vec3 start = camera->worldToScreenPoint(from, world().screen());
    const float scale = uikit::Stage::current().contentScale();
    finger->setAlpha(t < kGuideStrokeSeconds ? 1.0f : std::max(0.0f, 1 - (t - kGuideStrokeSeconds) * 3));
    // The line drawn so far, from where the stroke began to the fingertip.
    if (auto trail = guide_->child("trail")) {
        trail->setPosition(start.x / scale, at.y / scale - trail->height() * 0.5f);
        trail->setSize(std::max(trail->height(), (at.x - start.x) / scale), trail->height());
        trail->setAlpha(finger->alpha());
    }
    // The fingertip sits a quarter in from the icon's left, at its top.
    finger->setPosition(at.x / scale - finger->width() * finger->scale().x * 0.25f, at.y / scale);
}

void FirePanel::refreshCards() {
    battle::BattleStage* stage = battle::BattleStage::Current();
    const int power = stage ? stage->model().power() : 0;
    for (int k = 1; k <= 4; ++k) {
        auto button = need<uikit::Button>(unitButton(k));
        const bool affordable = power >= DataManager::BingRecord(k).Power;
        // A locked card keeps its own look: the padlock says more than the price.
        const bool dim = !affordable && button->enabled();
        // The card fades, its price (in red) and the choice marker do not.
        for (const auto& part : button->children())
            if (part->name() != "txt_power" && part->name() != "xz")
                part->setAlpha(dim ? kDimmedAlpha : 1.0f);
        if (auto cost = button->child("txt_power"))
            cost->setColor(dim ? kShortCostColour : costColour_[k - 1]);
    }
}

void FirePanel::sayShortOfPower() {
    // A finger held on the ground asks every frame: each shake plays out before the next.
    if (shakeWait_ > 0) return;
    shakeWait_ = kShakeSeconds;
    uikit::Stage& stage = uikit::Stage::current();
    stage.tweens().kill(shake_);
    std::weak_ptr<uikit::ProgressBar> weak = bar;
    const float x = barX_;
    shake_ = stage.tweens().to(
        *bar, 0, 1, kShakeSeconds,
        [weak, x](float v) {
            // A few fast swings that die away.
            if (auto b = weak.lock()) b->setX(x + std::sin(v * 10 * 3.14159265f) * 24 * (1 - v));
        },
        [weak, x] {
            if (auto b = weak.lock()) b->setX(x);
        },
        engine::Ease::Linear);
    if (tipWait_ > 0) return;
    // Under the bar it is about and the drawing hint, above the field: in the middle of the screen
    // it would hide the front of the ground the finger is on.
    std::shared_ptr<uikit::Component> tip = OnSendTipBoxUI(data::text::NotEnoughPower);
    const uikit::Object& hint = *need<uikit::Object>("txt_hint");
    const uikit::Rect r = hint.transformRect({0, 0, hint.width(), hint.height()}, &stage.root());
    tip->setY(r.y + r.height + kTipGap);
    tipWait_ = kTipSeconds;
}

void FirePanel::OnSelect() {
    int page = c_select->selectedIndex();
    engine::log::info("当前选择的==" + std::to_string(page));
    if (DrawEnergys* drawing = DrawEnergys::Instance()) drawing->OnSelectPrefab(page);
    for (int k = 1; k <= 4; ++k) need<uikit::Object>(unitButton(k) + "/xz")->setVisible(k == page);
    battle::BattleStage* stage = battle::BattleStage::Current();
    if (stage && page >= 1 && page <= 4 && stage->model().power() < DataManager::BingRecord(page).Power)
        sayShortOfPower();
}

void FirePanel::OnStartFight() {
    battle::BattleStage* stage = battle::BattleStage::Current();
    // Only a battle still being drawn starts: a second tap decides nothing again.
    if (!stage || c_figth->selectedIndex() != kPageDrawing) return;
    battle::StartFight(*stage, [this] {
        if (AudioSourceManager* a = audio()) a->OnPlayClip(ResPath::kaizhan, 80);
        c_figth->setSelectedIndex(kPageFight);
    });
}

void FirePanel::OpenOverPanel() {
    BasePanel* over = _uiManager->UIPanelDict.find(UIPanelType::OverPanel);
    if (!over || over->isShowing()) return;
    ToOtherPanel(UIPanelType::OverPanel, false, true);
}

void FirePanel::OnUpdate() {
    developmentKeys_.update(world().input());

    battle::BattleStage* stage = battle::BattleStage::Current();
    if (!stage) return;
    const rules::GameModel& model = stage->model();
    size_t lan = lanCount();
    // The guide goes once the first soldier stands.
    if (guide_ && lan > 0) endGuide();
    if (guide_) moveGuide();
    tipWait_ -= world().time().deltaTime;
    shakeWait_ -= world().time().deltaTime;
    if (c_figth->selectedIndex() == kPageDrawing) {
        refreshCards();
        DrawEnergys* drawing = DrawEnergys::Instance();
        if (drawing && drawing->shortOfPower != shortSeen_) {
            shortSeen_ = drawing->shortOfPower;
            sayShortOfPower();
        }
    }
    const bool fighting = model.phase() == rules::Phase::Fighting;
    if (!fighting && lan > 0) {
        btn_stargame->setVisible(true);
        bar->setValue(model.power());
    }
    if (c_figth->selectedIndex() != kPageFight || !fighting) return;
    size_t hong = hongCount();
    fight_bar->setValue(double(hong));
    battle::WatchFight(*stage, lan, hong, watchHooks);
}

}  // namespace game
