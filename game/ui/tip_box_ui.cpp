#include "game/ui/tip_box_ui.h"

#include <memory>

#include "uikit/stage.h"
#include "uikit/transition.h"

namespace game {

void TipBoxUI::onConstructed() {
    const uikit::Component& root = uikit::Stage::current().root();
    setPosition((root.width() - width()) * 0.5f, (root.height() - height()) * 0.5f);
    uikit::Transition* t = transition("t_noads");
    std::weak_ptr<uikit::Object> self = weak_from_this();
    auto done = [self] {
        if (auto me = self.lock()) me->dispose();
    };
    // A box without its transition would stay forever: it goes at once instead.
    if (t)
        t->play(done);
    else
        uikit::Stage::current().tweens().delayedCall(*this, 0, done);
}

}  // namespace game
