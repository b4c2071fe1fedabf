#pragma once
// The message box of the home panel: it centres itself, plays its transition "t_noads" and goes
// away when that ends, so several can run at once.

#include "uikit/component.h"

namespace game {

class TipBoxUI : public uikit::Component {
public:
    void onConstructed() override;
};

}  // namespace game
