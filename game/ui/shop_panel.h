#pragma once
// A shop panel: no panel type names it and no panel set builds it, so it is never shown.

#include "game/ui/base_panel.h"

namespace game {

class ShopPanel : public BasePanel {
public:
    using BasePanel::BasePanel;
    void OnInitPannel() override {}
    void OnShown() override { OnScaleShow(); }
};

}  // namespace game
