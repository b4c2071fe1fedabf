/*
 * Lets the player flip the saved settings and brings the running game in line with each flip. A
 * selected button means off, so the value is negated both when it is saved and when it is shown.
 * Most switches come from one table: bindSwitch saves the new value, then calls the handler named
 * in the table, and showSwitches redraws the whole panel from the saved state. The sound switch
 * takes its own way through the game model, because it starts and stops the audio as well.
 */
#include "game/ui/set_panel.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game/audio/audio_source_manager.h"
#include "game/audio/vibration_controller.h"
#include "game/battle/battle_stage.h"
#include "game/battle/scene_manage.h"
#include "game/data/saved_state.h"
#include "game/data/text_keys.h"
#include "game/rules/game_model.h"
#include "game/ui/languages.h"
#include "game/ui/main_panel.h"
#include "uikit/button.h"
#include "uikit/text_field.h"

namespace game {

namespace {
// OnShown hides these by name, though OnInitPannel gives each of them a handler.
const char* const kTestButtons[] = {"btn_add", "btn_jian", "btn_scene", "btn_up"};
}  // namespace

// The switches beside the sound switch: the child, the saved setting, what follows a flip.
const std::vector<SetPanel::Switch>& SetPanel::switches() {
    // Both bindSwitch and showSwitches walk this table, so a new switch needs one row here and a
    // child of that name in the package. A setting with nothing else to update names showSwitches
    // as its handler.
    static const std::vector<Switch> all = {
        {"btn_music", &data::SavedState::musicOn, &data::SavedState::setMusicOn, &SetPanel::onSoundSwitches},
        {"btn_effects", &data::SavedState::effectsOn, &data::SavedState::setEffectsOn,
         &SetPanel::onSoundSwitches},
        {"btn_vitate", &data::SavedState::vibrationOn, &data::SavedState::setVibrationOn,
         &SetPanel::onVibration},
        {"btn_framing", &data::SavedState::framingOn, &data::SavedState::setFramingOn,
         &SetPanel::showSwitches},
        {"btn_large_text", &data::SavedState::largeText, &data::SavedState::setLargeText,
         &SetPanel::onLargeText},
    };
    return all;
}

SetPanel::SetPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager)
    : BasePanel(std::move(packageName), uiPanelTypeype, uiManager) {}

void SetPanel::OnInitPannel() {
    need<uikit::Button>("btn_back")->onClick([this] { ToOtherPanel(UIPanelType::MainPanel, true, false); });
    // One version for the whole build: the project's, as --version prints it, after the game's name.
    need<uikit::TextField>("txt_version")->setTextKey(std::string(data::text::SettingsVersion), {TF_VERSION});
    // Kept as a member because OnShown and OnChengAudioVitate set its state later. It has no row
    // in the table, since its flip goes through the model's setSoundOn.
    btn_audio = need<uikit::Button>("btn_audio");
    btn_audio->onChanged([this] { OnAudioChanged(); });
    btn_vitate = need<uikit::Button>("btn_vitate");
    for (const Switch& s : switches()) bindSwitch(s);
    need<uikit::Button>("btn_language")->onClick([this] { onLanguage(); });
    need<uikit::Button>("btn_add")->onClick([this] { changeLevel(+1); });
    need<uikit::Button>("btn_jian")->onClick([this] { changeLevel(-1); });
    need<uikit::Button>("btn_scene")->onClick([] {
        if (battle::BattleStage* stage = battle::BattleStage::Current()) stage->OnCreateSceneTest();
    });
    need<uikit::Button>("btn_up")->onClick([] {
        if (MainPanel* home = MainPanel::Instace()) home->OnUpLevelTest();
    });
}

void SetPanel::OnShown() {
    OnScaleShow();
    for (const char* name : kTestButtons) need<uikit::Object>(name)->setVisible(false);
    // The switches open on the saved settings, whatever the package's own state.
    btn_audio->setSelected(!rules::GameModel::Of(world()).soundOn());
    showSwitches();
}

// Wires one row of the table. The handler takes its own copy of the row and a plain pointer to the
// button: a shared_ptr held inside the button's own handler would be a cycle that keeps the button
// alive.
void SetPanel::bindSwitch(const Switch& s) {
    auto button = need<uikit::Button>(s.child);
    button->onChanged([this, button = button.get(), s] {
        // The value is written before the handler is called, because the handlers read the setting
        // back from the model. A button that ends up selected stores false.
        data::SavedState saved = rules::GameModel::Of(world()).saved();
        (saved.*s.set)(!button->selected());
        (this->*s.changed)();
    });
}

// Redraws everything from a fresh read of the saved state, so each handler can end with this call
// whatever it changed.
void SetPanel::showSwitches() {
    const data::SavedState saved = rules::GameModel::Of(world()).saved();
    for (const Switch& s : switches()) need<uikit::Button>(s.child)->setSelected(!(saved.*s.get)());
    const bool sound = saved.soundOn();
    need<uikit::Object>("icon_sound_on")->setVisible(sound);
    need<uikit::Object>("icon_sound_off")->setVisible(!sound);
    // With the sound switch off, music and effects have nothing to say.
    need<uikit::Button>("btn_music")->setEnabled(sound);
    need<uikit::Button>("btn_effects")->setEnabled(sound);
    const Languages& languages = world().service<Languages>();
    // When the current language has no table, the button keeps the title it had.
    auto table = languages.tables().find(languages.current());
    if (table != languages.tables().end())
        need<uikit::Button>("btn_language")->setTitle(table->second->name());
}

// The setting is already saved by now. Without an audio manager only the display is brought up to
// date.
void SetPanel::onSoundSwitches() {
    if (AudioSourceManager* a = audio()) a->ApplySwitches();
    showSwitches();
}

void SetPanel::onVibration() {
    // The controller keeps a flag of its own, which has to be copied from the saved setting after
    // a flip.
    if (VibrationController* v = VibrationController::instance())
        v->vibrate = rules::GameModel::Of(world()).saved().vibrationOn();
    showSwitches();
}

void SetPanel::onLargeText() {
    world().service<Languages>().setLargeText(rules::GameModel::Of(world()).saved().largeText());
    showSwitches();
}

// Each tap moves one language on. The redraw afterwards puts the new language's name on the
// button.
void SetPanel::onLanguage() {
    Languages& languages = world().service<Languages>();
    languages.choose(languages.next());
    showSwitches();
}

void SetPanel::OnAudioChanged() {
    // Selected means off: a tap that leaves the button selected calls setSoundOn(false). The model
    // must be set before OnChengAudioVitate, which reads the sound state from it and not from the
    // button.
    bool selected = btn_audio->selected();
    engine::log::info(std::string("btn_audio= ") + (selected ? "True" : "False"));
    rules::GameModel::Of(world()).setSoundOn(!selected);
    OnChengAudioVitate();
    showSwitches();
}

// Brings the button and the audio in line with the model: sound on clears the selection and plays,
// sound off selects the button and stops.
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
    // The stage is tested first, so without one the level is not stepped at all. When stepLevel
    // refuses, the enemy's people are left as they are.
    if (!battle::BattleStage::Current() || !model.stepLevel(delta)) return;
    // The home panel follows the model's announcement.
    if (SceneManage* enemy = SceneManage::Instance.get()) enemy->OnCreatePeople(model.level());
}

}  // namespace game
