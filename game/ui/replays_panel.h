#pragma once
// The recent battles, opened from the home panel: newest first, a page of rows at a time, each with
// its verdict, level and date. A tap on a row watches that battle again (the watch screen, then back
// here); a battle fought with other content says so on its row and is not played. Nothing saved
// changes, nothing is paid, no advert comes.

#include <filesystem>
#include <string>
#include <vector>

#include "game/ui/base_panel.h"

namespace game {

class ReplaysPanel : public BasePanel {
public:
    ReplaysPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager);

    void OnInitPannel() override;
    void OnShown() override;
    bool OnBackKey() override { return backToHome(); }

    // One battle of the folder as its row shows it.
    struct Entry {
        std::filesystem::path file;
        int level = 0;
        std::string outcome;    // "victory", "defeat" or "timeout"
        std::string recorded;   // UTC, ISO 8601
        bool playable = false;  // fought with the content the game has now
    };

private:
    void readFolder();
    void showPage(int page);
    void play(size_t index);
    int pageCount() const;

    std::vector<Entry> entries_;
    std::vector<std::shared_ptr<uikit::Button>> rows_;
    int page_ = 0;
};

}  // namespace game
