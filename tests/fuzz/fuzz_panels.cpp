// The game's real panels built from a mutated package: the input's first line names a package of
// the shipped UI folder ("FirePanel"), the rest of it replaces that package. The game runs from
// launch to the home screen in a headless world and is played for a few frames: taps on the shown
// buttons, the battle started, the result panel opened by its development key, taps again. Content
// errors are expected (one line each); a crash, a sanitizer report or an escaping exception is a
// finding.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/world.h"
#include "fuzz_support.h"
#include "game/register.h"
#include "uikit/button.h"
#include "uikit/stage.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A copy of the shipped assets of this process's own, whose packages the inputs replace.
const fs::path& assets() {
    static const fs::path dir = fuzz::scratchCopy(TF_SOURCE_ASSETS, "assets");
    return dir;
}

// Puts the package an earlier input replaced back as shipped, and `name` in its place.
void replacePackage(const std::string& name, const std::string& text) {
    static std::string replaced;
    if (!replaced.empty())
        fs::copy_file(fs::path(TF_SOURCE_ASSETS) / "UI" / (replaced + ".json"),
                      assets() / "UI" / (replaced + ".json"), fs::copy_options::overwrite_existing);
    replaced = name;
    std::ofstream(assets() / "UI" / (name + ".json"), std::ios::binary | std::ios::trunc) << text;
}

void frames(engine::World& world, int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
}

// The centres of the shown, enabled buttons, in tree order.
void shownButtons(const uikit::Stage& stage, const uikit::Object& node, std::vector<engine::Vec2>& out) {
    if (!node.shown()) return;
    if (const auto* b = dynamic_cast<const uikit::Button*>(&node); b && b->enabled())
        out.push_back(stage.screenCentre(node));
    if (const uikit::Component* c = node.asComponent())
        for (const auto& child : c->children()) shownButtons(stage, *child, out);
}

// A finger on up to `most` of the shown buttons, from the one `start` picks on.
void tapButtons(engine::World& world, size_t start, size_t most) {
    uikit::Stage& stage = world.service<uikit::Stage>();
    std::vector<engine::Vec2> at;
    shownButtons(stage, stage.root(), at);
    for (size_t i = 0; i < at.size() && i < most; ++i) {
        world.input().pointerPress(at[(start + i) % at.size()]);
        world.step(kFrame);
        world.input().pointerRelease();
        frames(world, 3);
    }
}

void tapShown(engine::World& world, const std::string& path) {
    uikit::Stage& stage = world.service<uikit::Stage>();
    if (auto node = stage.findShown(path)) {
        world.input().pointerPress(stage.screenCentre(*node));
        world.step(kFrame);
        world.input().pointerRelease();
        frames(world, 3);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Run run;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t eol = input.find('\n');
    if (eol == std::string::npos) return 0;
    const std::string name = input.substr(0, eol);
    // Only the packages the game ships: a name, never a path.
    if (name.empty() || name.find_first_of("/\\.") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return 0;
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(TF_SOURCE_ASSETS) / "UI" / (name + ".json"), ec)) return 0;
    replacePackage(name, input.substr(eol + 1));

    engine::World world({assets(), "", 1});
    world.screen() = {540, 1080};
    game::install(world);
    world.loadScene(game::kFirstScene);
    for (int i = 0; i < 12; ++i) world.step(0.2f);  // the launch scene waits 1.5 s, then home
    const size_t start = std::hash<std::string>()(input);
    tapButtons(world, start, 6);
    tapShown(world, "MainPanel/btn_stargame");
    tapButtons(world, start, 6);
    world.input().pressKey("F");  // the battle panel's key for the result
    world.step(kFrame);
    world.input().releaseKey("F");
    frames(world, 20);
    tapButtons(world, start, 4);
    (void)world.dumpState().dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    return 0;
}
