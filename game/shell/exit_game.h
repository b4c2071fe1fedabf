#pragma once
// The back key as phones use it: it does nothing while an advert plays, closes the top overlay
// (a tip box, the settings or gold bonus panel) first, and otherwise a first press shows "press
// back again to quit" and a second one while that tip shows quits. Without the game's UI the
// second press must come within half a second.

#include <memory>

#include "engine/component.h"

namespace uikit {
class Object;
}

namespace game {

class ExitGame : public engine::Component {
public:
    static constexpr const char* kTypeName = "ExitGame";
    static constexpr float kWindowSeconds = 0.5f;

    void start() override;
    void update() override;

private:
    // Shows the quit tip; false when there is no UI to show it on.
    bool showQuitTip();

    bool fading = false;
    float startFadingTimep = 0;
    float time_f = 0;
    std::weak_ptr<uikit::Object> quitTip_;  // the tip of the first press, while it shows
};

}  // namespace game
