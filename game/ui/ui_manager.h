#pragma once
// Builds one panel set at a time (the home panels or the battle panels), keeps the panels of that
// set by type, and keeps the stack of full-screen masks that block touches below an overlay.

#include <memory>
#include <utility>
#include <vector>

#include "game/ui/ui_panel_type.h"

namespace uikit {
class Component;
class Stage;
}  // namespace uikit

namespace game {

class BasePanel;

// The panels of the current set, in the order they were added (which is the order of disposal).
class PanelDict {
public:
    using Entry = std::pair<UIPanelType, std::shared_ptr<BasePanel>>;

    BasePanel* find(UIPanelType type) const;
    // Throws std::logic_error for a type outside the current set.
    BasePanel& at(UIPanelType type) const;
    void add(UIPanelType type, std::shared_ptr<BasePanel> panel);
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

class UIManager {
public:
    // Loads the tip box and guide packages of the current world's stage.
    UIManager();
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    bool IsGameUIManager = false;
    PanelDict UIPanelDict;
    UIPanelType currentGamePanel = UIPanelType::MainPanel;
    std::vector<std::shared_ptr<uikit::Component>> PanelMasks;  // the last is the top

    // The home panels: MainPanel (shown), SetPanel, AddGoldPanel, ReplaysPanel.
    void MainUIManager();
    // The battle panels: FirePanel (shown), OverPanel.
    void GameUIManager();
    // Disposes every panel of the set and pops one mask.
    void ClearDict();
    // Pushes (true) or pops (false) a full-screen mask.
    void OnPanelMask(bool isShow);
    // The back key: ends a battle watched again, else closes the top overlay (the newest tip box,
    // else an overlay panel); says whether there was one.
    bool OnBackKey();

    uikit::Stage& stage() const { return stage_; }

private:
    void loadTipBoxUI();
    template <class Panel>
    void addPanel(UIPanelType type);

    uikit::Stage& stage_;
};

}  // namespace game
