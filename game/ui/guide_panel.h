#pragma once
// An overlay that frames one button (its child "window" moves onto it); a click on that button
// closes the overlay.

#include <string>

#include "uikit/component.h"

namespace uikit {
class Button;
}

namespace game {

class GuidePanel : public uikit::Component {
public:
    void OnGuideBtn(uikit::Button& btn, const std::string& data);
};

}  // namespace game
