#include "game/ui/set_panel.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game/audio/audio_source_manager.h"
#include "game/battle/fight_camera.h"
#include "game/battle/scene_manage.h"
#include "game/rules/game_model.h"
#include "game/shell/game_manager.h"
#include "game/ui/main_panel.h"
#include "uikit/button.h"
#include "uikit/text_field.h"

namespace game {

namespace {
const char* const kTestButtons[] = {"btn_add", "btn_jian", "btn_scene", "btn_up"};
}

SetPanel::SetPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager)
    : BasePanel(std::move(packageName), uiPanelTypeype, uiManager) {}

void SetPanel::OnInitPannel() {
    need<uikit::Button>("btn_back")->onClick([this] { ToOtherPanel(UIPanelType::MainPanel, true, false); });
    // One version for the whole build: the project's, as --version prints it.
    auto version = need<uikit::TextField>("txt_version");
    version->setText(version->text() + " " + TF_VERSION);
    btn_audio = need<uikit::Button>("btn_audio");
    btn_audio->onChanged([this] { OnAudioChanged(); });
    // The fight camera's framing: selected keeps the wide fight view.
    btn_framing = need<uikit::Button>("btn_framing");
    btn_framing->onChanged(
        [this] { world().prefs().setInt(FightCamera::kFramingKey, btn_framing->selected() ? 0 : 1); });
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
    btn_audio->setSelected(!rules::GameModel::Of(world()).soundOn());
    btn_framing->setSelected(world().prefs().getInt(FightCamera::kFramingKey, 1) == 0);
}

void SetPanel::OnAudioChanged() {
    bool selected = btn_audio->selected();
    engine::log::info(std::string("btn_audio= ") + (selected ? "True" : "False"));
    rules::GameModel::Of(world()).setSoundOn(!selected);
    OnChengAudioVitate();
}

void SetPanel::OnChengAudioVitate() {
    if (rules::GameModel::Of(world()).soundOn()) {
        btn_audio->setSelected(false);
        if (AudioSourceManager* a = audio()) a->PlayAudio();
    } else {
        btn_audio->setSelected(true);
        if (AudioSourceManager* a = audio()) a->StopAudio();
    }
}

void SetPanel::changeLevel(int delta) {
    rules::GameModel& model = rules::GameModel::Of(world());
    if (!GameManager::Instance() || !model.stepLevel(delta)) return;
    // The home panel follows the model's announcement.
    if (SceneManage* enemy = SceneManage::Instance.get()) enemy->OnCreatePeople(model.level());
}

}  // namespace game
