/*
 * Turns the back key into a quit that needs two presses. update asks in a fixed order: an advert
 * swallows the press, an armed quit ends the game, then open panels may consume it, and only then
 * is a first press recorded. That record is either the tip object or, when no tip can be shown, a
 * short timer.
 */
#include "game/shell/exit_game.h"

#include "engine/log.h"
#include "engine/world.h"
#include "game/ads/ad_bridge.h"
#include "game/data/text_keys.h"
#include "game/shell/game_manager.h"
#include "game/ui/base_panel.h"
#include "game/ui/ui_manager.h"
#include "uikit/stage.h"

namespace game {

void ExitGame::start() {
    time_f = 0;
    object().setPersistent(true);
}

bool ExitGame::showQuitTip() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->currentUiManager || gm->currentUiManager->UIPanelDict.empty()) return false;
    UIManager& ui = *gm->currentUiManager;
    ui.UIPanelDict.begin()->second->OnSendTipBoxUI(data::text::BackAgainToQuit);
    // The tip just raised is taken to be the last object drawn, the topmost one.
    const std::vector<uikit::Object*>& order = ui.stage().root().drawOrder();
    if (order.empty()) return false;
    quitTip_ = order.back()->weak_from_this();
    return true;
}

void ExitGame::update() {
    engine::World& w = world();
    const bool tipWindow = !quitTip_.expired() && !quitTip_.lock()->isDisposed();
    if (w.input().keyDown("Escape")) {
        AdBridge* ads = w.findService<AdBridge>();
        if (ads && ads->overlay().showing()) return;  // the advert keeps the screen
        if (fading || tipWindow) {
            engine::log::info("退出游戏");
            w.quit();
            return;
        }
        GameManager* gm = GameManager::Instance();
        if (gm && gm->currentUiManager && gm->currentUiManager->OnBackKey()) return;
        if (showQuitTip()) return;
        startFadingTimep = float(w.time().unscaledTime);
        fading = true;
    }
    // The window counts frame time from and including the frame of the first press.
    if (fading) {
        // Frames of 0.2 s add up to 0.2, 0.4, 0.6, so the third closes the window; a press in that
        // frame is checked above first and still counts.
        time_f += w.time().deltaTime;
        if (time_f > kWindowSeconds) {
            startFadingTimep = 0;
            time_f = 0;
            fading = false;
        }
    }
}

}  // namespace game
