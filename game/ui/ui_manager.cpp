/*
 * Swaps between the home panels and the battle panels, and decides who answers the back key. A
 * change of set disposes the old panels, adds the new ones and opens the first of them. The order
 * of adding matters afterwards: disposal follows it, and the back key asks the panels in reverse.
 * Masks are kept on a stack of their own, apart from the panels.
 */
#include "game/ui/ui_manager.h"

#include <stdexcept>

#include "engine/world.h"
#include "game/ui/add_gold_panel.h"
#include "game/ui/fire_panel.h"
#include "game/ui/guide_panel.h"
#include "game/ui/main_panel.h"
#include "game/ui/over_panel.h"
#include "game/ui/replay_watch.h"
#include "game/ui/replays_panel.h"
#include "game/ui/set_panel.h"
#include "game/ui/tip_box_ui.h"
#include "uikit/stage.h"

namespace game {

// Gives a plain pointer while the dictionary keeps ownership, and null for a type outside the set.
BasePanel* PanelDict::find(UIPanelType type) const {
    for (const Entry& e : entries_)
        if (e.first == type) return e.second.get();
    return nullptr;
}

BasePanel& PanelDict::at(UIPanelType type) const {
    BasePanel* panel = find(type);
    if (!panel)
        throw std::logic_error(std::string("no panel ") + UIPanelTypeName(type) + " in the current set");
    return *panel;
}

void PanelDict::add(UIPanelType type, std::shared_ptr<BasePanel> panel) {
    for (Entry& e : entries_)
        if (e.first == type) {
            // A type already present is replaced where it stands, so its turn in disposal and for
            // the back key does not change.
            e.second = std::move(panel);
            return;
        }
    entries_.emplace_back(type, std::move(panel));
}

// The reference is bound once to the stage current at this moment, so that stage has to outlive
// the manager.
UIManager::UIManager() : stage_(uikit::Stage::current()) {
    loadTipBoxUI();
}

UIManager::~UIManager() {
    // The game manager goes with its world: its panels and masks leave the stage with it.
    for (const auto& [type, panel] : UIPanelDict) panel->dispose();
    for (const auto& mask : PanelMasks) mask->dispose();
}

void UIManager::loadTipBoxUI() {
    stage_.addPackage("UI/TipBoxUI");
    stage_.registerExtension<TipBoxUI>("ui://TipBoxUI/Main");
    stage_.addPackage("UI/GuidePanel");
    stage_.registerExtension<GuidePanel>("ui://GuidePanel/Main");
}

template <class Panel>
void UIManager::addPanel(UIPanelType type) {
    UIPanelDict.add(type, std::make_shared<Panel>(UIPanelTypeName(type), type, this));
}

void UIManager::MainUIManager() {
    IsGameUIManager = false;
    // The first call has no set to clear, and skipping ClearDict also avoids popping a mask.
    if (!UIPanelDict.empty()) ClearDict();
    addPanel<MainPanel>(UIPanelType::MainPanel);
    addPanel<SetPanel>(UIPanelType::SetPanel);
    addPanel<AddGoldPanel>(UIPanelType::AddGoldPanel);
    addPanel<ReplaysPanel>(UIPanelType::ReplaysPanel);
    // Opened last, when the other home panels can already be found in the dictionary.
    UIPanelDict.at(UIPanelType::MainPanel).OpenPanel();
}

void UIManager::GameUIManager() {
    IsGameUIManager = true;
    if (!UIPanelDict.empty()) ClearDict();
    addPanel<FirePanel>(UIPanelType::FirePanel);
    addPanel<OverPanel>(UIPanelType::OverPanel);
    UIPanelDict.at(UIPanelType::FirePanel).OpenPanel();
}

void UIManager::ClearDict() {
    // Taken out first: a panel's hide hook may reach the manager while the set goes.
    PanelDict old = std::move(UIPanelDict);
    // While the old panels go, a lookup from a hook finds an empty set. The local copy keeps the
    // panels alive until the loop is done.
    UIPanelDict.clear();
    for (const auto& [type, panel] : old) panel->dispose();
    OnPanelMask(false);
}

bool UIManager::OnBackKey() {
    // A battle watched again covers every panel: back ends the watch first.
    if (auto* watch = stage_.world().findService<ReplayWatch>(); watch && watch->watching()) {
        watch->back();
        return true;
    }
    // Tip boxes draw above every panel.
    const std::vector<uikit::Object*>& order = stage_.root().drawOrder();
    // Walks from the last drawn to the first, so the topmost box is met first. Returning right
    // after the dispose means the walk never goes on over a list that may have changed.
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (auto* tip = dynamic_cast<TipBoxUI*>(*it)) {
            tip->dispose();
            return true;
        }
    // The newest panel is asked first and the set's first panel last. The step back comes before
    // the access because end() points past the last entry.
    for (auto it = UIPanelDict.end(); it != UIPanelDict.begin();) {
        --it;
        if (it->second->OnBackKey()) return true;
    }
    return false;
}

void UIManager::OnPanelMask(bool isShow) {
    if (isShow) {
        std::shared_ptr<uikit::Component> mask = stage_.createObject("Res_Common", "MaskPanel");
        mask->makeFullScreen();
        // Ties the mask's size to the root, so it goes on covering the screen when the root is
        // resized.
        mask->addRelation(stage_.root(), uikit::RelationType::Size);
        mask->setSortingOrder(2);
        stage_.root().addChild(mask);
        PanelMasks.push_back(std::move(mask));
        return;
    }
    if (PanelMasks.empty()) return;
    // Taken off the stack before it is disposed, so PanelMasks no longer holds a mask that is
    // going away.
    std::shared_ptr<uikit::Component> top = std::move(PanelMasks.back());
    PanelMasks.pop_back();
    top->dispose();
}

}  // namespace game
