/*
 * Loads the string tables once, then puts one of them on the stage. Both apply and choose end in
 * show, the single place where the current tag, the stage's strings and the window caption change
 * together. The saved choice and text size are read from the game model on each call, not cached
 * here.
 */
#include "game/ui/languages.h"

#include "engine/content_error.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/data/saved_state.h"
#include "game/data/text_keys.h"
#include "game/rules/game_model.h"
#include "uikit/stage.h"

namespace game {

Languages::Languages(engine::World& world) : world_(world) {
    try {
        tables_ = data::loadStringTables(world.resources().root());
    } catch (const engine::ContentError& e) {
        // Texts then show their keys; validate names the fault before it ships.
        engine::log::error(std::string("strings: ") + e.what());
    }
    if (tables_.empty()) engine::log::error("strings: no string table under Strings/");
}

data::SavedState Languages::saved() const {
    return rules::GameModel::Of(world_).saved();
}

// Saves nothing, so a language taken from the system does not become the player's choice.
void Languages::apply() {
    show(data::chooseLanguage(tables_, saved().language(), data::systemLocale()));
    world_.service<uikit::Stage>().setTextScale(largeText() ? kLargeTextScale : 1);
}

bool Languages::choose(const std::string& tag) {
    // Checked before saving, so an unknown tag is never stored.
    if (!tables_.count(tag)) return false;
    saved().setLanguage(tag);
    show(tag);
    return true;
}

std::string Languages::next() const {
    // Finds the first tag after the current one and wraps at the end: with en and zh, en gives zh
    // and zh gives en. With no tables the current tag comes back.
    auto it = tables_.upper_bound(current_);
    if (it == tables_.end()) it = tables_.begin();
    return it == tables_.end() ? current_ : it->first;
}

bool Languages::largeText() const {
    return saved().largeText();
}

void Languages::setLargeText(bool on) {
    saved().setLargeText(on);
    world_.service<uikit::Stage>().setTextScale(on ? kLargeTextScale : 1);
}

void Languages::show(const std::string& tag) {
    auto it = tables_.find(tag);
    if (it == tables_.end()) return;
    current_ = tag;
    world_.service<uikit::Stage>().setStrings(it->second);
    world_.caption().title = it->second->format(data::text::WindowTitle);
    world_.caption().language = tag;
    engine::log::info("language: " + tag);
}

}  // namespace game
