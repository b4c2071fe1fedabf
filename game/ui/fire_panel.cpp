#include "game/ui/fire_panel.h"

#include <algorithm>
#include <cstddef>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "game/battle/battle_flow.h"
#include "game/battle/battle_watch.h"
#include "game/battle/draw_energys.h"
#include "game/battle/scene_manage.h"
#include "game/data/data_manager.h"
#include "game/data/res_path.h"
#include "game/data/text_keys.h"
#include "game/shell/game_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_seams.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/progress_bar.h"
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
    c_figth = &needController("c_figth");
    c_select = &needController("c_select");
    bar = need<uikit::ProgressBar>("bar");
    fight_bar = need<uikit::Slider>("fight_bar");
    btn_cx = need<uikit::Button>("btn_cx");
    btn_stargame = need<uikit::Button>("btn_stargame");

    btn_stargame->onClick([this] { OnStartFight(); });
    c_select->onChanged([this] { OnSelect(); }, aliveToken());
    btn_cx->onClick([] {
        if (DrawEnergys* drawing = DrawEnergys::Instance()) drawing->BackLast();
    });

    // What the fight's verdict does here, made once rather than every frame of the fight.
    std::weak_ptr<uikit::Object> self = weak_from_this();
    watchHooks.decided = [](battle::Verdict v) {
        ui_seams::OnPlayClip(v == battle::Verdict::Victory ? ResPath::shengli : ResPath::shibai, 100);
    };
    watchHooks.outcome = [self](battle::Verdict) {
        auto me = std::static_pointer_cast<FirePanel>(self.lock());
        if (me && !me->isDisposed()) me->OpenOverPanel();
    };
}

void FirePanel::OnShown() {
    GameManager* gm = GameManager::Instance();
    fight_bar->setMax(double(hongCount()));
    // The bar reads against this battle's whole budget, whatever the level gives.
    bar->setMax(std::max(gm ? gm->game_power : 0, 1));
    bar->setValue(gm ? gm->game_power : 0);
    btn_stargame->setVisible(false);
    c_figth->setSelectedIndex(kPageDrawing);
    battle::OpenDrawing();
    int level = gm ? gm->game_Level : 0;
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
}

void FirePanel::OnSelect() {
    int page = c_select->selectedIndex();
    engine::log::info("当前选择的==" + std::to_string(page));
    if (DrawEnergys* drawing = DrawEnergys::Instance()) drawing->OnSelectPrefab(page);
    for (int k = 1; k <= 4; ++k) need<uikit::Object>(unitButton(k) + "/xz")->setVisible(k == page);
}

void FirePanel::OnStartFight() {
    GameManager* gm = GameManager::Instance();
    // Only a battle still being drawn starts: a second tap decides nothing again.
    if (!gm || c_figth->selectedIndex() != kPageDrawing) return;
    battle::StartFight(*gm, [this] {
        ui_seams::OnPlayClip(ResPath::kaizhan, 80);
        c_figth->setSelectedIndex(kPageFight);
    });
}

void FirePanel::OpenOverPanel() {
    BasePanel* over = _uiManager->UIPanelDict.find(UIPanelType::OverPanel);
    if (!over || over->isShowing()) return;
    ToOtherPanel(UIPanelType::OverPanel, false, true);
}

void FirePanel::OnUpdate() {
    if (world().input().keyDown("F")) OpenOverPanel();

    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    size_t lan = lanCount();
    if (!gm->isFireGame && lan > 0) {
        btn_stargame->setVisible(true);
        bar->setValue(gm->game_power);
    }
    if (c_figth->selectedIndex() != kPageFight || !gm->isFireGame) return;
    size_t hong = hongCount();
    fight_bar->setValue(double(hong));
    battle::WatchFight(*gm, lan, hong, watchHooks);
}

}  // namespace game
