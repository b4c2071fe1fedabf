#pragma once
// The UI stage: one per world (a service). It owns the root, the loaded packages and the extension
// classes, matches the design resolution to the screen, takes the pointer in the input phase before
// the game sees it, runs the kit's tweens, delayed calls, transitions and per-frame hooks, and
// draws the shown tree through one canvas layer.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/ref.h"
#include "uikit/component.h"
#include "uikit/package.h"
#include "uikit/strings.h"
#include "uikit/tweener.h"

namespace engine {
class World;
class CanvasLayer;
}  // namespace engine

namespace uikit {

class Button;
class TextField;
class Transition;

// How the design resolution meets the screen. MatchWidthOrHeight: the scale that keeps the whole
// design on screen (by width on tall screens, by height on wide ones).
enum class ScreenMatch { MatchWidthOrHeight, MatchWidth, MatchHeight };

class Stage {
public:
    explicit Stage(engine::World& world);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // The stage of the world being stepped (made on first use).
    static Stage& current();
    engine::World& world() const { return world_; }

    // The root: the screen in design units. Its children draw by sorting order, then order of adding.
    Component& root() const { return *root_; }

    // Scaling: screen pixels per design unit follow the screen size every frame.
    void setContentScale(float designWidth, float designHeight,
                         ScreenMatch match = ScreenMatch::MatchWidthOrHeight);
    float contentScale() const { return scale_; }
    bool hasDesignResolution() const { return designWidth_ > 0 && designHeight_ > 0; }
    // Applies the current screen size now (the stage does it every frame by itself).
    void updateScreen();

    // Packages: loads "UI/<Name>"; a package already loaded stays as it is. Throws ContentError.
    Package& addPackage(std::string_view resourcePath);
    Package* package(std::string_view name) const;
    // Builds a component of a loaded package (its extension class when one is registered).
    // Throws ContentError for a missing package or component or a malformed node.
    std::shared_ptr<Component> createObject(std::string_view packageName, std::string_view componentName);
    std::shared_ptr<Component> createObjectFromUrl(std::string_view url);
    const ImageItem* imageItem(std::string_view url) const;
    const SoundItem* soundItem(std::string_view url) const;

    // Extension classes: what instantiating that component ("ui://Pkg/Comp") creates.
    using Factory = std::function<std::shared_ptr<Component>()>;
    void setExtension(std::string url, Factory factory);
    template <class T>
    void registerExtension(std::string url) {
        setExtension(std::move(url), [] { return std::make_shared<T>(); });
    }

    // The click sound of every button: a sound item ("ui://AudioClips/Button"); throws ContentError
    // when the url names no sound item. The player is the game's audio (a seam until it is set).
    void setClickSound(std::string_view url);
    const SoundItem* clickSound() const;
    float soundVolume() const { return soundVolume_; }
    void setSoundVolume(float volume) { soundVolume_ = volume; }
    using SoundPlayer = std::function<void(const SoundItem& sound, float volume)>;
    void setSoundPlayer(SoundPlayer player) { soundPlayer_ = std::move(player); }
    // Plays a button's click (the global sound, or the button's own) at volume x scale x item volume.
    void playClick(const Button& button);

    Tweener& tweens() { return tweens_; }

    // Player texts: the table every keyed text reads, and a factor on every text's size (larger
    // text). Changing either re-lays every text of the stage's packages at once, shown or not.
    void setStrings(std::shared_ptr<const StringTable> table);
    const StringTable& strings() const { return *textSettings_->strings; }
    void setTextScale(float scale);
    float textScale() const { return textSettings_->scale; }
    // The entry `key` of the table, {0}, {1}... filled from `args`.
    std::string text(std::string_view key, std::span<const std::string> args = {}) const {
        return strings().format(key, args);
    }
    // Kit internals: a text field built for this stage follows its table and factor.
    void adoptText(TextField& field);

    // Input: the topmost touchable shown node at a screen point (pixels), or null.
    Object* hitTest(engine::Vec2 screenPixels) const;
    // The node's centre and bounds in screen pixels, where touches find it (see settledScale).
    engine::Vec2 screenCentre(const Object& node) const;
    Rect screenRect(const Object& node) const;
    // The shown node at a path ("MainPanel/btn_power/btn_up"), or null.
    std::shared_ptr<Object> findShown(std::string_view path) const;

    // The shown tree, for the state dump.
    nlohmann::json dump() const;

    // Kit internals: the stage's per-frame steps (the world's systems call them).
    void inputStep();
    void updateStep();
    void drawStep();
    // The stage's layer (painted on reading), null before the first frame.
    engine::CanvasLayer* canvas() const;
    // The extension class instance for a component url, or null when none is registered.
    std::shared_ptr<Component> makeExtension(std::string_view url) const;
    // A transition that plays: advanced every frame while its component lives.
    void addPlaying(Transition& transition, const Component& owner);

private:
    void cancelPress();
    void paint(engine::CanvasLayer& canvas) const;
    void collectComponents(Object& node);

    engine::World& world_;
    std::shared_ptr<Component> root_;
    std::map<std::string, std::unique_ptr<Package>, std::less<>> packages_;  // by name
    std::map<std::string, Factory, std::less<>> extensions_;
    float designWidth_ = 0, designHeight_ = 0, scale_ = 1;
    ScreenMatch match_ = ScreenMatch::MatchWidthOrHeight;
    std::string clickSound_;
    float soundVolume_ = 1;
    SoundPlayer soundPlayer_;
    Tweener tweens_;
    std::shared_ptr<TextSettings> textSettings_ = std::make_shared<TextSettings>();
    std::vector<std::weak_ptr<TextField>> texts_;
    void refreshTexts();
    std::weak_ptr<Object> pressed_;        // the node that took the current press
    std::weak_ptr<Object> pressedButton_;  // the button that press may click
    Rect pressedBox_;                      // that button's box (screen pixels) at the press
    engine::ObjectRef canvasObject_;
    struct Playing {
        std::weak_ptr<const void> owner;
        Transition* transition;  // owned by the component behind `owner`
    };
    std::vector<Playing> playing_;
    // The components whose hooks run each frame, as of the tree's last change.
    struct UpdateList {
        bool known = false;
        uint64_t treeChanges = 0;
        std::vector<std::weak_ptr<Object>> components;
    } updateList_;
    // Where the pointer rested at the last hit test, and whether the UI took it there.
    struct Hover {
        bool known = false;
        engine::Vec2 at{};
        float scale = 1;
        bool claimed = false;
    } hover_;
    std::shared_ptr<const void> alive_ = std::make_shared<char>(0);  // the layer's painter asks for it
};

}  // namespace uikit
