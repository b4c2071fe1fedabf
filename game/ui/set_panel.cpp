#include "game/ui/set_panel.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game/battle/scene_manage.h"
#include "game/data/data_events.h"
#include "game/data/level_range.h"
#include "game/shell/game_manager.h"
#include "game/ui/main_panel.h"
#include "game/ui/ui_seams.h"
#include "uikit/button.h"

namespace game {

namespace {
const char* const kTestButtons[] = {"btn_add", "btn_jian", "btn_scene", "btn_up"};
}

SetPanel::SetPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager)
    : BasePanel(std::move(packageName), uiPanelTypeype, uiManager) {}

void SetPanel::OnInitPannel() {
    need<uikit::Button>("btn_back")->onClick([this] { ToOtherPanel(UIPanelType::MainPanel, true, false); });
    btn_audio = need<uikit::Button>("btn_audio");
    btn_audio->onChanged([this] { OnAudioChanged(); });
    need<uikit::Button>("btn_add")->onClick([this] { changeLevel(+1); });
    need<uikit::Button>("btn_jian")->onClick([this] { changeLevel(-1); });
    need<uikit::Button>("btn_scene")->onClick([] {
        if (GameManager* gm = GameManager::Instance()) gm->OnCreateSceneTest();
    });
    need<uikit::Button>("btn_up")->onClick([] {
        if (MainPanel* home = MainPanel::Instace()) home->OnUpLevelTest();
    });
}

void SetPanel::OnShown() {
    OnScaleShow();
    for (const char* name : kTestButtons) need<uikit::Object>(name)->setVisible(false);
    // The switch opens on the saved setting, whatever the package's own state.
    btn_audio->setSelected(world().prefs().getInt(DataEvents::Data_audio_state, 1) != 1);
}

void SetPanel::OnAudioChanged() {
    bool selected = btn_audio->selected();
    engine::log::info(std::string("btn_audio= ") + (selected ? "True" : "False"));
    world().prefs().setInt(DataEvents::Data_audio_state, selected ? 0 : 1);
    OnChengAudioVitate();
}

void SetPanel::OnChengAudioVitate() {
    if (world().prefs().getInt(DataEvents::Data_audio_state, 1) == 1) {
        btn_audio->setSelected(false);
        ui_seams::PlayAudio();
    } else {
        btn_audio->setSelected(true);
        ui_seams::StopAudio();
    }
}

void SetPanel::changeLevel(int delta) {
    GameManager* gm = GameManager::Instance();
    if (!gm || (delta < 0 && gm->game_Level <= data::kFirstLevel) ||
        (delta > 0 && gm->game_Level >= data::kLastLevel))
        return;
    gm->game_Level += delta;
    world().prefs().setInt(DataEvents::Data_Game_Level, gm->game_Level);
    if (SceneManage* enemy = SceneManage::Instance.get()) enemy->OnCreatePeople(gm->game_Level);
    if (MainPanel* home = MainPanel::Instace()) home->OnGetGameLevel();
}

}  // namespace game
