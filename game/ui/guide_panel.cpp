#include "game/ui/guide_panel.h"

#include <memory>

#include "engine/log.h"
#include "uikit/button.h"

namespace game {

void GuidePanel::OnGuideBtn(uikit::Button& btn, const std::string& data) {
    std::weak_ptr<uikit::Object> self = weak_from_this();
    std::weak_ptr<uikit::Object> button = btn.weak_from_this();
    btn.onClick([self, button, data] {
        // The listener stays on the button; once its overlay is gone a click is the button's own.
        auto me = self.lock();
        if (!me || me->isDisposed()) return;
        auto b = button.lock();
        engine::log::info("btn name = " + (b ? b->name() : std::string()) + "    DataName = " + data);
        me->dispose();
    });
}

}  // namespace game
