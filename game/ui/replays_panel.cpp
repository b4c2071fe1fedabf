/*
 * Each opening reads the replay folder into entries_, and showPage then lays one page of that list
 * over a fixed set of row buttons collected once at start-up. A row knows only its slot, and its
 * place in the list is worked out from page_ at the moment of the tap. play loads the chosen file
 * again and hands the battle to the watch service with a callback that rebuilds the home
 * battlefield. When the load fails, the folder is read again and the same page is redrawn.
 */
#include "game/ui/replays_panel.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "engine/log.h"
#include "engine/world.h"
#include "game/battle/battle_flow.h"
#include "game/battle/battle_stage.h"
#include "game/battle/content_hash.h"
#include "game/battle/draw_energys.h"
#include "game/battle/replay.h"
#include "game/battle/replay_recorder.h"
#include "game/ui/replay_watch.h"
#include "uikit/button.h"
#include "uikit/controller.h"
#include "uikit/text_field.h"

namespace game {

namespace {

// "2026-12-30T11:05:00Z" as the player's own day and time ("2026-12-30", "12:05"); as written when
// it is not a date.
std::pair<std::string, std::string> LocalDayAndTime(const std::string& recorded) {
    std::tm utc{};
    // All six numbers must be read, or the text goes back whole in the day's place with an empty
    // time. The closing "Z" is not checked.
    if (std::sscanf(recorded.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                    &utc.tm_hour, &utc.tm_min, &utc.tm_sec) != 6)
        return {recorded, ""};
    // A tm counts years from 1900 and months from 0, so 2026-12 becomes year 126 and month 11.
    utc.tm_year -= 1900;
    utc.tm_mon -= 1;
    // timegm takes the fields as UTC; mktime would take them as local time and lose the shift that
    // localtime_r is to add.
    const std::time_t at = timegm(&utc);
    std::tm local{};
    if (at == std::time_t(-1) || !localtime_r(&at, &local)) return {recorded, ""};
    char day[32], time[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    std::strftime(time, sizeof time, "%H:%M", &local);
    return {day, time};
}

}  // namespace

ReplaysPanel::ReplaysPanel(std::string packageName, UIPanelType uiPanelTypeype, UIManager* uiManager)
    : BasePanel(std::move(packageName), uiPanelTypeype, uiManager) {}

void ReplaysPanel::OnInitPannel() {
    need<uikit::Button>("btn_back")->onClick([this] { ToOtherPanel(UIPanelType::MainPanel, true, false); });
    // Both buttons may ask for a page out of range, such as -1 from page 0, because showPage
    // clamps it.
    need<uikit::Button>("btn_newer")->onClick([this] { showPage(page_ - 1); });
    need<uikit::Button>("btn_older")->onClick([this] { showPage(page_ + 1); });
    // As many rows as the package has, row_0 at the top.
    for (size_t i = 0;; ++i) {
        const std::string name = "row_" + std::to_string(i);
        // A missing row after row_0 is how the loop finds its end, so the package has to number
        // its rows without a gap.
        auto row = i == 0 ? need<uikit::Button>(name) : contentPane()->childByPath<uikit::Button>(name);
        if (!row) break;
        // page_ is read when the tap comes, not now: with 5 rows, slot 3 on page 2 (the third)
        // plays entry 2 * 5 + 3 = 13.
        row->onClick([this, i] { play(size_t(page_) * rows_.size() + i); });
        rows_.push_back(std::move(row));
    }
}

// The folder is read at every opening, so battles saved since the last one are listed. The list
// must be ready before showPage counts its pages.
void ReplaysPanel::OnShown() {
    OnScaleShow();
    readFolder();
    showPage(0);
}

// Rebuilds entries_ from nothing, in the order ListReplays gives. Without a folder the list stays
// empty, and showPage then shows "txt_empty".
void ReplaysPanel::readFolder() {
    entries_.clear();
    const auto& folder = world().service<battle::ReplayRecorder>().folder();
    if (!folder) return;
    const std::string& content = battle::ContentHash(world().resources().root());
    for (const auto& file : battle::ListReplays(*folder)) {
        std::string error;
        std::optional<battle::Replay> replay = battle::ReadReplay(file, error);
        if (!replay) {
            // A damaged battle is left out of the list; the log says which.
            engine::log::warn("recent battles: " + error);
            continue;
        }
        entries_.push_back(
            {file, replay->level, replay->outcome, replay->recorded, replay->content == content});
    }
}

// Rounds up: 11 entries on 5 rows give (11 + 4) / 5 = 3 pages. An empty list gives 0, raised to 1,
// which keeps the upper bound of showPage's clamp at 0 rather than -1. The division needs at least
// one row in rows_.
int ReplaysPanel::pageCount() const {
    const size_t perPage = rows_.size();
    return std::max(1, int((entries_.size() + perPage - 1) / perPage));
}

void ReplaysPanel::showPage(int page) {
    // Clamping here also covers a list that became shorter when play read the folder again: the
    // last remaining page is shown.
    page_ = std::clamp(page, 0, pageCount() - 1);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const size_t index = size_t(page_) * rows_.size() + i;
        uikit::Button& row = *rows_[i];
        row.setVisible(index < entries_.size());
        // Leaves before entries_ is indexed past its end. With 11 entries and 5 rows, page 2 fills
        // row 0 with entry 10 and hides the other four.
        if (index >= entries_.size()) continue;
        const Entry& e = entries_[index];
        // The outcome text itself picks the controller's page, so the package's page names have to
        // match the words stored in the replay.
        if (uikit::Controller* verdict = row.controller("c_verdict")) verdict->setSelectedPage(e.outcome);
        if (uikit::Controller* play = row.controller("c_play"))
            play->setSelectedPage(e.playable ? "play" : "other");
        const auto [day, time] = LocalDayAndTime(e.recorded);
        if (auto level = row.childByPath("txt_level")) level->setText(std::to_string(e.level));
        if (auto d = row.childByPath("txt_day")) d->setText(day);
        if (auto t = row.childByPath("txt_time")) t->setText(time);
    }
    need<uikit::Object>("txt_empty")->setVisible(entries_.empty());
    const bool paged = pageCount() > 1;
    auto newer = need<uikit::Button>("btn_newer");
    auto older = need<uikit::Button>("btn_older");
    auto pageText = need<uikit::Object>("txt_page");
    newer->setVisible(paged);
    older->setVisible(paged);
    pageText->setVisible(paged);
    newer->setGrayed(page_ == 0);
    older->setGrayed(page_ + 1 == pageCount());
    pageText->setText(std::to_string(page_ + 1) + " / " + std::to_string(pageCount()));
}

void ReplaysPanel::play(size_t index) {
    // A row of a battle fought with other content still takes the tap, and it is turned away here.
    if (index >= entries_.size() || !entries_[index].playable) return;
    battle::BattleStage* stage = battle::BattleStage::Current();
    if (!stage) return;
    std::string error;
    // entries_ keeps only what a row shows, so the battle itself is loaded now, and checked
    // against the present content.
    std::optional<battle::Replay> replay =
        battle::LoadReplay(entries_[index].file, battle::ContentHash(world().resources().root()), error);
    if (!replay) {
        // Gone or changed since the list was read: the list is read again.
        engine::log::warn("recent battles: " + error);
        readFolder();
        showPage(page_);
        return;
    }
    // Back from the watch, the home screen's own battlefield stands again, its red army laid out
    // afresh and no blue soldier left of the watched battle.
    const int battlefield = stage->builtScene();
    world().service<ReplayWatch>().start(*replay, [battlefield] {
        // The stage is looked up again because the pointer from before the watch may no longer be
        // the current one. The callback holds just the scene number, not this panel.
        battle::BattleStage* stage = battle::BattleStage::Current();
        if (!stage) return;
        if (DrawEnergys* drawing = DrawEnergys::Instance()) drawing->OnCleanList();
        if (battlefield > 0)
            stage->OnCreateScene(battlefield);
        else
            stage->OnCreateScene();
        battle::ResetPower(*stage);
    });
}

}  // namespace game
