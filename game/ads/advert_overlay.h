#pragma once
// The screen an advert plays on: over everything else, it takes every touch, pauses the game's
// clock and music, counts down and offers its close (rewarded) or skip (full-screen) button. The
// SDK hands it what to play on the UI thread, which here is the frame loop's.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "adnet/presenter.h"
#include "engine/ref.h"

namespace engine {
class World;
class CanvasLayer;
}  // namespace engine

namespace game {

class AdvertOverlay : public adnet::Presenter {
public:
    // Drawn above every UI layer.
    static constexpr int kSortingOrder = 100000;
    // Sees the pointer before the UI kit does.
    static constexpr int kInputOrder = -100;

    explicit AdvertOverlay(engine::World& world);
    ~AdvertOverlay() override;

    bool present(const adnet::Presentation& what, std::shared_ptr<adnet::PresentationEvents> events) override;

    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
        bool contains(float px, float py) const {
            return px >= x && px < x + width && py >= y && py < y + height;
        }
    };

    bool showing() const { return bool(current_); }
    // The close (rewarded, or full-screen at its end) or skip button, when one is up now.
    std::optional<Rect> closeButton() const;
    Rect actionButton() const;
    // As the viewer tapping the close or skip button; false when none is up.
    bool tapClose();
    // The countdown runs out at once.
    void finish();
    double remaining() const;
    nlohmann::json dump() const;

private:
    struct Current {
        adnet::Presentation what;
        std::shared_ptr<adnet::PresentationEvents> events;
        double elapsed = 0;
        double clock = 0;  // runs on after the countdown, for the animation
        bool pressedClose = false, pressedAction = false;
    };
    void frame();
    void close(bool watched);
    void draw();
    float scale() const;
    engine::CanvasLayer* layer();

    engine::World& world_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::optional<Current> current_;
    engine::ObjectRef object_;
    bool claimThisFrame_ = false;  // the frame of the closing tap still belongs to the advert
};

}  // namespace game
